// A 1-bit picture as the line and cell rules see a page or a block: which pixels hold ink, and the ink of
// its rows and columns. The segmenters fill one from their own page (a Leptonica PIX, an imaging::Image);
// tests draw boxes of ink into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "pagerules/Measures.h"

namespace pagerules {

class InkPicture {
 public:
  InkPicture() = default;
  // A blank picture of `width` x `height` pixels; a size below one makes an empty picture.
  InkPicture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The box of every pixel (empty for an empty picture).
  Box Whole() const { return {0, 0, width_ - 1, height_ - 1}; }

  // Whether the pixel holds ink; false off the picture.
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && ink_[Index(x, y)] != 0;
  }
  // Inks one pixel; a pixel off the picture is passed over.
  void Set(int x, int y);
  // Inks every pixel of `box` that lies on the picture.
  void Fill(const Box& box);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> ink_;
};

// In vertical writing rows and columns trade places: a "row" runs along the writing (a pixel column of a
// vertical line) and a "column" across it.

// The ink of each row of `area` (clipped to the picture), first to last: index 0 is its top row, or its
// left column in vertical writing.
std::vector<int> InkPerRow(const InkPicture& picture, const Box& area, bool vertical);

// The inked part of `area`; empty when it holds no ink.
Box InkBounds(const InkPicture& picture, const Box& area);

// The runs of inked rows of `area` (clipped to the picture) between blank ones, first to last, each drawn in
// to its ink: the one core of "lines on their runs of ink" and, with rows and columns traded (`vertical`
// flipped), of "characters on their runs of ink". Two runs are joined while the blank between them is at
// most `widestGap` rows and the joined run stays shorter than `longest` rows.
std::vector<Box> InkedRowRuns(const InkPicture& picture, const Box& area, bool vertical, int widestGap = -1,
                              int longest = std::numeric_limits<int>::max());

// How thick the strokes of `area`'s ink are, in pixels: for each inked pixel the shorter of its run of ink
// along its row and along its column, averaged over the inked pixels (0 without ink). Averaged rather than
// a median, so that a stroke half a pixel thicker shows. Where strokes cross or turn a corner both runs
// are long, so a line of writing measures somewhat thicker than its strokes; the word-space rule
// (IsWordSpace) takes its share of print from lines measured so.
double StrokeWidth(const InkPicture& picture, const Box& area);

// `area` clipped to the picture; empty when nothing of it lies on the picture.
Box ClipTo(const InkPicture& picture, const Box& area);

// Positions across and along the writing of a box: its first and last row (column in vertical writing)
// and its first and last column (row).
inline int AcrossStart(const Box& b, bool vertical) { return vertical ? b.left : b.top; }
inline int AcrossEnd(const Box& b, bool vertical) { return vertical ? b.right : b.bottom; }
inline int AlongStart(const Box& b, bool vertical) { return vertical ? b.top : b.left; }
inline int AlongEnd(const Box& b, bool vertical) { return vertical ? b.bottom : b.right; }
// The part of `area` from row `first` to row `last` (columns in vertical writing), both inclusive.
Box RowsOf(const Box& area, int first, int last, bool vertical);
// The part of `area` from column `first` to column `last` (rows in vertical writing), both inclusive.
Box ColumnsOf(const Box& area, int first, int last, bool vertical);

}  // namespace pagerules
