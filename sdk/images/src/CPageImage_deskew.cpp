// CPageImage deskew: a 1-bit page is turned by two shears driven by a table of run lengths (no pixel is
// resampled); an 8- or 24-bit page is turned through RotateColorDIB.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PageInternal.h"
#include "images/CPageImage.h"
#include "images/DibConvert.h"
#include "images/DibUtil.h"

namespace kvsdk {

std::vector<uint32_t> CPageImage::BuildRunTable(int a, int b, int maxDim) {
  std::vector<uint32_t> runs;
  if (a <= 0 || b < 0 || maxDim <= 0) return runs;
  runs.reserve(static_cast<size_t>(static_cast<int64_t>(maxDim) * b / a) + 10);
  int64_t acc = a / 2 - b;
  uint32_t len = 0;
  for (int i = 0; i < maxDim; ++i) {
    ++len;
    acc += b;
    if (acc >= a) {
      acc -= a;
      runs.push_back(len);
      len = 0;
    }
  }
  runs.push_back(len);
  runs.push_back(0);
  return runs;
}

namespace {

// How far each column moves down (or up) and each row moves across: the column shift of x is the number of
// run boundaries at or before x, the row shift of y the first boundary at or after y, plus one.
struct ShearShifts {
  std::vector<int> column, row;
};

ShearShifts ShiftsOf(const std::vector<uint32_t>& runs, int width, int height) {
  // Run boundaries S_1, S_2, ... (S_0 = 0).
  std::vector<int64_t> bounds;
  int64_t s = 0;
  for (uint32_t run : runs) {
    s += run;
    bounds.push_back(s);
  }
  ShearShifts shifts{std::vector<int>(static_cast<size_t>(width)),
                     std::vector<int>(static_cast<size_t>(height))};
  size_t j = 0;
  for (int x = 0; x < width; ++x) {
    while (j < bounds.size() && bounds[j] <= x) ++j;
    // The first pixel of a byte that lies exactly on a boundary takes the boundary from the next pixel.
    const bool onBoundary = j > 0 && bounds[j - 1] == x;
    shifts.column[static_cast<size_t>(x)] = static_cast<int>(j) - (x % 8 == 0 && onBoundary ? 1 : 0);
  }
  j = 0;
  for (int y = 0; y < height; ++y) {
    while (j < bounds.size() && bounds[j] < y) ++j;
    shifts.row[static_cast<size_t>(y)] = static_cast<int>(j) + 1;
  }
  return shifts;
}

// The part of the page the shears write: rows top to bottom, byte columns of left to right.
struct ShearArea {
  int left, top, right, bottom;
};

// The pixels of one byte column that move by the same shift.
struct ColumnGroup {
  int column;
  int shift;
  int firstShift;  // shift of the byte column's first pixel
  uint8_t mask;
};

// Each byte column of the area split into its groups of one shift (at most a few per byte).
std::vector<ColumnGroup> GroupsOf(const std::vector<int>& columnShift, const ShearArea& area, int width,
                                  size_t rowBytes) {
  std::vector<ColumnGroup> groups;
  const int lastColumn = std::min<int>(static_cast<int>(rowBytes) - 1, (area.right + 7) / 8);
  for (int c = area.left / 8; c <= lastColumn; ++c) {
    for (int bit = 0; bit < 8 && c * 8 + bit < width;) {
      const int k = columnShift[static_cast<size_t>(c * 8 + bit)];
      uint8_t mask = 0;
      while (bit < 8 && c * 8 + bit < width && columnShift[static_cast<size_t>(c * 8 + bit)] == k)
        mask |= static_cast<uint8_t>(0x80 >> bit++);
      groups.push_back({c, k, columnShift[static_cast<size_t>(c * 8)], mask});
    }
  }
  return groups;
}

// Vertical shear from `src` into the cleared `dst`: columns move down by their shift (direction > 0) or
// up (direction < 0), written row by row and byte by byte.
void ShearColumns(const uint8_t* src, uint8_t* dst, const std::vector<ColumnGroup>& groups,
                  const ShearArea& area, int direction, int height, size_t rowBytes) {
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* line = dst + rowBytes * static_cast<size_t>(y);
    for (const ColumnGroup& g : groups) {
      const int fromY = direction > 0 ? y - g.shift : y + g.shift;
      if (fromY < 0 || fromY >= height) continue;
      if (direction < 0 && y >= height - 3 - g.firstShift) continue;
      line[g.column] |= static_cast<uint8_t>(src[rowBytes * static_cast<size_t>(fromY) + g.column] & g.mask);
    }
  }
}

// Horizontal shear of `dst` in place: each row of the area moves left by its shift (direction > 0) or
// right (direction < 0), white coming in.
void ShearRows(uint8_t* dst, const std::vector<int>& rowShift, const ShearArea& area, int direction,
               int width, size_t rowBytes) {
  std::vector<uint8_t> row(rowBytes);
  const uint8_t lastMask = width % 8 ? static_cast<uint8_t>(0xFF00 >> (width % 8)) : 0xFF;
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* line = dst + rowBytes * static_cast<size_t>(y);
    const int shift = rowShift[static_cast<size_t>(y)];
    std::fill(row.begin(), row.end(), 0);
    if (shift < width) {
      if (direction > 0) {
        ShiftRowBits(row.data(), line, rowBytes, shift, static_cast<uint64_t>(width - shift));
      } else {
        BlitBits(row.data(), shift, line, static_cast<uint64_t>(width - shift), false);
      }
    }
    std::memcpy(line, row.data(), rowBytes);
    line[rowBytes - 1] &= lastMask;
  }
}

}  // namespace

bool CPageImage::DeskewColor(int a, int b, win::HGLOBAL out) {
  BringSourceBack();
  const size_t sourceSize = win::GlobalSize(source_);
  // out is resized: it must be a moveable block that nobody holds locked.
  if (sourceSize == 0 || win::GlobalLockCount(out) > 0 || win::GlobalHandle(out) == out) return false;
  if (win::GlobalSize(out) < sourceSize && win::GlobalReAlloc(out, sourceSize, 0) == nullptr) return false;
  {
    LockedBlock from(source_);
    LockedBlock to(out);
    if (!from || !to || to.size() < sourceSize) return false;
    std::memcpy(to.data(), from.data(), sourceSize);
  }
  return RotateColorDIB(out, std::atan(static_cast<double>(b) / a)) == kRotateDone;
}

bool CPageImage::DeskewBits(int a, int b, int left, int top, int right, int bottom, win::HGLOBAL out) {
  // The sheared area stops nine pixels before the given right and bottom edges.
  right -= 9;
  bottom -= 9;
  const int direction = a > 0 ? 1 : -1;
  const int64_t runA = std::llabs(a);
  if (runA < 5 * int64_t{b} || runA > INT32_MAX) return false;
  const std::vector<uint32_t> runs = BuildRunTable(static_cast<int>(runA), b, std::max(width_, height_));
  if (runs.empty()) return false;
  const ShearShifts shifts = ShiftsOf(runs, width_, height_);

  const size_t rowBytes = RowBytes();
  const size_t bytes = rowBytes * static_cast<size_t>(height_);
  LockedBlock from(bits_);
  LockedBlock to(out);
  if (!from || !to || from.size() < bytes || to.size() < bytes) return false;
  std::memset(to.data(), 0, bytes);
  const ShearArea area{std::max(left, 0), std::max(top, 0), right, std::min(bottom, height_ - 1)};
  if (area.top > area.bottom || area.left > area.right) return true;
  ShearColumns(from.data(), to.data(), GroupsOf(shifts.column, area, width_, rowBytes), area, direction,
               height_, rowBytes);
  ShearRows(to.data(), shifts.row, area, direction, width_, rowBytes);
  return true;
}

bool CPageImage::Deskew(int a, int b, int left, int top, int right, int bottom, win::HGLOBAL out) {
  if (a == 0) return true;
  if (b < 0 || depth_ == 0 || width_ <= 0 || height_ <= 0 || out == nullptr) return false;
  if (depth_ == 8 || depth_ == 24) return DeskewColor(a, b, out);
  if (depth_ != 1) return false;
  return DeskewBits(a, b, left, top, right, bottom, out);
}

}  // namespace kvsdk
