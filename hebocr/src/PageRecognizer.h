// The page recognition driver: labels the page, finds its columns, lines and glyphs, gathers the glyph
// statistics, fits the line edges, draws debugging marks when asked, and assembles the recognised text
// right to left, line by line, with spaces, tabs, indentation marks and line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "LayoutBox.h"
#include "PageImage.h"
#include "Segmentation.h"
#include "TextBuffer.h"

namespace textmill {

// Runs the engine over the page as its flags say and appends the text to `buffer`. The page keeps what
// the stages wrote into it (labels, statistics, progress). Returns 0, or -1 when the working tables or
// the labels cannot be allocated.
int RecognizePage(PageImage& page, TextBuffer& buffer);

// Bins of the glyph width and height histograms; votes at a larger index are dropped.
inline constexpr size_t kGlyphSizeBins = 100;

// The index with the most votes, the smallest on a tie (0 for an empty histogram).
int32_t HistogramMode(std::span<const int32_t> votes);

// Adds 4 votes at size - 2, size - 1 and size (indices inside the histogram only).
void VoteGlyphSize(std::span<int32_t> votes, int32_t size);

// What follows a glyph that has a neighbour `gap` columns to its left: a space when the gap is over half
// the mean glyph width, and one tab for every six mean widths.
struct GapMarks {
  bool space = false;
  int32_t tabs = 0;
};
GapMarks GapBetween(int32_t gap, int32_t meanGlyphWidth);

// True when the blank rows between two lines of a column exceed three times the upper line's height.
bool BlankLineBetween(const LayoutBox& line, const LayoutBox& next);

// Draws the outline of a box into `channel` of the page. Returns 0.
int MarkBox(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value);

// Draws an edge from column xFrom up to xTo - 1. Returns 0.
int MarkLineEdge(PageImage& page, const LineEdge& edge, int32_t xFrom, int32_t xTo, int32_t channel,
                 uint8_t value);

// Fills the inside of a glyph box; with onlyLargest, only the pixels of its largest component. Returns 0.
int MarkGlyph(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value, bool onlyLargest);

}  // namespace textmill
