// The page image's operations that no engine step calls, against naive references.
#include <cstdlib>
#include <filesystem>
#include <random>

#include "DibTestUtil.h"
#include "images/CPageImage.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::MakeBits;
using testing::WorkingBytes;

class PageOpsTest : public DibTest {
 protected:
  void SetUp() override {
    DibTest::SetUp();
    std::mt19937 rng(21);
    pixels_.resize(kW * kH);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rng() % 3 == 0;
    page_.AttachBits(MakeBits(kW, kH, [&](int x, int y) { return Px(x, y); }), kW, kH);
  }
  void TearDown() override {
    page_.Free();
    DibTest::TearDown();
  }
  bool Px(int x, int y) const { return pixels_[y * kW + x]; }
  static constexpr int kW = 45, kH = 30;
  std::vector<bool> pixels_;
  CPageImage page_;
};

TEST_F(PageOpsTest, ScaleCropUnpackAndPlainCopy) {
  for (int scale : {512, 256, 128, 300}) {
    CPageImage scaled;
    const PageRect r{3, 2, 40, 27};
    // Rectangle r is inclusive, so it is 38 x 26 source pixels, scaled by scale/256 with integer
    // division; at scale 300 that is 11400/256 = 44 by 7800/256 = 30.
    const int sw = 38 * scale / 256, sh = 26 * scale / 256;
    ASSERT_EQ(page_.ScaleRect(&scaled, r, scale), 1) << scale;
    ASSERT_EQ(scaled.GetSize(), std::make_pair(sw, sh));
    // Each output pixel is checked against its nearest source pixel, x*256/scale, clamped to the
    // rectangle's last column and row.
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        ASSERT_EQ(BitAt(scaled, x, y),
                  Px(3 + std::min(x * 256 / scale, 37), 2 + std::min(y * 256 / scale, 25)));
  }
  CPageImage tiny;
  // The rectangle {0,0,9,9} spans 10 x 10 pixels, which becomes 5 x 5 at half scale; the call is
  // expected to refuse a result this small.
  EXPECT_EQ(page_.ScaleRect(&tiny, {0, 0, 9, 9}, 128), 0);  // 5 x 5

  // The unpacked copy holds one byte per pixel. The plain copy packs (20-1+8)/8 = 3 bytes per row
  // with no further row padding.
  std::vector<uint8_t> unpacked(20 * 10), plain(((20 - 1) + 8) / 8 * 10);
  const PageRect r{5, 7, 24, 16};
  ASSERT_EQ(page_.UnpackRect(r, unpacked.data()), 1);
  ASSERT_EQ(page_.CopyRectBitsPlain(r, plain.data()), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(unpacked[y * 20 + x], Px(5 + x, 7 + y));
      // Bits are taken most significant first, so x = 10 is bit 5 of byte 1 in its row.
      ASSERT_EQ((plain[3 * y + x / 8] >> (7 - x % 8)) & 1, Px(5 + x, 7 + y));
    }
  // A right edge of 45 is one past the last of the 45 columns, so the call is expected to fail.
  EXPECT_EQ(page_.UnpackRect({0, 0, kW, 3}, unpacked.data()), 0);

  // CropBits changes page_ in place, so it comes after the copies that read the uncropped page.
  ASSERT_EQ(page_.CropBits(r), 1);
  EXPECT_EQ(page_.GetSize(), std::make_pair(20, 10));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(BitAt(page_, x, y), Px(5 + x, 7 + y));
  EXPECT_TRUE(testing::PaddingClear(page_));
}

TEST_F(PageOpsTest, QuarterTurnsAndMargin) {
  CPageImage right, left;
  right.AttachBits(MakeBits(kW, kH, [&](int x, int y) { return Px(x, y); }), kW, kH);
  left.AttachBits(MakeBits(kW, kH, [&](int x, int y) { return Px(x, y); }), kW, kH);
  ASSERT_EQ(right.TurnQuarterRight(), 1);
  ASSERT_EQ(left.TurnQuarterLeft(), 1);
  ASSERT_EQ(right.GetSize(), std::make_pair(kH, kW));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Turning right sends (x, y) to (kH-1-y, x); for example, (0, 0) lands at (29, 0). Turning
      // left sends it to (y, kW-1-x).
      ASSERT_EQ(BitAt(right, kH - 1 - y, x), Px(x, y));
      ASSERT_EQ(BitAt(left, y, kW - 1 - x), Px(x, y));
    }
  ASSERT_EQ(page_.AddMargin(), 1);
  // The margin is 40 white pixels on every side, so 45 x 30 becomes 125 x 110.
  ASSERT_EQ(page_.GetSize(), std::make_pair(kW + 80, kH + 80));
  for (int y = 0; y < kH + 80; ++y)
    for (int x = 0; x < kW + 80; ++x) {
      const bool inside = x >= 40 && x < 40 + kW && y >= 40 && y < 40 + kH;
      ASSERT_EQ(BitAt(page_, x, y), inside && Px(x - 40, y - 40));
    }
}

TEST_F(PageOpsTest, WhitenEraseAndDensities) {
  CPageImage black;
  black.AttachBits(MakeBits(64, 40, [](int, int) { return true; }), 64, 40);
  // Both corners are inclusive: (20,30) is cleared while (21,30) stays black.
  black.WhitenRect(20, 30, 10, 5);  // corners in any order
  EXPECT_FALSE(BitAt(black, 10, 5));
  EXPECT_FALSE(BitAt(black, 20, 30));
  EXPECT_TRUE(BitAt(black, 21, 30));
  black.EraseLine(30, 20, 60, 20, 4);
  EXPECT_FALSE(BitAt(black, 45, 20));
  EXPECT_FALSE(BitAt(black, 45, 22));
  EXPECT_TRUE(BitAt(black, 45, 23));
  // Corners off the image are clipped, and the part inside is still whitened out to column 63.
  black.WhitenRect(-10, -10, 200, 3);  // clipped
  EXPECT_FALSE(BitAt(black, 63, 3));

  // Row 0: 12 black pixels in two bytes (x 0..7 and 8..11); column 0: rows 0..11 black in two bands.
  CPageImage d;
  d.AttachBits(MakeBits(16, 16, [](int x, int y) { return (y == 0 && x < 12) || (x == 0 && y < 12); }), 16,
               16);
  std::vector<int> rows(16), cols(16);
  d.RowDensity(0, 0, 15, 15, rows.data());
  d.ColumnDensity(0, 0, 15, 15, cols.data());
  // The expected values are count*3/2 divided by the bytes holding black. Row 0 gives 12*3/2/2 = 9
  // and row 5 gives 1. Column 0 gives 12 rows over two bands = 6.
  EXPECT_EQ(rows[0], 12 * 3 / 2 / 2);
  EXPECT_EQ(rows[5], 1 * 3 / 2 / 1);
  EXPECT_EQ(rows[13], 0);
  EXPECT_EQ(cols[0], 12 / 2);
  EXPECT_EQ(cols[5], 1);
}

TEST_F(PageOpsTest, ColourPagesTurnAndWhitenTheirSource) {
  DibImage* image = testing::MakeRandom(kDibTypeRgb24, 30, 20, 4, kDibMemMoveable);
  CPageImage page;
  // LoadDIB signals success with 0, unlike the other calls here, which return 1.
  ASSERT_EQ(page.LoadDIB(DibDetachHandle(image)), 0);
  ASSERT_EQ(page.TurnQuarterRight(), 1);
  EXPECT_EQ(page.GetSize(), std::make_pair(20, 30));
  std::vector<uint8_t> crop = page.CropColorDIB(0, 0, 19, 29);
  // The turn also reaches the colour source, whose crop is now 20 wide.
  EXPECT_EQ(reinterpret_cast<DibInfoHeader*>(crop.data())->biWidth, 20);
  page.WhitenRect(0, 0, 19, 29);
  crop = page.CropColorDIB(0, 0, 19, 29);
  // Byte 40 follows the 40-byte info header; a 24-bit DIB has no palette there, so it is the first
  // pixel's first channel, now white.
  EXPECT_EQ(crop[40], 255);
  EXPECT_FALSE(BitAt(page, 3, 3));
}

TEST_F(PageOpsTest, DumpBitsWritesATiffToTheTempFolder) {
  testing::TempDir dir;
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(page_.DumpBits(), 1);
  // The old TMPDIR, or its absence, is restored so that later tests see the environment unchanged.
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(std::filesystem::exists(dir.File("erzhi.tif")));
}

}  // namespace
}  // namespace kvsdk
