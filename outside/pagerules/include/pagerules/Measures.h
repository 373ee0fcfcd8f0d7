// The measures the page and line rules share: one box convention, one median, one "nearly blank" row and
// one "much thicker", so that the segmenters (docsplit's blocks, rowsplit's lines and character cells, the
// OCR bridge's character places) measure a page the same way. Nothing here knows Tesseract.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pagerules {

// A rectangle of the page in pixels, edges inclusive: {0, 0, 0, 0} is one pixel, and a box whose right
// edge lies left of its left edge (or bottom above top) is empty.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < left || bottom < top; }
  int64_t Area() const { return Empty() ? 0 : int64_t{Width()} * Height(); }
  // Its thickness across lines running one way: the height of a horizontal line, the width of a vertical one.
  int Across(bool vertical) const { return vertical ? Width() : Height(); }
  // Its length along lines running one way.
  int Along(bool vertical) const { return vertical ? Height() : Width(); }
  friend bool operator==(const Box&, const Box&) = default;
};

// The part two boxes share (empty when they do not meet), and the smallest box holding both.
Box Intersection(const Box& a, const Box& b);
Box Union(const Box& a, const Box& b);

// The lower median: of an even count the smaller middle value, so that of a line and the same line twice
// over (two lines merged) the line's thickness is taken. 0 for no values.
int LowerMedian(std::vector<int> values);

// A row (column) of a block holding no more than this share of the ink of the block's most inked row
// counts as nearly blank: lines set a few pixels apart touch here and there, and a speck of noise should
// not join them.
constexpr int kFaintShareOfDarkest = 30;  // one thirtieth
// The most ink a nearly blank row of `counts` (ink per row or column) holds.
int FaintLimit(const std::vector<int>& counts);

// One thickness counts as much thicker than another when it is more than half again as thick: two lines
// merged are twice one line, a heading or a line of taller characters stays within half again.
constexpr bool MuchThicker(int thickness, int usual) { return int64_t{thickness} * 2 > int64_t{usual} * 3; }

// A length on the page as a fraction of an inch, so that a rule acts alike at every resolution: the
// pixels it spans at `resolution` dots per inch, rounded down (a sixth of an inch is 50 pixels at 300 dpi
// and 100 at 600).
struct Inches {
  int numerator = 0, denominator = 1;
  constexpr int Pixels(int resolution) const {
    return static_cast<int>(int64_t{resolution} * numerator / denominator);
  }
};

// The runs of consecutive entries above `limit` in `counts`, as index pairs (first, last), inclusive.
std::vector<std::pair<int, int>> RunsAbove(const std::vector<int>& counts, int limit);

// Where rows 0 .. counts.size() - 1, whose ink is `counts`, are cut into `shares` parts about even (pieces
// of print that touch: characters down a column, columns set side by side): the first row of each part
// after the first, in order. Each cut falls on the faintest row within `reach` rows of its even share and
// after the cut before it, the nearest to the even share of those alike.
std::vector<int> CutsNearEvenShares(const std::vector<int>& counts, int shares, int reach);

}  // namespace pagerules
