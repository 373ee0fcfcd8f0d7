// CPageImage deskew: a 1-bit page is turned by two shears driven by a table of run lengths (no pixel is
// resampled); an 8- or 24-bit page is turned through RotateColorDIB.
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

bool CPageImage::Deskew(int a, int b, int left, int top, int right, int bottom, win::HGLOBAL out) {
  if (a == 0) return true;
  if (b < 0 || depth_ == 0 || width_ <= 0 || height_ <= 0 || out == nullptr) return false;

  if (depth_ == 8 || depth_ == 24) {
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
  if (depth_ != 1) return false;

  right -= 9;
  bottom -= 9;
  const int direction = a > 0 ? 1 : -1;
  const int64_t runA = std::llabs(a);
  if (runA < 5 * int64_t{b} || runA > INT32_MAX) return false;
  const int maxDim = std::max(width_, height_);
  const std::vector<uint32_t> runs = BuildRunTable(static_cast<int>(runA), b, maxDim);
  if (runs.empty()) return false;

  // Run boundaries S_1, S_2, ... (S_0 = 0), then the column and row shifts they give.
  std::vector<int64_t> bounds;
  int64_t s = 0;
  for (uint32_t run : runs) {
    s += run;
    bounds.push_back(s);
  }
  std::vector<int> colShift(width_), rowShift(height_);
  size_t j = 0;
  for (int x = 0; x < width_; ++x) {
    while (j < bounds.size() && bounds[j] <= x) ++j;
    // The first pixel of a byte that lies exactly on a boundary takes the boundary from the next pixel.
    const bool onBoundary = j > 0 && bounds[j - 1] == x;
    colShift[x] = static_cast<int>(j) - (x % 8 == 0 && onBoundary ? 1 : 0);
  }
  j = 0;
  for (int y = 0; y < height_; ++y) {
    while (j < bounds.size() && bounds[j] < y) ++j;
    rowShift[y] = static_cast<int>(j) + 1;
  }

  const size_t rowBytes = RowBytes();
  LockedBlock from(bits_);
  LockedBlock to(out);
  if (!from || !to || from.size() < rowBytes * height_ || to.size() < rowBytes * height_) return false;
  const uint8_t* src = from.data();
  uint8_t* dst = to.data();
  std::memset(dst, 0, rowBytes * height_);
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  left = std::max(left, 0);
  if (top > bottom || left > right) return true;

  // Vertical shear. The pixels of a byte column fall into at most a few groups of one shift; the groups
  // are listed once, then every row is written byte by byte.
  struct Group {
    int column;
    int shift;
    int firstShift;  // shift of the byte column's first pixel
    uint8_t mask;
  };
  std::vector<Group> groups;
  const int lastColumn = std::min<int>(static_cast<int>(rowBytes) - 1, (right + 7) / 8);
  for (int c = left / 8; c <= lastColumn; ++c) {
    for (int bit = 0; bit < 8 && c * 8 + bit < width_;) {
      const int k = colShift[c * 8 + bit];
      uint8_t mask = 0;
      while (bit < 8 && c * 8 + bit < width_ && colShift[c * 8 + bit] == k)
        mask |= static_cast<uint8_t>(0x80 >> bit++);
      groups.push_back({c, k, colShift[c * 8], mask});
    }
  }
  for (int y = top; y <= bottom; ++y) {
    uint8_t* line = dst + rowBytes * y;
    for (const Group& g : groups) {
      const int fromY = direction > 0 ? y - g.shift : y + g.shift;
      if (fromY < 0 || fromY >= height_) continue;
      if (direction < 0 && y >= height_ - 3 - g.firstShift) continue;
      line[g.column] |= static_cast<uint8_t>(src[rowBytes * fromY + g.column] & g.mask);
    }
  }

  // Horizontal shear, row by row in place.
  std::vector<uint8_t> row(rowBytes);
  const uint8_t lastMask = width_ % 8 ? static_cast<uint8_t>(0xFF00 >> (width_ % 8)) : 0xFF;
  for (int y = top; y <= bottom; ++y) {
    uint8_t* line = dst + rowBytes * y;
    const int shift = rowShift[y];
    std::fill(row.begin(), row.end(), 0);
    if (shift < width_) {
      if (direction > 0) {
        ShiftRowBits(row.data(), line, rowBytes, shift, static_cast<uint64_t>(width_ - shift));
      } else {
        BlitBits(row.data(), shift, line, static_cast<uint64_t>(width_ - shift), false);
      }
    }
    std::memcpy(line, row.data(), rowBytes);
    line[rowBytes - 1] &= lastMask;
  }
  return true;
}

}  // namespace kvsdk
