// Conversions and transforms of the DIB image store.
#include "images/DibConvert.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "DibInternal.h"

namespace kvsdk {
namespace {

bool IsRleType(uint32_t type) { return type == kDibTypeRle4 || type == kDibTypeRle8; }

uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
  // The weights 77 + 150 + 29 sum to 256, so the shift by 8 gives a weighted mean in 0..255; white
  // maps to 255.
  return static_cast<uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
}

// Widens a 16-bit pixel to red, green, blue.
void Expand16(uint16_t v, bool is565, uint8_t* r, uint8_t* g, uint8_t* b) {
  // 565 keeps six green bits and 555 five. Each channel lands in the high bits of its byte with
  // low bits zero, so 0xFFFF in 565 gives 248, 252, 248.
  if (is565) {
    *r = static_cast<uint8_t>((v >> 8) & 0xF8);
    *g = static_cast<uint8_t>((v >> 3) & 0xFC);
  } else {
    *r = static_cast<uint8_t>((v >> 7) & 0xF8);
    *g = static_cast<uint8_t>((v >> 2) & 0xF8);
  }
  *b = static_cast<uint8_t>((v << 3) & 0xFF);
}

uint16_t Pack16(uint8_t r, uint8_t g, uint8_t b, bool is565) {
  // Reverses Expand16 by dropping the low bits of each channel.
  if (is565) return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Fixed little-endian order, whatever the host's byte order.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Transposes an 8 x 8 bit matrix held as eight bytes, row 0 in the most significant byte, column 0 in the
// most significant bit of each byte.
uint64_t Transpose8x8(uint64_t x) {
  // Three stages swap 1 x 1, then 2 x 2, then 4 x 4 sub-blocks across the diagonal, moving bits 7,
  // 14 and 28 places.
  x = (x & 0xAA55AA55AA55AA55ull) | ((x & 0x00AA00AA00AA00AAull) << 7) | ((x >> 7) & 0x00AA00AA00AA00AAull);
  x = (x & 0xCCCC3333CCCC3333ull) | ((x & 0x0000CCCC0000CCCCull) << 14) | ((x >> 14) & 0x0000CCCC0000CCCCull);
  x = (x & 0xF0F0F0F00F0F0F0Full) | ((x & 0x00000000F0F0F0F0ull) << 28) | ((x >> 28) & 0x00000000F0F0F0F0ull);
  return x;
}

// The memory kind a conversion's result takes: the source's.
uint32_t KindOf(const DibImage* image) { return image->storage->memoryKind; }

// The new image takes the source's resolution and memory kind; no palette is passed.
DibImage* NewLike(const DibImage* source, uint32_t type, uint32_t width, uint32_t height) {
  const DibInfoHeader* h = DibHeader(source);
  return DibCreate(type, width, height, nullptr, 0, h->biXPelsPerMeter, h->biYPelsPerMeter, KindOf(source));
}

// Each destination row has ceil(h / 8) bytes. Byte bx of 8 consecutive source rows forms an 8 x 8
// block, and its transpose gives one destination byte for each of the 8 source columns.
void RotateMono(const DibImage* src, DibImage* dst, bool clockwise) {
  const uint32_t w = DibWidth(src), h = DibHeight(src);
  const uint32_t srcBytes = (w + 7) / 8;
  for (uint32_t j = 0; j < (h + 7) / 8; ++j) {
    // Dest byte j of every dest row gathers 8 source rows; their order depends on the direction.
    const uint8_t* rows[8];
    for (uint32_t k = 0; k < 8; ++k) {
      uint64_t n = uint64_t{j} * 8 + k;
      // Rows past h read as 0. Clockwise reads rows from the bottom, so the source's last row
      // lands in the destination's leftmost bit.
      rows[k] = n >= h
                    ? nullptr
                    : DibRowTop(src, clockwise ? h - 1 - static_cast<uint32_t>(n) : static_cast<uint32_t>(n));
    }
    for (uint32_t bx = 0; bx < srcBytes; ++bx) {
      uint64_t x = 0;
      for (int k = 0; k < 8; ++k) x = (x << 8) | (rows[k] != nullptr ? rows[k][bx] : 0);
      x = Transpose8x8(x);
      for (uint32_t m = 0; m < 8; ++m) {
        uint32_t sx = bx * 8 + m;
        // Stops at the last real column, so the source's padding bits produce no extra rows.
        if (sx >= w) break;
        uint32_t destRow = clockwise ? sx : w - 1 - sx;
        DibRowTop(dst, destRow)[j] = static_cast<uint8_t>(x >> (56 - 8 * m));
      }
    }
  }
}

template <size_t B>
void RotateBytes(const DibImage* src, DibImage* dst, bool clockwise) {
  // Works in 32 x 32 tiles to keep reads and writes close in memory. Clockwise, (x, y) goes to row
  // x, column h - 1 - y; anticlockwise, to row w - 1 - x, column y.
  const uint32_t w = DibWidth(src), h = DibHeight(src);
  constexpr uint32_t kTile = 32;
  for (uint32_t y0 = 0; y0 < h; y0 += kTile) {
    const uint32_t y1 = std::min(h, y0 + kTile);
    for (uint32_t x0 = 0; x0 < w; x0 += kTile) {
      const uint32_t x1 = std::min(w, x0 + kTile);
      for (uint32_t y = y0; y < y1; ++y) {
        const uint8_t* s = DibRowTop(src, y);
        const uint32_t destCol = clockwise ? h - 1 - y : y;
        for (uint32_t x = x0; x < x1; ++x) {
          uint8_t* d = DibRowTop(dst, clockwise ? x : w - 1 - x) + size_t{destCol} * B;
          std::memcpy(d, s + size_t{x} * B, B);
        }
      }
    }
  }
}

// An even x is the high nibble and an odd x the low one.
uint8_t GetNibble(const uint8_t* row, uint32_t x) { return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; }
void SetNibble(uint8_t* row, uint32_t x, uint8_t v) {
  if (x & 1) {
    row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | v);
  } else {
    row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (v << 4));
  }
}

// A non-zero onCopy works on a full copy in the same memory kind; otherwise the image itself is
// changed and returned.
DibImage* CopyForWork(DibImage* image, int onCopy) {
  return onCopy ? DibCropCopy(image, nullptr, KindOf(image)) : image;
}

}  // namespace

const uint8_t* ReverseBitsTable() {
  // Built once, on first call. Each entry is its index with bit order reversed: 0x0B becomes 0xD0.
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      int r = 0;
      for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
      t[b] = static_cast<uint8_t>(r);
    }
    return t;
  }();
  return table.data();
}

// Copies bitCount bits starting at bitOffset to the start of out, reading bytes past srcBytes as 0
// and clearing the unused tail bits. Offset 3 with count 10 gives out[0] = src[0] << 3 | src[1] >>
// 5, with out[1] masked to 0xC0.
void ShiftRowBits(uint8_t* out, const uint8_t* src, size_t srcBytes, uint64_t bitOffset, uint64_t bitCount) {
  const size_t outBytes = (bitCount + 7) / 8;
  const size_t first = bitOffset / 8;
  const unsigned shift = bitOffset % 8;
  if (shift == 0) {
    std::memcpy(out, src + first, outBytes);
  } else {
    for (size_t i = 0; i < outBytes; ++i) {
      uint8_t next = first + i + 1 < srcBytes ? src[first + i + 1] : 0;
      out[i] = static_cast<uint8_t>((src[first + i] << shift) | (next >> (8 - shift)));
    }
  }
  if (bitCount % 8 != 0) out[outBytes - 1] &= static_cast<uint8_t>(0xFF00 >> (bitCount % 8));
}

// x1 is exclusive. Sub-byte depths go through ShiftRowBits, so pixel x0 starts at the top bits of
// out[0].
void DibCopyRow(uint8_t* out, const DibImage* image, uint32_t x0, uint32_t x1, uint32_t y) {
  const uint8_t* row = DibRowTop(image, y);
  const uint32_t bits = DibBitCount(image);
  if (bits < 8) {
    ShiftRowBits(out, row, image->stride, uint64_t{x0} * bits, uint64_t{x1 - x0} * bits);
  } else {
    const size_t b = bits / 8;
    std::memcpy(out, row + x0 * b, (x1 - x0) * b);
  }
}

// Output pixel i is source pixel x1 - 1 - i, with x1 exclusive.
void DibCopyRowMirrored(uint8_t* out, const DibImage* image, uint32_t x0, uint32_t x1, uint32_t y) {
  const uint8_t* row = DibRowTop(image, y);
  const uint32_t bits = DibBitCount(image);
  const uint32_t n = x1 - x0;
  if (bits == 1) {
    // Reverse the bytes that hold the pixels through the table, then shift the run into place.
    const uint32_t firstByte = x0 / 8, lastByte = (x1 - 1) / 8;
    const uint8_t* rev = ReverseBitsTable();
    std::vector<uint8_t> tmp(lastByte - firstByte + 1);
    for (uint32_t b = firstByte; b <= lastByte; ++b) tmp[lastByte - b] = rev[row[b]];
    // After reversal, pixel x1 - 1 sits at this bit offset within tmp. For x0 = 0 and x1 = 10: 1 *
    // 8 + 7 - 9 = 6.
    const uint64_t offset = uint64_t{lastByte} * 8 + 7 - (x1 - 1);
    ShiftRowBits(out, tmp.data(), tmp.size(), offset, n);
  } else if (bits == 4) {
    // Clearing out keeps the unused low nibble zero when the count is odd.
    std::memset(out, 0, (uint64_t{n} * 4 + 7) / 8);
    for (uint32_t i = 0; i < n; ++i) SetNibble(out, i, GetNibble(row, x1 - 1 - i));
  } else {
    const size_t b = bits / 8;
    for (uint32_t i = 0; i < n; ++i) std::memcpy(out + i * b, row + (x1 - 1 - i) * b, b);
  }
}

// Writes one blue, green, red triple into every pixel.
void FillRows24(DibImage* image, const uint8_t* bgr) {
  const uint32_t w = DibWidth(image), h = DibHeight(image);
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = DibRowTop(image, y);
    for (uint32_t x = 0; x < w; ++x) std::memcpy(row + 3 * x, bgr, 3);
  }
}

void ComplementRGB(uint8_t* rgb, void*) {
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(255 - rgb[i]);
}

// The callback sees red, green, blue. Palette types change only their palette entries, leaving
// pixel indices alone; the type is detected again afterwards because the palette changed.
DibImage* DibTransformColors(DibImage* image, DibColorFunction fn, void* userData, int onCopy) {
  if (!DibIsValid(image) || fn == nullptr || image->type == kDibTypeUnknown) return nullptr;
  DibImage* target = CopyForWork(image, onCopy);
  if (target == nullptr) return nullptr;
  const uint32_t w = DibWidth(target), h = DibHeight(target);
  if (target->type <= kDibTypeRle8) {
    uint8_t* pal = DibPalette(target);
    for (uint32_t i = 0; i < DibHeader(target)->biClrUsed; ++i) {
      uint8_t rgb[3] = {pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]};
      fn(rgb, userData);
      pal[4 * i] = rgb[2];
      pal[4 * i + 1] = rgb[1];
      pal[4 * i + 2] = rgb[0];
    }
    // The palette changed, so the grey test is made again.
    target->type = DibDetectType(DibHeader(target), DibPalette(target), true);
    return target;
  }
  // 16-bit pixels pass through Expand16 and Pack16, keeping only each channel's high bits. Other
  // depths touch only the first three bytes, so a fourth byte of a 32-bit pixel is left unchanged.
  const bool is565 = target->type == kDibType565;
  const size_t b = DibBitCount(target) / 8;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = DibRowTop(target, y);
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = row + x * b;
      uint8_t rgb[3];
      if (b == 2) {
        Expand16(Load16(p), is565, &rgb[0], &rgb[1], &rgb[2]);
        fn(rgb, userData);
        Store16(p, Pack16(rgb[0], rgb[1], rgb[2], is565));
      } else {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
        fn(rgb, userData);
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
      }
    }
  }
  return target;
}

DibImage* DibInvertColors(DibImage* image, int onCopy) {
  return DibTransformColors(image, ComplementRGB, nullptr, onCopy);
}

// Grey8 and mono images have their pixel bytes complemented, not their palette; every other type
// goes through colour complementing.
DibImage* DibInvert(DibImage* image, int onCopy) {
  if (!DibIsValid(image)) return nullptr;
  if (image->type != kDibTypeGray8 && image->type != kDibTypeMono) return DibInvertColors(image, onCopy);
  DibImage* target = CopyForWork(image, onCopy);
  if (target == nullptr) return nullptr;
  const uint32_t w = DibWidth(target), h = DibHeight(target);
  const uint32_t bytes = target->type == kDibTypeGray8 ? w : (w + 7) / 8;
  // The last byte of a 1-bit row is complemented only over its pixels.
  const uint8_t lastMask =
      target->type == kDibTypeMono && w % 8 ? static_cast<uint8_t>(0xFF00 >> (w % 8)) : 0xFF;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = DibRowTop(target, y);
    for (uint32_t i = 0; i + 1 < bytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    // For w = 10 the mask is 0xC0, so only pixels 8 and 9 of the last byte flip. Grey8 rows use
    // 0xFF.
    row[bytes - 1] ^= lastMask;
  }
  return target;
}

// Palette indices at or beyond biClrUsed read as black. Gray4 values scale by 17, so 15 becomes
// 255.
DibImage* DibToRGB24(const DibImage* image) {
  if (!DibIsValid(image) || IsRleType(image->type) || image->type == kDibTypeUnknown) return nullptr;
  if (image->type == kDibTypeRgb24) return DibCropCopy(image, nullptr, kDibMemMoveable);
  const uint32_t w = DibWidth(image), h = DibHeight(image);
  DibImage* out = NewLike(image, kDibTypeRgb24, w, h);
  if (out == nullptr) return nullptr;
  const uint8_t* pal = DibPalette(image);
  const uint32_t colours = DibHeader(image)->biClrUsed;
  auto entry = [&](uint32_t i) -> const uint8_t* {
    static const uint8_t black[4] = {0, 0, 0, 0};
    return i < colours ? pal + 4 * i : black;
  };
  // Mono rows are prefilled with entry 0, and entry 1 is written only where a bit is set.
  if (image->type == kDibTypeMono) FillRows24(out, entry(0));
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = DibRowTop(image, y);
    uint8_t* d = DibRowTop(out, y);
    for (uint32_t x = 0; x < w; ++x, d += 3) {
      switch (image->type) {
        case kDibTypeMono:
          if (s[x >> 3] & (0x80 >> (x & 7))) std::memcpy(d, entry(1), 3);
          break;
        case kDibTypePal4:
          std::memcpy(d, entry(GetNibble(s, x)), 3);
          break;
        case kDibTypeGray4:
          d[0] = d[1] = d[2] = static_cast<uint8_t>(GetNibble(s, x) * 17);
          break;
        case kDibTypePal8:
          std::memcpy(d, entry(s[x]), 3);
          break;
        case kDibTypeGray8:
          d[0] = d[1] = d[2] = s[x];
          break;
        case kDibType555:
        case kDibType565:
          // Destination bytes are blue, green, red, so red goes to d[2].
          Expand16(Load16(s + 2 * x), image->type == kDibType565, &d[2], &d[1], &d[0]);
          break;
        case kDibTypeRgb32:
          // Takes the first three bytes of each 32-bit pixel and drops the fourth.
          std::memcpy(d, s + 4 * x, 3);
          break;
      }
    }
  }
  return out;
}

DibImage* DibToGray8(const DibImage* image) {
  if (!DibIsValid(image) || IsRleType(image->type) || image->type == kDibTypeUnknown) return nullptr;
  if (image->type == kDibTypeGray8) return DibCropCopy(image, nullptr, kDibMemMoveable);
  const uint32_t w = DibWidth(image), h = DibHeight(image);
  DibImage* out = NewLike(image, kDibTypeGray8, w, h);
  if (out == nullptr) return nullptr;
  const uint8_t* pal = DibPalette(image);
  const uint32_t colours = DibHeader(image)->biClrUsed;
  // Grey value of every palette index.
  uint8_t lut[256] = {};
  for (uint32_t i = 0; i < colours && i < 256; ++i)
    lut[i] = Luminance(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]);
  if (image->type == kDibTypeMono) {
    // The lighter entry becomes white, the other black; equal entries make entry 0 white.
    bool oneLighter = lut[1] > lut[0];
    lut[0] = oneLighter ? 0 : 255;
    lut[1] = oneLighter ? 255 : 0;
  }
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = DibRowTop(image, y);
    uint8_t* d = DibRowTop(out, y);
    switch (image->type) {
      case kDibTypeMono:
        for (uint32_t x = 0; x < w; ++x) d[x] = lut[(s[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case kDibTypePal4:
        for (uint32_t x = 0; x < w; ++x) d[x] = lut[GetNibble(s, x)];
        break;
      case kDibTypeGray4:
        for (uint32_t x = 0; x < w; ++x) d[x] = static_cast<uint8_t>(GetNibble(s, x) * 17);
        break;
      case kDibTypePal8:
        for (uint32_t x = 0; x < w; ++x) d[x] = lut[s[x]];
        break;
      case kDibType555:
      case kDibType565:
        for (uint32_t x = 0; x < w; ++x) {
          uint8_t r, g, b;
          Expand16(Load16(s + 2 * x), image->type == kDibType565, &r, &g, &b);
          d[x] = Luminance(r, g, b);
        }
        break;
      case kDibTypeRgb24:
        for (uint32_t x = 0; x < w; ++x, s += 3) d[x] = Luminance(s[2], s[1], s[0]);
        break;
      case kDibTypeRgb32:
        for (uint32_t x = 0; x < w; ++x, s += 4) d[x] = Luminance(s[2], s[1], s[0]);
        break;
    }
  }
  return out;
}

// The clone's width and height are swapped. Direction 0 turns clockwise and any other value
// anticlockwise; 4-bit images move one nibble at a time.
DibImage* DibRotate90(const DibImage* image, int direction) {
  if (!DibIsValid(image) || IsRleType(image->type) || image->type == kDibTypeUnknown) return nullptr;
  const uint32_t w = DibWidth(image), h = DibHeight(image);
  DibImage* out = DibCloneLayout(image, h, w, KindOf(image));
  if (out == nullptr) return nullptr;
  const bool clockwise = direction == 0;
  switch (DibBitCount(image)) {
    case 1:
      RotateMono(image, out, clockwise);
      break;
    case 4:
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = DibRowTop(image, y);
        for (uint32_t x = 0; x < w; ++x) {
          SetNibble(DibRowTop(out, clockwise ? x : w - 1 - x), clockwise ? h - 1 - y : y, GetNibble(s, x));
        }
      }
      break;
    case 8:
      RotateBytes<1>(image, out, clockwise);
      break;
    case 16:
      RotateBytes<2>(image, out, clockwise);
      break;
    case 24:
      RotateBytes<3>(image, out, clockwise);
      break;
    case 32:
      RotateBytes<4>(image, out, clockwise);
      break;
  }
  return out;
}

// Mode 0 mirrors left to right, mode 1 turns upside down, and any other mode does both, which is a
// half turn.
DibImage* DibFlip(const DibImage* image, int mode) {
  if (!DibIsValid(image) || IsRleType(image->type) || image->type == kDibTypeUnknown) return nullptr;
  const uint32_t w = DibWidth(image), h = DibHeight(image);
  DibImage* out = DibCloneLayout(image, w, h, KindOf(image));
  if (out == nullptr) return nullptr;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* d = DibRowTop(out, y);
    if (mode == 0) {
      DibCopyRowMirrored(d, image, 0, w, y);
    } else if (mode == 1) {
      DibCopyRow(d, image, 0, w, h - 1 - y);
    } else {
      DibCopyRowMirrored(d, image, 0, w, h - 1 - y);
    }
  }
  return out;
}

}  // namespace kvsdk
