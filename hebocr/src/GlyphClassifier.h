// The glyph classifier: a fixed cascade of rules over a glyph's size, its place against the fitted edges
// of its line, the components in and around it and the letter shape tests, which names the glyph as a
// Hebrew letter or a punctuation mark and, on request, adds its vowel points and dagesh.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "LayoutBox.h"
#include "PageImage.h"
#include "Segmentation.h"

namespace textmill {

// Classifies glyph j of a line (glyphs ordered right to left, at least one) and writes its UTF-8 text:
// a letter or a punctuation mark with its points (flag 16), "*" or "**" for an unrecognised glyph, or an
// empty text for a glyph that overlaps a neighbour or stands off its line with nothing in the line band.
// Returns 0, or -1 for a glyph box of width or height 0 (text empty). Reads the page's labels, component
// records, glyph size modes and flags; the collectors it calls reset record 0's pixel count.
int ClassifyGlyph(PageImage& page, std::span<const LayoutBox> glyphs, int j, const LineEdges& edges,
                  std::string& text);

}  // namespace textmill
