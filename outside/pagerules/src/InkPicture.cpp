// The 1-bit picture the rules read, the ink of its rows and its runs of ink.
#include "pagerules/InkPicture.h"

#include <algorithm>
#include <cstdint>

namespace pagerules {

// A width or height below 1 returns at once, so no ink is allocated; otherwise every pixel starts
// blank in one byte per pixel.
InkPicture::InkPicture(int width, int height) {
  if (width < 1 || height < 1) return;
  width_ = width;
  height_ = height;
  ink_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

// Points outside the picture are ignored rather than written.
void InkPicture::Set(int x, int y) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) ink_[Index(x, y)] = 1;
}

// Clipping first keeps every Index inside the ink; a box wholly off the picture fills nothing.
void InkPicture::Fill(const Box& box) {
  const Box on = ClipTo(*this, box);
  for (int y = on.top; y <= on.bottom; ++y)
    for (int x = on.left; x <= on.right; ++x) ink_[Index(x, y)] = 1;
}

Box ClipTo(const InkPicture& picture, const Box& area) { return Intersection(area, picture.Whole()); }

// The mean, over inked pixels, of the shorter of the two ink runs through each pixel: its run
// along the row and its run down the column. A 5×1 bar gives min(5,1)=1 for each pixel, so 1; a
// solid 4×4 square gives 4.
double StrokeWidth(const InkPicture& picture, const Box& area) {
  const Box on = ClipTo(picture, area);
  if (on.Empty()) return 0;
  const auto at = [&](int x, int y) {
    return static_cast<size_t>(y - on.top) * static_cast<size_t>(on.Width()) +
           static_cast<size_t>(x - on.left);
  };
  // The length of the run of ink each pixel lies in, along its row, then the shorter of that and its
  // column's.
  std::vector<int> shortest(static_cast<size_t>(on.Area()), 0);
  for (int y = on.top; y <= on.bottom; ++y) {
    // When the pixel at x is blank, end stays at x and the loop steps one pixel on; otherwise it
    // jumps past the whole run.
    for (int x = on.left; x <= on.right;) {
      int end = x;
      while (end <= on.right && picture.At(end, y)) ++end;
      for (int k = x; k < end; ++k) shortest[at(k, y)] = end - x;
      x = std::max(end, x + 1);
    }
  }
  int64_t total = 0, inked = 0;
  for (int x = on.left; x <= on.right; ++x) {
    for (int y = on.top; y <= on.bottom;) {
      int end = y;
      while (end <= on.bottom && picture.At(x, end)) ++end;
      for (int k = y; k < end; ++k) {
        total += std::min(shortest[at(x, k)], end - y);
        ++inked;
      }
      y = std::max(end, y + 1);
    }
  }
  // An area with no ink gives 0 rather than dividing by zero.
  return inked == 0 ? 0 : static_cast<double>(total) / static_cast<double>(inked);
}

std::vector<int> InkPerRow(const InkPicture& picture, const Box& area, bool vertical) {
  const Box on = ClipTo(picture, area);
  std::vector<int> ink;
  if (on.Empty()) return ink;
  // With `vertical`, the counts are per column (index x - left); otherwise they are per row (index
  // y - top).
  ink.assign(static_cast<size_t>(on.Across(vertical)), 0);
  for (int y = on.top; y <= on.bottom; ++y)
    for (int x = on.left; x <= on.right; ++x)
      if (picture.At(x, y)) ++ink[static_cast<size_t>(vertical ? x - on.left : y - on.top)];
  return ink;
}

Box InkBounds(const InkPicture& picture, const Box& area) {
  const Box on = ClipTo(picture, area);
  if (on.Empty()) return {};
  // The box starts inverted so that the first inked pixel sets all four sides; with no ink it
  // stays inverted and a default Box is returned.
  Box ink{on.right + 1, on.bottom + 1, on.left - 1, on.top - 1};
  for (int y = on.top; y <= on.bottom; ++y)
    for (int x = on.left; x <= on.right; ++x)
      if (picture.At(x, y)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink.Empty() ? Box{} : ink;
}

std::vector<Box> InkedRowRuns(const InkPicture& picture, const Box& area, bool vertical, int widestGap,
                              int longest) {
  const Box on = ClipTo(picture, area);
  std::vector<Box> boxes;
  if (on.Empty()) return boxes;
  const int first = AcrossStart(on, vertical);
  const std::vector<std::pair<int, int>> runs = RunsAbove(InkPerRow(picture, on, vertical), 0);
  // Runs are merged while the gap is at most widestGap and the group stays under `longest`. Runs
  // (0,4) and (6,9) join into (0,9) with widestGap 1, but stay apart with widestGap 0.
  for (size_t k = 0; k < runs.size();) {
    const int start = runs[k].first;
    int end = runs[k].second;
    for (++k; k < runs.size() && runs[k].second - start < longest && runs[k].first - end - 1 <= widestGap;
         ++k)
      end = runs[k].second;
    boxes.push_back(InkBounds(picture, RowsOf(on, first + start, first + end, vertical)));
  }
  return boxes;
}

// With `vertical`, a "row" is a column: x from first to last over the area's full height.
Box RowsOf(const Box& area, int first, int last, bool vertical) {
  return vertical ? Box{first, area.top, last, area.bottom} : Box{area.left, first, area.right, last};
}

Box ColumnsOf(const Box& area, int first, int last, bool vertical) {
  return RowsOf(area, first, last, !vertical);
}

}  // namespace pagerules
