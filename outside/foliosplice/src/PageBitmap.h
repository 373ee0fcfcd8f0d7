// A rendered page as plain pixels: rows from the top, 8-bit grey or 24-bit blue-green-red, with its
// resolution.
#pragma once

#include <cstdint>
#include <vector>

namespace foliosplice {

struct PageBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;       // 8 (grey levels) or 24 (blue, green, red)
  int xDpi = 200;
  int yDpi = 200;
  std::vector<uint8_t> pixels;  // height rows of width x bitsPerPixel / 8 bytes, top row first, no padding

  size_t RowBytes() const { return static_cast<size_t>(width) * (bitsPerPixel / 8); }
};

}  // namespace foliosplice
