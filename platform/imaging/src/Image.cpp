// Image: creation, palette, pixel access, clearing and the packed-DIB exchange.
#include "imaging/Image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "ByteReader.h"
#include "Codecs.h"
#include "imaging/HugePages.h"

namespace imaging {

namespace {

// Process-wide limits read by CheckDecodeSize; they are atomic so that setting and reading them
// from different threads do not race. Both start at 2^30.
std::atomic<uint64_t> g_decode_pixel_limit{uint64_t{1} << 30};
std::atomic<uint64_t> g_decode_byte_limit{uint64_t{1} << 30};

bool ValidDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

// A failed Create leaves the image untouched: the rows are built in a local vector, and the
// members change only after allocation succeeds.
bool Image::Create(int width, int height, int bpp) {
  if (width < 1 || height < 1 || !ValidDepth(bpp)) return false;
  // Rows are padded to whole 32-bit words: width 10 at 24 bpp gives (240 + 31) / 32 * 4 = 32
  // bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  std::vector<uint8_t> pixels;
  try {
    const size_t bytes = stride * static_cast<size_t>(height);
    // Taken, then advised before it is cleared: the clearing is its first touch.
    pixels.reserve(bytes);
    AdviseHugePages(pixels.data(), bytes);
    pixels.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  stride_ = stride;
  // Indexed depths get 2, 16 or 256 entries, set to a grey ramp; 24 and 32 bpp get none.
  palette_.assign(bpp <= 8 ? size_t{1} << bpp : 0, Rgb{});
  SetGreyPalette();
  return true;
}

void Image::Destroy() {
  pixels_.clear();
  // shrink_to_fit asks the vector to give its pixel memory back, not just drop the contents.
  pixels_.shrink_to_fit();
  palette_.clear();
  width_ = height_ = bpp_ = 0;
  stride_ = 0;
}

uint8_t* Image::Row(int y) {
  if (y < 0 || y >= height_) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * stride_;
}

const uint8_t* Image::Row(int y) const {
  if (y < 0 || y >= height_) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * stride_;
}

void Image::SetJpegQuality(int quality) { jpeg_quality_ = std::clamp(quality, 1, 100); }

Rgb Image::GetPaletteColor(int index) const {
  if (index < 0 || index >= PaletteSize()) return Rgb{};
  return palette_[static_cast<size_t>(index)];
}

void Image::SetPaletteColor(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index >= PaletteSize()) return;
  palette_[static_cast<size_t>(index)] = MakeRgb(red, green, blue);
}

void Image::SetGreyPalette() {
  const size_t n = palette_.size();
  for (size_t i = 0; i < n; ++i) {
    // Entry i is i * 255 / (n - 1): 16 entries give 0, 17, 34 … 255. Create gives indexed depths
    // at least 2 entries, and an empty palette skips the loop.
    auto v = static_cast<uint8_t>(i * 255 / (n - 1));
    palette_[i] = MakeRgb(v, v, v);
  }
}

bool Image::IsGreyRamp() const {
  const size_t n = palette_.size();
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    auto v = static_cast<uint8_t>(i * 255 / (n - 1));
    if (palette_[i] != MakeRgb(v, v, v)) return false;
  }
  return true;
}

bool Image::HasGreyPalette() const {
  if (palette_.empty()) return false;
  return std::all_of(palette_.begin(), palette_.end(),
                     [](Rgb c) { return c.red == c.green && c.green == c.blue; });
}

uint8_t Image::GetPixelIndex(int x, int y) const {
  if (bpp_ > 8 || x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * stride_;
  switch (bpp_) {
    case 1:
      // Bits run from the high end: x = 10 reads bit 5 of byte 1. At 4 bpp, an even x is the high
      // nibble.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
      return row[x];
  }
}

Rgb Image::GetPixelColor(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return Rgb{};
  // A colour pixel's bytes go into Rgb in stored order, with alpha 0 at 24 bpp.
  if (bpp_ <= 8) return palette_[GetPixelIndex(x, y)];
  const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * (bpp_ / 8);
  return Rgb{p[0], p[1], p[2], bpp_ == 32 ? p[3] : uint8_t{0}};
}

void Image::SetPixelColor(int x, int y, Rgb color) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  uint8_t* row = pixels_.data() + static_cast<size_t>(y) * stride_;
  if (bpp_ > 8) {
    uint8_t* p = row + static_cast<size_t>(x) * (bpp_ / 8);
    p[0] = color.blue;
    p[1] = color.green;
    p[2] = color.red;
    if (bpp_ == 32) p[3] = color.alpha;
    return;
  }
  // Indexed images store the nearest palette entry by squared RGB distance, ignoring alpha; ties
  // keep the lower index, and an exact match ends the search.
  int best = 0;
  int best_distance = SquaredDistance(palette_[0], color);
  for (int i = 1; i < PaletteSize() && best_distance > 0; ++i) {
    int d = SquaredDistance(palette_[static_cast<size_t>(i)], color);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  auto index = static_cast<uint8_t>(best);
  switch (bpp_) {
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | index) : static_cast<uint8_t>((b & 0x0F) | index << 4);
      break;
    }
    default:
      row[x] = index;
  }
}

void Image::Clear(uint8_t value) {
  uint8_t byte = value;
  // The value is spread over each byte's pixels: at 1 bpp any nonzero value sets every bit, and at
  // 4 bpp 5 becomes 0x55. Row padding is filled too.
  if (bpp_ == 1) byte = value ? 0xFF : 0;
  if (bpp_ == 4) byte = static_cast<uint8_t>((value & 15) * 0x11);
  std::fill(pixels_.begin(), pixels_.end(), byte);
}

size_t Image::PackedDibSize() const {
  if (!IsValid()) return 0;
  return 40 + palette_.size() * 4 + pixels_.size();
}

bool Image::WritePackedDib(std::span<uint8_t> out) const {
  const size_t size = PackedDibSize();
  if (size == 0 || out.size() < size) return false;
  std::vector<uint8_t> header;
  detail::PutDibHead(header, *this);
  std::copy(header.begin(), header.end(), out.begin());
  std::copy(pixels_.begin(), pixels_.end(), out.begin() + static_cast<ptrdiff_t>(header.size()));
  return true;
}

bool Image::ReadPackedDib(std::span<const uint8_t> dib) {
  Image decoded;
  std::string error;
  // Decoding into a separate image leaves this one unchanged on failure, apart from the recorded
  // message.
  if (!detail::DecodeDib(dib, 0, decoded, error)) {
    last_error_ = error;
    return false;
  }
  Adopt(std::move(decoded), 1);
  return true;
}

bool Image::ReadPackedDib(std::vector<uint8_t>&& block, size_t offset) {
  if (offset > block.size()) {
    last_error_ = "the packed DIB starts past the end of its block";
    return false;
  }
  const std::span<const uint8_t> dib = std::span<const uint8_t>(block).subspan(offset);
  detail::DibLayout layout;
  std::string error;
  if (!detail::ReadDibLayout(dib, 0, layout, error)) {
    last_error_ = error;
    return false;
  }
  // Rows stored top row first are turned over as they are copied.
  if (layout.top_down) {
    // The rows cannot be used where they lie, so the copying decoder is used and the block is then
    // released; on failure the block is left as it was.
    if (!ReadPackedDib(dib)) return false;
    std::vector<uint8_t>().swap(block);
    return true;
  }
  // The rows, as the image stores them, go to the front of the block, which then holds the pixels.
  const size_t size = layout.stride * static_cast<size_t>(layout.rows);
  // memmove is used because source and destination overlap in the same block. layout.start counts
  // from the DIB, hence the added offset, and ReadDibLayout has checked that the rows lie within
  // the DIB.
  std::memmove(block.data(), block.data() + offset + static_cast<size_t>(layout.start), size);
  block.resize(size);
  Image decoded;
  // The block becomes the pixel storage without a copy; clear() leaves the caller's moved-from
  // vector empty.
  decoded.pixels_ = std::move(block);
  block.clear();
  decoded.width_ = layout.width;
  decoded.height_ = static_cast<int>(layout.rows);
  decoded.bpp_ = layout.bpp;
  decoded.stride_ = layout.stride;
  decoded.palette_.resize(layout.bpp <= 8 ? size_t{1} << layout.bpp : 0);
  for (size_t i = 0; i < decoded.palette_.size(); ++i)
    decoded.palette_[i] = detail::DibPaletteEntry(layout, static_cast<int>(i));
  decoded.SetXDpi(layout.xdpi);
  decoded.SetYDpi(layout.ydpi);
  Adopt(std::move(decoded), 1);
  return true;
}

void Image::Adopt(Image&& decoded, int frames) {
  // The caller's encoder settings and frame index survive the move; the frame count and the
  // cleared error come from the load.
  const int quality = jpeg_quality_, codec = tiff_codec_, frame = frame_;
  const Jp2Options jp2 = jp2_options_;
  *this = std::move(decoded);
  jpeg_quality_ = quality;
  tiff_codec_ = codec;
  jp2_options_ = jp2;
  frame_ = frame;
  frame_count_ = frames;
  last_error_.clear();
}

void Image::SetDecodePixelLimit(uint64_t pixels) { g_decode_pixel_limit = pixels; }
uint64_t Image::DecodePixelLimit() { return g_decode_pixel_limit; }
void Image::SetDecodeByteLimit(uint64_t bytes) { g_decode_byte_limit = bytes; }
uint64_t Image::DecodeByteLimit() { return g_decode_byte_limit; }

namespace detail {

bool CheckDecodeSize(int64_t width, int64_t height, std::string& error, int bitsPerPixel) {
  if (width < 1 || height < 1) {
    error = "image size " + std::to_string(width) + " x " + std::to_string(height) + " is not valid";
    return false;
  }
  if (width > INT32_MAX || height > INT32_MAX ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > Image::DecodePixelLimit()) {
    error = "image size " + std::to_string(width) + " x " + std::to_string(height) + " exceeds the limit";
    return false;
  }
  // Padded as Create pads: 1000 pixels at 24 bits give (24000 + 31) / 32 * 4 = 3000 bytes per row.
  const uint64_t stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
  if (stride * static_cast<uint64_t>(height) > Image::DecodeByteLimit()) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
            std::to_string(bitsPerPixel) + " bits per pixel exceeds the memory limit";
    return false;
  }
  return true;
}

// An inch is 0.0254 m: 300 dpi gives 11811.02, rounded to 11811.
int32_t DpiToPpm(int dpi) { return static_cast<int32_t>(std::lround(dpi * 10000.0 / 254.0)); }

int PpmToDpi(int64_t ppm) {
  // Non-positive or oversized values mean no resolution and give 0; 11811 ppm gives 2999.99,
  // rounded to 3000.
  if (ppm <= 0 || ppm > INT32_MAX) return 0;
  return static_cast<int>(std::lround(static_cast<double>(ppm) * 254.0 / 10000.0));
}

void SwapBgr(const uint8_t* from, uint8_t* to, size_t count) {
  for (size_t i = 0; i < count; ++i, from += 3, to += 3) {
    // All three bytes are read before any is written, so from and to may be the same buffer.
    uint8_t b = from[0], g = from[1], r = from[2];
    to[0] = r;
    to[1] = g;
    to[2] = b;
  }
}

}  // namespace detail
}  // namespace imaging
