// Conversions and transforms against naive per-pixel references.
#include "images/DibConvert.h"

#include "DibTestUtil.h"

namespace kvsdk {
namespace {

using testing::AllTypes;
using testing::DibTest;
using testing::MakeRandom;
using testing::RefGet;
using testing::RefSet;

using ConvertTest = DibTest;

// Checks that the bits of every row beyond the pixels are clear.
void ExpectClearPadding(const DibImage* image) {
  // Bits from width × bit count up to stride × 8 are padding; a 13-pixel mono row uses bits 0 to
  // 12 and every later bit must read 0.
  const uint32_t used = DibWidth(image) * DibBitCount(image);
  for (uint32_t y = 0; y < DibHeight(image); ++y) {
    const uint8_t* row = DibRowTop(image, y);
    for (uint32_t bit = used; bit < image->stride * 8; ++bit)
      ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0) << "row " << y << " bit " << bit;
  }
}

TEST_F(ConvertTest, QuarterTurnsOfEveryType) {
  for (uint32_t type : AllTypes()) {
    // Widths 37 and 1 leave partly used bytes at the end of packed rows; 8 × 16 fills them
    // exactly.
    for (auto [w, h] : {std::pair{3u, 2u}, std::pair{37u, 19u}, std::pair{8u, 16u}, std::pair{1u, 9u}}) {
      DibImage* src = MakeRandom(type, w, h, type * 31 + w);
      for (int direction : {0, 1, 5}) {
        // Direction 0 maps (x, y) to (h - 1 - y, x); the expectation below treats 1 and 5 alike,
        // mapping (x, y) to (y, w - 1 - x).
        DibImage* out = DibRotate90(src, direction);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(DibWidth(out), h);
        ASSERT_EQ(DibHeight(out), w);
        EXPECT_EQ(out->type, src->type);
        // The resolutions must come through unswapped even though width and height trade places.
        EXPECT_EQ(DibHeader(out)->biXPelsPerMeter, 11811);
        EXPECT_EQ(DibHeader(out)->biYPelsPerMeter, 7874);
        // Whatever follows the 40-byte header, palette or masks, must be copied unchanged.
        EXPECT_EQ(std::memcmp(DibPalette(out), DibPalette(src), src->storage->headerSize - 40), 0);
        for (uint32_t y = 0; y < h; ++y) {
          for (uint32_t x = 0; x < w; ++x) {
            uint32_t ox = direction == 0 ? h - 1 - y : y;
            uint32_t oy = direction == 0 ? x : w - 1 - x;
            ASSERT_EQ(RefGet(out, ox, oy), RefGet(src, x, y)) << "type " << type << " dir " << direction;
          }
        }
        ExpectClearPadding(out);
        DibFree(out);
      }
      DibFree(src);
    }
  }
}

// Mode 0 mirrors left to right only, mode 1 top to bottom only, and 7 and -1 are expected to do
// both.
TEST_F(ConvertTest, FlipsOfEveryType) {
  for (uint32_t type : AllTypes()) {
    for (auto [w, h] : {std::pair{3u, 2u}, std::pair{29u, 5u}, std::pair{16u, 3u}}) {
      DibImage* src = MakeRandom(type, w, h, type * 7 + w);
      for (int mode : {0, 1, 7, -1}) {
        DibImage* out = DibFlip(src, mode);
        ASSERT_NE(out, nullptr);
        for (uint32_t y = 0; y < h; ++y) {
          for (uint32_t x = 0; x < w; ++x) {
            uint32_t sx = mode == 1 ? x : w - 1 - x;
            uint32_t sy = mode == 0 ? y : h - 1 - y;
            ASSERT_EQ(RefGet(out, x, y), RefGet(src, sx, sy)) << "type " << type << " mode " << mode;
          }
        }
        ExpectClearPadding(out);
        DibFree(out);
      }
      DibFree(src);
    }
  }
}

// Values are 10y + x, so row 0 is 0, 1, 2 and row 1 is 10, 11, 12; with direction 0 output (0, 0)
// takes source (0, 1) = 10 and output (1, 0) takes source (0, 0) = 0.
TEST_F(ConvertTest, SmallQuarterTurnReadsTheLeftColumnUpwards) {
  DibImage* src = DibCreate(kDibTypeGray8, 3, 2, nullptr, 0, 0, 0, 0);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 3; ++x) RefSet(src, x, y, 10 * y + x);
  DibImage* out = DibRotate90(src, 0);
  EXPECT_EQ(RefGet(out, 0, 0), 10u);
  EXPECT_EQ(RefGet(out, 1, 0), 0u);
  DibFree(out);
  DibFree(src);
}

// Palette entries as blue, green, red, 0.
std::vector<uint8_t> Palette(std::initializer_list<uint32_t> rgb) {
  std::vector<uint8_t> p;
  for (uint32_t c : rgb) p.insert(p.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  return p;
}

// The weights 77 + 150 + 29 add up to 256, so the shift by 8 averages; pure green gives 255 × 150
// >> 8 = 149, the pal8 case's grey.
uint32_t Lum(uint32_t rgb) {
  return ((rgb >> 16 & 255) * 77 + (rgb >> 8 & 255) * 150 + (rgb & 255) * 29) >> 8;
}

TEST_F(ConvertTest, ToRgb24AndGray8ByType) {
  // Each case: type, palette (RGB values) or none, pixel value, expected RGB, expected grey.
  struct Case {
    const char* what;
    uint32_t type;
    std::vector<uint8_t> palette;
    uint32_t pixel;
    uint32_t rgb;
    uint32_t grey;
  };
  // For mono the grey is not the luminance: the brighter entry becomes 255 and the darker 0, so
  // red over blue gives 255 for red, and equal entries give 255. 555 and 565 channels shift up
  // with zero low bits: 5-bit 31 gives 0xF8, 6-bit 33 gives 0x84. grey4 value 5 gives 5 × 17 = 85.
  const Case cases[] = {
      {"mono red/blue clear", 1, Palette({0xFF0000, 0x0000FF}), 0, 0xFF0000, 255},
      {"mono red/blue set", 1, Palette({0xFF0000, 0x0000FF}), 1, 0x0000FF, 0},
      {"mono white/black set", 1, Palette({0xFFFFFF, 0x000000}), 1, 0x000000, 0},
      {"mono white/black clear", 1, Palette({0xFFFFFF, 0x000000}), 0, 0xFFFFFF, 255},
      {"mono black/white set", 1, Palette({0x000000, 0xFFFFFF}), 1, 0xFFFFFF, 255},
      {"mono equal entries", 1, Palette({0x808080, 0x808080}), 0, 0x808080, 255},
      {"pal4", 2, Palette({0, 0, 0x123456}), 2, 0x123456, Lum(0x123456)},
      {"pal4 short palette", 2, Palette({0x010203}), 0, 0x010203, Lum(0x010203)},
      {"grey4", 3, {}, 5, 0x555555, 85},
      {"pal8", 5, Palette({0, 0x00FF00}), 1, 0x00FF00, 149},
      {"grey8", 6, {}, 200, 0xC8C8C8, 200},
      {"555", 8, {}, (31 << 10) | (16 << 5) | 1, 0xF88008, Lum(0xF88008)},
      {"565", 9, {}, (31 << 11) | (33 << 5) | 2, 0xF88410, Lum(0xF88410)},
      {"rgb24", 10, {}, 0x204060, 0x204060, Lum(0x204060)},
      {"rgb32 ignores fourth byte", 11, {}, 0xFF204060, 0x204060, Lum(0x204060)},
  };
  for (const Case& c : cases) {
    // Palettes hold 4 bytes per entry, so the count is a quarter of the byte size; an empty
    // palette passes null.
    uint32_t count = uint32_t(c.palette.size() / 4);
    DibImage* src =
        DibCreate(c.type, 5, 2, c.palette.empty() ? nullptr : c.palette.data(), count, 100, 200, 0);
    ASSERT_NE(src, nullptr) << c.what;
    // Overwrites both mono entries with the case's pair after creation, so the conversion sees
    // exactly that palette whatever DibCreate placed there.
    if (c.type == 1 && !c.palette.empty()) std::memcpy(DibPalette(src), c.palette.data(), 8);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 5; ++x) RefSet(src, x, y, c.pixel);
    DibImage* rgb = DibToRGB24(src);
    DibImage* grey = DibToGray8(src);
    ASSERT_NE(rgb, nullptr) << c.what;
    ASSERT_NE(grey, nullptr) << c.what;
    EXPECT_EQ(rgb->type, kDibTypeRgb24);
    EXPECT_EQ(grey->type, kDibTypeGray8);
    // The grey copy keeps the source's vertical resolution of 200.
    EXPECT_EQ(DibHeader(grey)->biYPelsPerMeter, 200);
    EXPECT_EQ(RefGet(rgb, 4, 1), c.rgb) << c.what;
    EXPECT_EQ(RefGet(grey, 4, 1), c.grey) << c.what;
    DibFree(rgb);
    DibFree(grey);
    DibFree(src);
  }
}

TEST_F(ConvertTest, InvertByType) {
  // Mono: bits 0xF0 become 0x0F, palette unchanged.
  DibImage* mono = DibCreate(kDibTypeMono, 8, 1, nullptr, 0, 0, 0, 0);
  DibRowTop(mono, 0)[0] = 0xF0;
  // A second argument of 1 returns a new image, freed apart from the source; 0 inverts in place
  // and returns the same pointer.
  DibImage* inv = DibInvert(mono, 1);
  EXPECT_EQ(DibRowTop(inv, 0)[0], 0x0F);
  EXPECT_TRUE(DibIsStandardPalette(DibPalette(inv), 2, 0));
  DibFree(inv);
  // In place, odd width: padding bits stay clear.
  DibImage* odd = MakeRandom(kDibTypeMono, 13, 3, 2);
  // A null rectangle copies the whole image, kept as the reference for the in-place inversion.
  DibImage* ref = DibCropCopy(odd, nullptr, 0);
  EXPECT_EQ(DibInvert(odd, 0), odd);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 13; ++x) ASSERT_EQ(RefGet(odd, x, y), 1 - RefGet(ref, x, y));
  ExpectClearPadding(odd);
  DibFree(odd);
  DibFree(ref);
  DibFree(mono);

  // Mono was covered above; each other type is inverted and compared through its RGB24 view.
  for (uint32_t type : AllTypes()) {
    if (type == kDibTypeMono) continue;
    DibImage* src = MakeRandom(type, 7, 3, type);
    DibImage* a = DibToRGB24(src);
    DibImage* neg = DibInvert(src, 1);
    ASSERT_NE(neg, nullptr) << type;
    DibImage* b = DibToRGB24(neg);
    // Every shown colour is the complement (16-bit channels keep their widths' precision).
    for (uint32_t y = 0; y < 3; ++y) {
      for (uint32_t x = 0; x < 7; ++x) {
        uint32_t ca = RefGet(a, x, y), cb = RefGet(b, x, y);
        for (int ch = 0; ch < 3; ++ch) {
          int va = ca >> (8 * ch) & 255, vb = cb >> (8 * ch) & 255;
          // 5-bit channels show 31 as 248 and its complement 0 as 0, so 255 - 248 - 0 = 7 is the
          // widest gap allowed for 555 and 565; other types must sum to exactly 255.
          ASSERT_LE(std::abs(255 - va - vb), type == 8 || type == 9 ? 7 : 0) << "type " << type;
        }
      }
    }
    // Seven grey pixels pad each row to 8 bytes, so byte 7 is padding.
    if (type == kDibTypeGray8) {
      // Row padding bytes are left alone.
      EXPECT_EQ(DibRowTop(neg, 0)[7], 0);
    }
    if (type == kDibTypeRgb32) {
      // The fourth byte of a 32-bit pixel must survive the inversion unchanged.
      EXPECT_EQ(RefGet(neg, 0, 0) >> 24, RefGet(src, 0, 0) >> 24);
    }
    for (DibImage* i : {a, neg, b, src}) DibFree(i);
  }
}

TEST_F(ConvertTest, RleAndMissingImagesAreRefused) {
  EXPECT_EQ(DibToRGB24(nullptr), nullptr);
  EXPECT_EQ(DibToGray8(nullptr), nullptr);
  EXPECT_EQ(DibRotate90(nullptr, 0), nullptr);
  EXPECT_EQ(DibFlip(nullptr, 0), nullptr);
  EXPECT_EQ(DibInvert(nullptr, 1), nullptr);
  // A 4 × 4 RLE8 header with a 4-byte body and 1024 palette bytes still attaches, but none of
  // these operations accepts an RLE image.
  DibInfoHeader h = testing::Header(4, 4, 8, kDibRle8);
  h.biSizeImage = 4;
  std::vector<uint8_t> rle = {0, 1, 0, 1};
  win::HGLOBAL block = testing::MakePackedBlock(h, std::vector<uint8_t>(1024), rle);
  DibImage* image = DibAttachHandle(block);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, kDibTypeRle8);
  EXPECT_EQ(DibToRGB24(image), nullptr);
  EXPECT_EQ(DibToGray8(image), nullptr);
  EXPECT_EQ(DibRotate90(image, 1), nullptr);
  EXPECT_EQ(DibFlip(image, 2), nullptr);
  EXPECT_EQ(DibCropCopy(image, nullptr, 0), nullptr);
  DibFree(image);
}

}  // namespace
}  // namespace kvsdk
