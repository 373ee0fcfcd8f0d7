// Packed-DIB, path and text helpers.
#include "images/DibUtil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win/codepage.h"
#include "win/paths.h"

namespace kvsdk {

// Rotates an uncompressed 8- or 24-bit packed DIB in a moveable block by angle, in radians. The
// block is resized to the bounding box of the rotated picture and is sampled by nearest neighbour
// about the two centres. Header and pixels are copied out before the resize, because the
// reallocation may move the block. Invalid input returns kRotateRefused; a failed resize returns
// kRotateNoMemory.
int RotateColorDIB(win::HGLOBAL block, double angle) {
  auto* base = static_cast<uint8_t*>(win::GlobalLock(block));
  if (base == nullptr) return kRotateRefused;
  const size_t available = win::GlobalSize(block);
  DibInfoHeader h;
  // Only a moveable block keeps its handle when it is resized; a fixed block's address is its handle.
  if (available < sizeof h || base == block) {
    win::GlobalUnlock(block);
    return kRotateRefused;
  }
  std::memcpy(&h, base, sizeof h);
  // The palette of an 8-bit page follows the header: colours used entries, 256 when the field is 0.
  const uint64_t colours = h.biBitCount == 8 ? (h.biClrUsed == 0 ? 256 : h.biClrUsed) : 0;
  const uint64_t hs = uint64_t{h.biSize} + 4 * colours;
  const int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  // The row direction is kept: the sign goes back into the new height, and it flips the vertical
  // term of the mapping.
  const int d = h.biHeight < 0 ? -1 : 1;
  const int b = h.biBitCount / 8;
  // b is the bytes per pixel, 1 or 3. For 24 bits and width 10: 30 bytes round up to 32.
  const uint64_t rs = (uint64_t(width) * b + 3) / 4 * 4;
  if ((h.biBitCount != 8 && h.biBitCount != 24) || h.biSize < sizeof h || colours > 256 || width <= 0 ||
      height <= 0 || h.biCompression != kDibRgb || hs + rs * height > available) {
    win::GlobalUnlock(block);
    return kRotateRefused;
  }
  std::vector<uint8_t> header(base, base + hs);
  std::vector<uint8_t> pixels(base + hs, base + hs + rs * height);
  win::GlobalUnlock(block);

  const double s = std::sin(angle), c = std::cos(angle);
  // For 100 by 50 at 90 degrees, c is about 0 and s is 1, giving 50 by 100. At 45 degrees both
  // sides become 0.7071 × 150 + 0.5, which truncates to 106.
  const int64_t nw = static_cast<int64_t>(std::fabs(c) * width + std::fabs(s) * height + 0.5);
  const int64_t nh = static_cast<int64_t>(std::fabs(s) * width + std::fabs(c) * height + 0.5);
  const uint64_t ns = (uint64_t(nw) * b + 3) / 4 * 4;
  if (nw <= 0 || nh <= 0 || nw > INT32_MAX || nh > INT32_MAX || hs + ns * nh > UINT32_MAX)
    return kRotateRefused;
  if (win::GlobalReAlloc(block, hs + ns * nh, 0) == nullptr) return kRotateNoMemory;
  auto* out = static_cast<uint8_t*>(win::GlobalLock(block));
  // Bytes that no source pixel reaches stay 255; the header is written over the fill straight
  // after.
  std::memset(out, 255, hs + ns * nh);
  std::memcpy(out, header.data(), hs);
  auto* oh = reinterpret_cast<DibInfoHeader*>(out);
  oh->biWidth = static_cast<int32_t>(nw);
  oh->biHeight = static_cast<int32_t>(d * nh);
  oh->biSizeImage = static_cast<uint32_t>(ns * nh);

  const int64_t nw2 = nw / 2, nh2 = nh / 2, w2 = width / 2, h2 = height / 2;
  const double ds = d * s;
  uint8_t* rows = out + hs;
  for (int64_t i = 0; i < nh; ++i) {
    uint8_t* row = rows + i * ns;
    // Source coordinates of column 0; each column adds (c, d s).
    double fx = c * (0 - nw2) - ds * (i - nh2) + w2 + 0.5;
    double fy = ds * (0 - nw2) + c * (i - nh2) + h2 + 0.5;
    for (int64_t j = 0; j < nw; ++j, fx += c, fy += ds) {
      const int64_t sx = static_cast<int64_t>(fx), sy = static_cast<int64_t>(fy);
      // Samples that fall outside the source leave the 255 fill in place.
      if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
        std::memcpy(row + j * b, pixels.data() + sy * rs + sx * b, b);
      }
    }
  }
  win::GlobalUnlock(block);
  return kRotateDone;
}

// Makes a zero-filled moveable block holding a 1-bit header, two palette entries and rows whose
// bits are all 0. Returns 1 with *block set, or 0 with *block null. For width 100 each row is (100
// + 31) / 32 × 4 = 16 bytes.
int CreateMonoDIB(win::HGLOBAL* block, uint32_t width, uint32_t height) {
  if (block == nullptr) return 0;
  *block = nullptr;
  const uint64_t rowBytes = (uint64_t{width} + 31) / 32 * 4;
  // 8 bytes hold the two palette entries. The sum is taken in 64 bits so that the 32-bit limit can
  // be tested.
  const uint64_t total = sizeof(DibInfoHeader) + 8 + rowBytes * height;
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || total > UINT32_MAX) return 0;
  win::HGLOBAL handle = win::GlobalAlloc(win::GHND, total);
  if (handle == nullptr) return 0;
  auto* base = static_cast<uint8_t*>(win::GlobalLock(handle));
  DibInfoHeader h{};
  h.biSize = sizeof h;
  h.biWidth = static_cast<int32_t>(width);
  h.biHeight = static_cast<int32_t>(height);
  h.biPlanes = 1;
  h.biBitCount = 1;
  h.biSizeImage = static_cast<uint32_t>(rowBytes * height);
  std::memcpy(base, &h, sizeof h);
  const uint8_t palette[8] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  std::memcpy(base + sizeof h, palette, sizeof palette);
  win::GlobalUnlock(handle);
  *block = handle;
  return 1;
}

// Returns the header and the start of the pixels, and leaves the block locked for the caller to
// unlock. The palette length is taken from the bit count alone: 8 bytes for 1 bit, 1024 for 8 bits
// and none otherwise, whatever biClrUsed says. If the lock fails, both outputs are null and 0 is
// returned.
int LockDIBBits(win::HGLOBAL block, DibInfoHeader** header, uint8_t** bits) {
  if (header != nullptr) *header = nullptr;
  if (bits != nullptr) *bits = nullptr;
  auto* base = static_cast<uint8_t*>(win::GlobalLock(block));
  if (base == nullptr) return 0;
  auto* h = reinterpret_cast<DibInfoHeader*>(base);
  const uint32_t bitCount = h->biBitCount;
  const size_t palette = bitCount == 1 ? 8 : bitCount == 8 ? 1024 : 0;
  if (header != nullptr) *header = h;
  if (bits != nullptr) *bits = base + h->biSize + palette;
  return 1;
}

// Copies top-down rows of (width+7)/8 bytes into bottom-up rows padded to 4 bytes, with the
// padding zeroed. Width 20 gives 3 source bytes per 4-byte row.
void CopyMonoRowsToDIB(uint8_t* bits, const uint8_t* rows, uint32_t width, uint32_t height,
                       const DibInfoHeader* header) {
  const size_t dibRow = (size_t{width} + 31) / 32 * 4;
  const size_t srcRow = (size_t{width} + 7) / 8;
  std::memset(bits, 0, dibRow * height);
  for (uint32_t i = 0; i < height; ++i)
    std::memcpy(bits + i * dibRow, rows + (height - 1 - i) * srcRow, srcRow);
  if (header == nullptr) return;
  const uint8_t* entry0 = reinterpret_cast<const uint8_t*>(header) + header->biSize;
  if (entry0[0] != 0) return;
  // Entry 0 is black: complement the pixel bits so that set bits still show black.
  const uint8_t lastMask = width % 8 ? static_cast<uint8_t>(0xFF00 >> (width % 8)) : 0xFF;
  for (uint32_t i = 0; i < height; ++i) {
    uint8_t* row = bits + i * dibRow;
    for (size_t k = 0; k + 1 < srcRow; ++k) row[k] = static_cast<uint8_t>(~row[k]);
    row[srcRow - 1] ^= lastMask;
  }
}

// Writes one byte per pixel with no row padding and in the input's row order. The most significant
// bit comes first: pixel 10 is bit 0x20 of byte 1. A set bit gives 0 and a clear bit gives 255.
void ExpandMonoToGray(uint8_t* out, const uint8_t* rows, uint32_t width, uint32_t height) {
  const size_t srcRow = (size_t{width} + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* s = rows + y * srcRow;
    uint8_t* d = out + size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) d[x] = (s[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
  }
}

// Replaces the whole path with its extension.
void PathKeepExtension(std::string& path) { path = win::ExtensionOf(path); }

void PathStripExtension(std::string& path) { path = win::ReplaceExtension(path, ""); }

// Same as PathStripExtension.
void StripExtension(std::string& path) { PathStripExtension(path); }

// Converts text in the given code page to NUL-terminated UTF-16, optionally led by U+FEFF. The
// buffer comes from malloc, so the caller must free it. Null is returned for null text, a failed
// conversion, more than 2097152 units including the terminator, or a failed allocation.
char16_t* MultiByteToUtf16(const char* text, uint32_t codePage, int withMark) {
  if (text == nullptr) return nullptr;
  std::optional<std::u16string> wide = win::ToUtf16(text, codePage);
  if (!wide) return nullptr;
  if (withMark) wide->insert(wide->begin(), u'\xFEFF');
  const size_t units = wide->size() + 1;
  constexpr size_t kMaxUnits = 2097152;
  if (units > kMaxUnits) return nullptr;
  auto* out = static_cast<char16_t*>(std::malloc(units * sizeof(char16_t)));
  if (out == nullptr) return nullptr;
  std::memcpy(out, wide->c_str(), units * sizeof(char16_t));
  return out;
}

// An empty input gives null rather than an empty string. The result is allocated with new[], so
// the caller must release it with delete[].
char* Utf16ToUtf8(const char16_t* text) {
  if (text == nullptr || *text == 0) return nullptr;
  std::string utf8 = win::Utf16ToUtf8(text);
  char* out = new (std::nothrow) char[utf8.size() + 1];
  if (out != nullptr) std::memcpy(out, utf8.c_str(), utf8.size() + 1);
  return out;
}

}  // namespace kvsdk
