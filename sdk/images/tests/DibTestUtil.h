// Shared helpers of the image tests: a fixture that checks no global block is left behind, naive
// per-pixel access to store images, random images of every type and packed-DIB blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "images/DibStore.h"
#include "win/globalmem.h"

namespace kvsdk::testing {

// Every test leaves as many live global blocks as it found.
class DibTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = win::GlobalLiveBlocks(); }
  void TearDown() override { EXPECT_EQ(win::GlobalLiveBlocks(), live_) << "global blocks left behind"; }

 private:
  size_t live_ = 0;
};

// Pixel (x, y), y counted from the top: the palette index, the 16-bit value, or B | G << 8 | R << 16
// (| fourth byte << 24 for 32 bits).
inline uint32_t RefGet(const DibImage* image, uint32_t x, uint32_t y) {
  const uint32_t bits = DibBitCount(image);
  const uint8_t* row = image->storage->bits + size_t(DibHeight(image) - 1 - y) * image->stride;
  switch (bits) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default: {
      uint32_t v = 0;
      for (uint32_t i = 0; i < bits / 8; ++i) v |= uint32_t(row[x * (bits / 8) + i]) << (8 * i);
      return v;
    }
  }
}

inline void RefSet(DibImage* image, uint32_t x, uint32_t y, uint32_t v) {
  const uint32_t bits = DibBitCount(image);
  uint8_t* row = image->storage->bits + size_t(DibHeight(image) - 1 - y) * image->stride;
  switch (bits) {
    case 1:
      row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
      break;
    case 4:
      row[x / 2] = uint8_t(x % 2 ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 0x0F) | ((v & 15) << 4));
      break;
    default:
      for (uint32_t i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = uint8_t(v >> (8 * i));
  }
}

inline uint32_t BitsOfType(uint32_t type) {
  switch (type) {
    case kDibTypeMono:
      return 1;
    case kDibTypePal4:
    case kDibTypeGray4:
      return 4;
    case kDibTypePal8:
    case kDibTypeGray8:
      return 8;
    case kDibType555:
    case kDibType565:
      return 16;
    case kDibTypeRgb24:
      return 24;
    default:
      return 32;
  }
}

// Every type the transforms accept.
inline const std::vector<uint32_t>& AllTypes() {
  static const std::vector<uint32_t> types = {1, 2, 3, 5, 6, 8, 9, 10, 11};
  return types;
}

// A random image of `type`: random palette for types 2 and 5, random pixels, padding left 0.
inline DibImage* MakeRandom(uint32_t type, uint32_t w, uint32_t h, uint32_t seed,
                            uint32_t kind = kDibMemAuto) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> palette(1024);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = i % 4 == 3 ? 0 : uint8_t(rng());
  DibImage* image = DibCreate(type, w, h, palette.data(), type == kDibTypePal4 ? 16 : 256, 11811, 7874, kind);
  if (image == nullptr) return nullptr;
  const uint32_t bits = BitsOfType(type);
  const uint64_t mask = bits == 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) RefSet(image, x, y, uint32_t(rng() & mask));
  return image;
}

// A moveable block holding a packed DIB: the header, `palette` bytes, then `rows` bytes (or zero rows of
// the computed size when rows is empty).
inline win::HGLOBAL MakePackedBlock(const DibInfoHeader& h, const std::vector<uint8_t>& palette,
                                    const std::vector<uint8_t>& rows, size_t extraRowBytes = 0) {
  uint64_t absH = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  size_t rowBytes =
      rows.empty() ? size_t(DibStride(h.biBitCount, h.biWidth) * absH) + extraRowBytes : rows.size();
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, sizeof h + palette.size() + rowBytes);
  auto* p = static_cast<uint8_t*>(win::GlobalLock(block));
  std::memcpy(p, &h, sizeof h);
  if (!palette.empty()) std::memcpy(p + sizeof h, palette.data(), palette.size());
  if (!rows.empty()) std::memcpy(p + sizeof h + palette.size(), rows.data(), rows.size());
  win::GlobalUnlock(block);
  return block;
}

inline DibInfoHeader Header(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0,
                            uint32_t clrUsed = 0) {
  DibInfoHeader hd{};
  hd.biSize = 40;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = bits;
  hd.biCompression = compression;
  hd.biClrUsed = clrUsed;
  return hd;
}

}  // namespace kvsdk::testing

#include <unistd.h>
#include <filesystem>

#include "images/CPageImage.h"
#include "testkit/TestKit.h"

namespace kvsdk::testing {

// A working image of width x height from a pixel function (true is black), padding bits 0.
template <typename Fn>
win::HGLOBAL MakeBits(int width, int height, Fn black) {
  const size_t rowBytes = (size_t(width) + 7) / 8;
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, rowBytes * height);
  auto* p = static_cast<uint8_t*>(win::GlobalLock(block));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (black(x, y)) p[rowBytes * y + x / 8] |= uint8_t(0x80 >> (x % 8));
  win::GlobalUnlock(block);
  return block;
}

// Pixel (x, y) of a page's working image.
inline bool BitAt(const CPageImage& page, int x, int y) {
  const size_t rowBytes = page.RowBytes();
  auto* p = static_cast<const uint8_t*>(win::GlobalLock(page.GetBitsHandle()));
  bool v = (p[rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
  win::GlobalUnlock(page.GetBitsHandle());
  return v;
}

// The working image's bytes.
inline std::vector<uint8_t> WorkingBytes(const CPageImage& page) {
  auto* p = static_cast<const uint8_t*>(win::GlobalLock(page.GetBitsHandle()));
  std::vector<uint8_t> bytes(p, p + size_t(page.RowBytes()) * page.GetSize().second);
  win::GlobalUnlock(page.GetBitsHandle());
  return bytes;
}

// True when every bit beyond the width in the working image is 0.
inline bool PaddingClear(const CPageImage& page) {
  const auto [w, h] = page.GetSize();
  if (w % 8 == 0) return true;
  const auto bytes = WorkingBytes(page);
  const uint8_t pad = uint8_t(0xFF >> (w % 8));
  for (int y = 0; y < h; ++y)
    if (bytes[size_t(page.RowBytes()) * y + page.RowBytes() - 1] & pad) return false;
  return true;
}

// A store image handed over as a packed-DIB block (the image is consumed).
inline win::HGLOBAL ToBlock(DibImage* image) { return DibDetachHandle(image); }

// A fresh folder under the system temp folder, removed with the object.
using TempDir = testkit::TempFolder;

}  // namespace kvsdk::testing
