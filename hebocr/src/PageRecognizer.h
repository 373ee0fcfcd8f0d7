// The page recognition driver: labels the page, finds its columns, lines and glyphs, gathers the glyph
// statistics, fits the line edges, draws debugging marks when asked, and assembles the recognised text
// right to left, line by line, with spaces, tabs, indentation marks and line ends.
#pragma once

#include <cstdint>

#include "LayoutBox.h"
#include "PageImage.h"
#include "Segmentation.h"
#include "TextBuffer.h"

namespace textmill {

// Runs the engine over the page as its flags say and appends the text to `buffer`. The page keeps what
// the stages wrote into it (labels, statistics, progress). Returns 0, or -1 when the working tables or
// the labels cannot be allocated.
int RecognizePage(PageImage& page, TextBuffer& buffer);

// Draws the outline of a box into `channel` of the page. Returns 0.
int MarkBox(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value);

// Draws an edge from column xFrom up to xTo - 1. Returns 0.
int MarkLineEdge(PageImage& page, const LineEdge& edge, int32_t xFrom, int32_t xTo, int32_t channel,
                 uint8_t value);

// Fills the inside of a glyph box; with onlyLargest, only the pixels of its largest component. Returns 0.
int MarkGlyph(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value, bool onlyLargest);

}  // namespace textmill
