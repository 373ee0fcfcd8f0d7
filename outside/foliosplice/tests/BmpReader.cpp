// Test BMP reader.
#include "BmpReader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace bmptest {
namespace {

// Little-endian 32-bit read at `at`; Load checks that the header bytes are present first. The top
// byte is widened before its shift so a value of 0x80 or more can't reach the sign bit of an int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

bool BmpReader::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // 54 bytes are the 14-byte file header plus the 40-byte info header, and every field read below
  // lies inside them.
  if (bytes_.size() < 54 || bytes_[0] != 'B' || bytes_[1] != 'M') return false;
  // The stored file size must equal the bytes read, the info header must be the 40-byte kind, and
  // the plane count must be 1.
  if (Get32(bytes_, 2) != bytes_.size() || Get32(bytes_, 14) != 40 || Get16(bytes_, 26) != 1) return false;
  if (Get32(bytes_, 30) != 0) return false;  // compressed
  const int32_t width = static_cast<int32_t>(Get32(bytes_, 18));
  const int32_t height = static_cast<int32_t>(Get32(bytes_, 22));
  bpp_ = Get16(bytes_, 28);
  if (width < 1 || height == 0 || (bpp_ != 8 && bpp_ != 24)) return false;
  width_ = width;
  // A positive height means rows are stored bottom up and a negative one means top down, so the
  // row count is its absolute value.
  bottomUp_ = height > 0;
  height_ = std::abs(height);
  // Pixels per metre times 0.0254 metres per inch: 3937 gives 100.0 and rounds to 100.
  xDpi_ = static_cast<int>(std::lround(static_cast<int32_t>(Get32(bytes_, 38)) * 0.0254));
  yDpi_ = static_cast<int>(std::lround(static_cast<int32_t>(Get32(bytes_, 42)) * 0.0254));
  paletteOffset_ = 54;
  pixelOffset_ = Get32(bytes_, 10);
  // Rows are padded to a multiple of four bytes: 50 pixels at 24 bits take 150 bytes, stored as
  // 152.
  stride_ = (static_cast<size_t>(width_) * bpp_ / 8 + 3) / 4 * 4;
  // An 8-bit file needs a full table of 256 four-byte entries between the headers and the pixels.
  if (bpp_ == 8 && pixelOffset_ < paletteOffset_ + 256 * 4) return false;
  return pixelOffset_ + stride_ * height_ <= bytes_.size();
}

Rgb BmpReader::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) std::abort();
  // Row y, counted from the top, is stored row height - 1 - y in a bottom-up file.
  const size_t row = bottomUp_ ? static_cast<size_t>(height_ - 1 - y) : static_cast<size_t>(y);
  const size_t at = pixelOffset_ + row * stride_ + static_cast<size_t>(x) * bpp_ / 8;
  if (bpp_ == 24) return {bytes_[at + 2], bytes_[at + 1], bytes_[at]};
  // Palette entries, like 24-bit pixels, hold blue, green and red in that order.
  const size_t entry = paletteOffset_ + bytes_[at] * 4u;
  return {bytes_[entry + 2], bytes_[entry + 1], bytes_[entry]};
}

}  // namespace bmptest
