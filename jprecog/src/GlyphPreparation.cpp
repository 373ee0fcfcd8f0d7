// Cutting, cleaning, normalising and measuring glyphs.
#include "GlyphPreparation.h"

#include <algorithm>
#include <vector>

namespace glyphjp {
namespace {

// One bit per pixel, with the first pixel in the high bit and rows padded to whole bytes: width
// 100 gives a 13-byte stride. A null page, or a point outside it, reads as white.
bool PagePixel(const PageView& page, int x, int y) {
  if (!page.bits || x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  const size_t stride = (static_cast<size_t>(page.width) + 7) / 8;
  return (page.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// Cut images use the same packing with CutRowBytes(rowLength) bytes a row; this read has no bounds
// test, so callers check the size first with FitsCut or Cut.
bool CutPixel(std::span<const uint8_t> cut, int rowLength, int x, int y) {
  return (cut[static_cast<size_t>(y) * CutRowBytes(rowLength) + static_cast<size_t>(x) / 8] >> (7 - x % 8)) &
         1;
}

void SetCutPixel(std::span<uint8_t> cut, int rowLength, int x, int y, bool ink) {
  uint8_t& byte = cut[static_cast<size_t>(y) * CutRowBytes(rowLength) + static_cast<size_t>(x) / 8];
  const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = ink ? (byte | mask) : (byte & ~mask);
}

// Fills a cut of `rows` rows of `rowLength` pixels; pixel (x, y) of the cut is page pixel at(x, y).
template <typename At>
bool Cut(std::span<uint8_t> cut, int rowLength, int rows, At at) {
  // Fails on an empty size or a buffer too small for it; the used bytes are cleared first, since
  // only ink is then set.
  if (rowLength <= 0 || rows <= 0 || CutRowBytes(rowLength) * static_cast<size_t>(rows) > cut.size())
    return false;
  std::fill_n(cut.begin(), CutRowBytes(rowLength) * static_cast<size_t>(rows), 0);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < rowLength; ++x) {
      if (at(x, y)) SetCutPixel(cut, rowLength, x, y, true);
    }
  }
  return true;
}

// The rows and columns the ink of a cut image spans, as the normalisation takes them.
struct InkSpan {
  int top, bottom, left, right;
};

InkSpan FindInkSpan(std::span<const uint8_t> cut, int rowLength, int rows) {
  auto rowHasInk = [&](int y) {
    for (int x = 0; x < rowLength; ++x) {
      if (CutPixel(cut, rowLength, x, y)) return true;
    }
    return false;
  };
  // With no ink found in a direction, the span keeps the whole image in that direction.
  InkSpan span{0, rows - 1, 0, rowLength - 1};
  for (int y = 0; y < rows; ++y) {
    if (rowHasInk(y)) {
      span.top = y;
      break;
    }
  }
  // The bottom is looked for in the lower half only; ink there or not, the glyph keeps its full height.
  for (int y = rows - 1; y >= rows / 2 + 1; --y) {
    if (rowHasInk(y)) {
      span.bottom = y;
      break;
    }
  }
  auto columnHasInk = [&](int x) {
    for (int y = span.top; y <= span.bottom; ++y) {
      if (CutPixel(cut, rowLength, x, y)) return true;
    }
    return false;
  };
  for (int x = 0; x < rowLength; ++x) {
    if (columnHasInk(x)) {
      span.left = x;
      break;
    }
  }
  // The search stops at column 1, so ink only in column 0 leaves right at rowLength - 1.
  for (int x = rowLength - 1; x >= 1; --x) {
    if (columnHasInk(x)) {
      span.right = x;
      break;
    }
  }
  return span;
}

bool FitsCut(std::span<const uint8_t> cut, int rowLength, int rows) {
  return rowLength > 0 && rows > 0 && CutRowBytes(rowLength) * static_cast<size_t>(rows) <= cut.size();
}

void ClearGrid(GlyphWork& work) {
  for (auto& row : work.grid) row.fill(0);
}

}  // namespace

// Corners are inclusive: x1 = 10 and x2 = 19 give rows of 10 pixels.
bool CutBoxHorizontal(const PageView& page, int x1, int y1, int x2, int y2, std::span<uint8_t> cut) {
  return Cut(cut, x2 - x1 + 1, y2 - y1 + 1, [&](int x, int y) { return PagePixel(page, x1 + x, y1 + y); });
}

bool CutBoxVertical(const PageView& page, int x1, int y1, int x2, int y2, std::span<uint8_t> cut) {
  // Each cut row is one page column, taken from x2 leftwards and read downwards from y1: a box 10
  // wide and 30 high gives 10 rows of 30, with row 0 being column x2.
  return Cut(cut, y2 - y1 + 1, x2 - x1 + 1, [&](int x, int y) { return PagePixel(page, x2 - y, y1 + x); });
}

void RemoveIsolatedPixels(std::span<uint8_t> cut, int rowLength, int rows, int threshold) {
  // Sizes outside these limits leave the cut as it is.
  if ((rowLength < 3 && rows < 3) || rowLength <= 0 || rows < 1 || rowLength > 3999 || rows > 199) return;
  if (!FitsCut(cut, rowLength, rows)) return;
  // Neighbours are read from this copy, so clearing one pixel does not change the counts of the
  // pixels after it.
  const std::vector<uint8_t> before(cut.begin(),
                                    cut.begin() + static_cast<ptrdiff_t>(CutRowBytes(rowLength) * rows));
  auto ink = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < rowLength && y < rows && CutPixel(before, rowLength, x, y);
  };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < rowLength; ++x) {
      if (!ink(x, y)) continue;
      const bool up = ink(x, y - 1), down = ink(x, y + 1), left = ink(x - 1, y), right = ink(x + 1, y);
      const bool upLeft = ink(x - 1, y - 1), upRight = ink(x + 1, y - 1);
      const bool downLeft = ink(x - 1, y + 1), downRight = ink(x + 1, y + 1);
      const int n = up + down + left + right + upLeft + upRight + downLeft + downRight;
      bool clear;
      if (x == 0 || x == rowLength - 1) {
        // The first or last pixel of its row: the neighbours outside the image count as white.
        clear = n < threshold && !(up && down);
      } else {
        const bool wholeSide = (upLeft && up && upRight) || (downLeft && down && downRight) ||
                               (upLeft && left && downLeft) || (upRight && right && downRight);
        // A pixel with fewer than threshold neighbours is cleared unless a straight line passes
        // through it; a pixel whose only three neighbours make up one whole side is also cleared.
        clear = (n < threshold && !(left && right) && !(up && down)) || (n == 3 && wholeSide);
      }
      if (clear) SetCutPixel(cut, rowLength, x, y, false);
    }
  }
}

void NormalizeGlyphHorizontal(std::span<const uint8_t> cut, GlyphWork& work, int rowLength, int rows) {
  ClearGrid(work);
  if (!FitsCut(cut, rowLength, rows)) return;
  const InkSpan ink = FindInkSpan(cut, rowLength, rows);
  const int span = ink.bottom - ink.top + 1, width = ink.right - ink.left + 1;
  std::array<int, kGrid> column{};
  // Columns are sampled evenly across the ink width, whatever its size, so the ink is stretched or
  // squeezed to the grid width.
  for (int k = 0; k < kGrid; ++k) column[k] = ink.left + k * width / kGrid;
  for (int r = 1; r <= 62; ++r) {
    // Rows 1 to 62 sample the ink rows evenly: with a span of 124, row 2 reads ink.top + 2.
    const int source = ink.top + (r - 1) * span / 62;
    for (int k = 0; k < kGrid; ++k) work.grid[r][k] = CutPixel(cut, rowLength, column[k], source);
    // Columns 0 and 63 stay white: their ink moves one column inwards.
    if (work.grid[r][0]) work.grid[r][1] = 1, work.grid[r][0] = 0;
    if (work.grid[r][63]) work.grid[r][62] = 1, work.grid[r][63] = 0;
  }
}

void NormalizeGlyphVertical(std::span<const uint8_t> cut, GlyphWork& work, int rowLength, int rows) {
  ClearGrid(work);
  if (!FitsCut(cut, rowLength, rows)) return;
  const InkSpan ink = FindInkSpan(cut, rowLength, rows);
  const int span = ink.bottom - ink.top + 1, width = ink.right - ink.left + 1;
  std::array<int, 62> column{};
  for (int k = 0; k < 62; ++k) column[k] = ink.left + k * width / 62;
  // Cut row j, one page column counted from the right, goes to grid column 62 - j, and cut column
  // k, running down the page, goes to grid row k + 1; the glyph therefore stands as on the page
  // within rows and columns 1 to 62.
  for (int j = 0; j < 62; ++j) {
    const int source = ink.top + j * span / 62;
    for (int k = 0; k < 62; ++k) work.grid[k + 1][62 - j] = CutPixel(cut, rowLength, column[k], source);
  }
}

void PrepareFeatureGrid(GlyphWork& work) {
  ShapeStats& st = work.stats;
  st = ShapeStats{};
  st.leftProfile.fill(63);
  st.rightProfile.fill(63);
  // Starting at 1 leaves inkCount one above the number of ink pixels found.
  work.inkCount = 1;
  const auto& g = work.grid;
  for (int r = 1; r <= 62; ++r) {
    for (int c = 1; c <= 62; ++c) {
      if (!g[r][c]) continue;
      ++work.inkCount;
      ++st.rowInk[r];
      ++st.colInk[c];
      // A run starts at each ink pixel whose left (or upper) neighbour is white; row 0 and column
      // 0 are never ink after normalising, so runs that touch them still count.
      if (!g[r][c - 1]) ++st.rowRuns[r];
      if (!g[r - 1][c]) ++st.colRuns[c];
      // leftProfile is the first ink column and rightProfile is 63 minus the last, so last ink in
      // column 60 gives 3; a row without ink keeps 63 in both.
      if (st.leftProfile[r] == 63) st.leftProfile[r] = c;
      st.rightProfile[r] = 63 - c;
    }
  }
  // Indices 1 to 61 are counted, and any count of 15 runs or more shares bin 15.
  for (int i = 1; i <= 61; ++i) {
    ++st.rowRunHist[std::min(st.rowRuns[i], 15)];
    ++st.colRunHist[std::min(st.colRuns[i], 15)];
  }
  // The ink count, 0 to 4, of the bottom-right 2-by-2 block of the working area.
  st.corner = g[61][61] + g[61][62] + g[62][61] + g[62][62];
}

}  // namespace glyphjp
