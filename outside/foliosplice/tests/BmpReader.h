// Reads back the BMP files the renderer writes (8-bit with palette or 24-bit, uncompressed), checking
// every size against the file, for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

class BmpReader {
 public:
  // Reads the file; false when it is missing or not a well-formed uncompressed 8- or 24-bit BMP.
  bool Load(const std::string& path);
  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bpp_; }
  // Resolution from the pixels-per-metre fields, rounded to whole dots per inch.
  int xDpi() const { return xDpi_; }
  int yDpi() const { return yDpi_; }
  // The colour at column x of row y, rows counted from the top.
  Rgb At(int x, int y) const;

 private:
  std::vector<uint8_t> bytes_;
  int width_ = 0, height_ = 0, bpp_ = 0, xDpi_ = 0, yDpi_ = 0;
  bool bottomUp_ = true;
  size_t pixelOffset_ = 0, stride_ = 0, paletteOffset_ = 0;
};

}  // namespace bmptest
