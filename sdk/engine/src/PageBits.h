// PageBits: a view of a page's 1-bit working image (top row first, rows of (width + 7) / 8 bytes, most
// significant bit leftmost, a set bit black) and the rectangle copies that tables make of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CRect.h"

namespace kvsdk {

struct PageBits {
  uint8_t* rows = nullptr;  // not owned
  int32_t width = 0;
  int32_t height = 0;

  size_t stride() const { return (static_cast<size_t>(width) + 7) / 8; }
};

// Bytes per row of a 1-bit block `width` pixels wide.
inline size_t BitRowBytes(int32_t width) { return (static_cast<size_t>(width) + 7) / 8; }

// Whether pixel (x, y) is black; pixels outside the page are white.
bool IsInk(const PageBits& page, int64_t x, int64_t y);

// The pixels of `rect` (inclusive edges) as a zero-filled block of its own: rows of (w + 7) / 8 bytes,
// pixel (x, y) of the page at (x - rect.left, y - rect.top). Parts of the rectangle outside the page
// stay white. An empty rectangle gives an empty block.
std::vector<uint8_t> CopyRectBits(const PageBits& page, const CRect& rect);

// Writes such a block back over the page at `rect`; parts outside the page are left out.
void PutRectBits(const PageBits& page, const CRect& rect, const std::vector<uint8_t>& block);

}  // namespace kvsdk
