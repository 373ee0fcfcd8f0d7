// Rectangle copies between the page's working bits and a block of their own.
#include "PageBits.h"

#include <algorithm>

namespace kvsdk {
namespace {

// Bit 7 of each byte is the leftmost pixel: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
bool GetBit(const uint8_t* row, int64_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

void SetBit(uint8_t* row, int64_t x, bool black) {
  // For x = 10 the mask is 0x80 >> 2 = 0x20; white clears that bit and black sets it.
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  row[x >> 3] = black ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
}

// Calls copy(pageX, pageY, blockX, blockY) for each pixel of `rect` that lies on the page.
template <typename Copy>
void ForEachPagePixel(const PageBits& page, const CRect& rect, Copy copy) {
  // Clips the inclusive rectangle to the page. A left edge of -3 starts at page column 0, which
  // maps to block column 3, so the block's left columns are skipped.
  const int64_t x0 = std::max<int64_t>(rect.left, 0), x1 = std::min<int64_t>(rect.right, page.width - 1);
  const int64_t y0 = std::max<int64_t>(rect.top, 0), y1 = std::min<int64_t>(rect.bottom, page.height - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) copy(x, y, x - rect.left, y - rect.top);
  }
}

}  // namespace

bool IsInk(const PageBits& page, int64_t x, int64_t y) {
  if (page.rows == nullptr || x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  return GetBit(page.rows + static_cast<size_t>(y) * page.stride(), x);
}

std::vector<uint8_t> CopyRectBits(const PageBits& page, const CRect& rect) {
  // Edges are inclusive, so right == left still gives a block one pixel wide.
  if (rect.right < rect.left || rect.bottom < rect.top) return {};
  const int64_t width = int64_t{rect.right} - rect.left + 1, height = int64_t{rect.bottom} - rect.top + 1;
  // A 10-pixel-wide rectangle takes (10 + 7) / 8 = 2 bytes per row.
  const size_t stride = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> block(stride * static_cast<size_t>(height), 0);
  // With no page bits, the caller still gets a full-size, all-white block.
  if (!page.rows) return block;
  ForEachPagePixel(page, rect, [&](int64_t x, int64_t y, int64_t bx, int64_t by) {
    if (GetBit(page.rows + y * page.stride(), x)) SetBit(block.data() + by * stride, bx, true);
  });
  return block;
}

void PutRectBits(const PageBits& page, const CRect& rect, const std::vector<uint8_t>& block) {
  if (!page.rows || rect.right < rect.left || rect.bottom < rect.top) return;
  const int64_t width = int64_t{rect.right} - rect.left + 1, height = int64_t{rect.bottom} - rect.top + 1;
  const size_t stride = (static_cast<size_t>(width) + 7) / 8;
  // A block too short for the rectangle is refused whole, so no row is read past its end.
  if (block.size() < stride * static_cast<size_t>(height)) return;
  ForEachPagePixel(page, rect, [&](int64_t x, int64_t y, int64_t bx, int64_t by) {
    // Unlike CopyRectBits, which only sets black into a zeroed block, this writes every pixel, so
    // white pixels in the block clear ink on the page.
    SetBit(page.rows + y * page.stride(), x, GetBit(block.data() + by * stride, bx));
  });
}

}  // namespace kvsdk
