// Deskew: the run table, where the shears put a pixel, lines and text pages levelled (measured with
// Leptonica), and the colour path.
#include <leptonica/allheaders.h>

#include <cmath>

#include "DibTestUtil.h"
#include "images/CPageImage.h"
#include "images/DibUtil.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::MakeBits;

using DeskewTest = DibTest;

// The first run is 51 and the rest are whole runs of 100 until the remainder: 3508 - 51 = 3457 =
// 34 × 100 + 57, and a closing 0 ends the table; for any arguments the runs must add up to the
// length, as the 7, 2, 50 case checks.
TEST_F(DeskewTest, RunTableStartsAtTheMidpoint) {
  std::vector<uint32_t> expect = {51};
  expect.insert(expect.end(), 34, 100);
  expect.insert(expect.end(), {57, 0});
  EXPECT_EQ(CPageImage::BuildRunTable(100, 1, 3508), expect);
  const std::vector<uint32_t> runs = CPageImage::BuildRunTable(7, 2, 50);
  uint32_t sum = 0;
  for (uint32_t r : runs) sum += r;
  EXPECT_EQ(sum, 50u);
  EXPECT_EQ(runs.back(), 0u);
}

// The 1-bit page's working image after Deskew(a, b) over the whole page.
std::vector<uint8_t> Deskewed(CPageImage& page, int a, int b, bool* ok = nullptr) {
  // Runs Deskew over the full page into a fresh block of RowBytes × height, copies that block out
  // and frees it; the bytes come back even when Deskew fails, and ok, when given, receives its
  // result.
  const auto [w, h] = page.GetSize();
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, size_t(page.RowBytes()) * h);
  const bool done = page.Deskew(a, b, 0, 0, w, h, out);
  if (ok != nullptr) *ok = done;
  auto* p = static_cast<uint8_t*>(win::GlobalLock(out));
  std::vector<uint8_t> bytes(p, p + size_t(page.RowBytes()) * h);
  win::GlobalUnlock(out);
  win::GlobalFree(out);
  return bytes;
}

// Rows are RowBytes apart and bits run most significant first, so x = 10 reads bit 5 of byte 1 in
// row y.
bool Black(const std::vector<uint8_t>& bytes, int rowBytes, int x, int y) {
  return (bytes[size_t(rowBytes) * y + x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(DeskewTest, APixelLandsWhereTheShearsPutIt) {
  const int w = 400, h = 300;
  // Run boundaries of a = 100, b = 1: S1 = 51, then every 100.
  auto colShift = [](int x) {
    int k = 0;
    for (int s = 51; s <= x; s += 100) k += (s == x && x % 8 == 0) ? 0 : 1;
    return k;
  };
  auto rowShift = [](int y) {
    // Starts at 1 and adds one per boundary strictly below y.
    int k = 1;
    for (int s = 51; s < y; s += 100) ++k;
    return k;
  };
  // The sign of a picks the turning direction, so each traced shift takes that sign too.
  for (int direction : {1, -1}) {
    for (auto [x, y] : {std::pair{10, 10}, {60, 40}, {155, 120}, {390, 200}, {251, 260}}) {
      CPageImage page;
      page.AttachBits(MakeBits(w, h, [&](int px, int py) { return px == x && py == y; }), w, h);
      const std::vector<uint8_t> out = Deskewed(page, 100 * direction, 1);
      // Example, direction 1, pixel (155, 120): boundaries 51 and 151 give colShift 2, so y1 =
      // 122; only 51 lies below 122, so rowShift is 2 and x1 = 153.
      const int y1 = y + direction * colShift(x);
      const int x1 = x - direction * rowShift(y1);
      int count = 0;
      for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) count += Black(out, page.RowBytes(), px, py);
      // Landings in the bottom ten rows or beyond either side are not checked; every other pixel
      // must survive as exactly one black pixel at the traced spot.
      if (y1 > h - 10 || x1 < 0 || x1 >= w) continue;
      EXPECT_EQ(count, 1) << x << "," << y << " direction " << direction;
      EXPECT_TRUE(Black(out, page.RowBytes(), x1, y1)) << x << "," << y << " -> " << x1 << "," << y1;
    }
  }
}

// The line drops from y = 300 at x = 100 to y = 300 - 799 × 2 / 100 = 285 at x = 899 in integer
// steps; after Deskew(100, 2) all its black pixels must lie within two adjacent rows.
TEST_F(DeskewTest, ALineRisingTwoPerHundredComesOutLevel) {
  const int w = 1000, h = 400;
  CPageImage page;
  page.AttachBits(
      MakeBits(w, h, [](int x, int y) { return x >= 100 && x < 900 && y == 300 - (x - 100) * 2 / 100; }), w,
      h);
  const std::vector<uint8_t> out = Deskewed(page, 100, 2);
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Black(out, page.RowBytes(), x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, 0);
  EXPECT_LE(bottom - top, 1);
  EXPECT_TRUE(testing::PaddingClear(page));
}

// Every pixel starts black, so any white pixel in a result was put there by Deskew.
TEST_F(DeskewTest, RefusalsAndTheBottomBand) {
  const int w = 64, h = 64;
  CPageImage page;
  page.AttachBits(MakeBits(w, h, [](int, int) { return true; }), w, h);
  bool ok = true;
  Deskewed(page, 40, 10, &ok);  // steeper than 1 in 5
  EXPECT_FALSE(ok);
  Deskewed(page, 50, -1, &ok);
  EXPECT_FALSE(ok);
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, 8);
  EXPECT_TRUE(page.Deskew(0, 3, 0, 0, w, h, out));     // a = 0: nothing to do
  EXPECT_FALSE(page.Deskew(100, 1, 0, 0, w, h, out));  // out too small
  win::GlobalFree(out);
  const std::vector<uint8_t> bytes = Deskewed(page, 100, 1, &ok);
  EXPECT_TRUE(ok);
  // After a valid shear the bottom 8 rows at x = 20 come out white while the row just above them
  // stays black.
  for (int y = h - 8; y < h; ++y) EXPECT_FALSE(Black(bytes, page.RowBytes(), 20, y)) << y;
  EXPECT_TRUE(Black(bytes, page.RowBytes(), 20, h - 9));
}

// The colour path writes a whole new, larger DIB into the output block instead of a working image
// of the page's own size.
TEST_F(DeskewTest, ColourPageGrowsWithWhiteCorners) {
  const int w = 300, h = 200;
  DibImage* image = DibCreate(kDibTypeRgb24, w, h, nullptr, 0, 11811, 11811, kDibMemMoveable);
  CPageImage page;
  ASSERT_EQ(page.LoadDIB(DibDetachHandle(image)), 0);  // all black
  win::HGLOBAL fixed = win::GlobalAlloc(win::GPTR, 16);
  EXPECT_FALSE(page.Deskew(100, 2, 0, 0, w, h, fixed));  // a fixed block cannot be resized in place
  win::GlobalFree(fixed);
  // A moveable block of only 16 bytes is accepted and grown to hold the new DIB.
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, 16);
  ASSERT_TRUE(page.Deskew(100, 2, 0, 0, w, h, out));
  DibInfoHeader* hd = nullptr;
  uint8_t* bits = nullptr;
  ASSERT_EQ(LockDIBBits(out, &hd, &bits), 1);
  // With slope 2/100 the box grows: width 0.9998 × 300 + 0.0200 × 200 ≈ 303.94, rounded to 304;
  // height 0.0200 × 300 + 0.9998 × 200 ≈ 205.96, rounded to 206.
  const double s = std::sin(std::atan(0.02)), c = std::cos(std::atan(0.02));
  EXPECT_EQ(hd->biWidth, int(c * w + s * h + 0.5));
  EXPECT_EQ(hd->biHeight, int(s * w + c * h + 0.5));
  // The first stored byte is a corner of the enlarged box, outside the turned page, so white; the
  // centre pixel still falls inside the black page.
  EXPECT_EQ(bits[0], 255);
  // Rows are padded to 4 bytes; 304 × 3 = 912 already is a multiple of 4.
  const size_t stride = (size_t(hd->biWidth) * 3 + 3) / 4 * 4;
  EXPECT_EQ(bits[stride * (hd->biHeight / 2) + 3 * (hd->biWidth / 2)], 0);
  win::GlobalUnlock(out);
  win::GlobalFree(out);
}

// The skew Leptonica finds in a page's working image, in degrees.
float MeasuredSkew(const CPageImage& page) {
  const auto [w, h] = page.GetSize();
  PIX* pix = pixCreate(w, h, 1);
  const std::vector<uint8_t> bytes = testing::WorkingBytes(page);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Black(bytes, page.RowBytes(), x, y)) pixSetPixel(pix, x, y, 1);
  float angle = 99, confidence = 0;
  pixFindSkew(pix, &angle, &confidence);
  pixDestroy(&pix);
  return angle;
}

TEST_F(DeskewTest, SkewedTextPagesComeOutStraight) {
  setMsgSeverity(L_SEVERITY_NONE);
  imaging::Image text;
  ASSERT_TRUE(text.Create(1200, 1600, 8));
  text.SetGreyPalette();
  text.Clear(255);
  // 26 lines of 32-point text, tops 100, 155, ..., 1475, on a white 1200 × 1600 grey page.
  const std::string line = "Skewed pages of text are levelled by two shears of the page";
  for (int top = 100; top < 1500; top += 55)
    ASSERT_TRUE(text.DrawText(80, top, line, 32, false, imaging::MakeRgb(0, 0, 0)));
  std::vector<uint8_t> packed(text.PackedDibSize());
  ASSERT_TRUE(text.WritePackedDib(packed));
  for (double degrees : {1.0, 3.0, 7.0}) {
    // Each angle starts from a fresh copy of the packed DIB, because RotateColorDIB turns the
    // block it is given.
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, packed.size());
    std::memcpy(win::GlobalLock(block), packed.data(), packed.size());
    win::GlobalUnlock(block);
    // Turned clockwise on screen: the lines fall to the right, and a < 0 turns them back.
    const double theta = degrees * M_PI / 180;
    ASSERT_EQ(RotateColorDIB(block, theta), kRotateDone);
    CPageImage page;
    ASSERT_EQ(page.LoadDIB(block), 0);
    // Leptonica's sweep reaches 7 degrees; the skew it finds before is checked below that.
    if (degrees < 7) {
      EXPECT_NEAR(std::fabs(MeasuredSkew(page)), degrees, 0.1);
    }
    const auto [w, h] = page.GetSize();
    // The slope is b / |a|: 1, 3 and 7 degrees give b = 175, 524 and 1228, all far flatter than
    // the refused 10 in 40.
    const int a = -10000, b = int(std::lround(10000 * std::tan(theta)));

    // The 1-bit path: the binarised page as a 1-bit page of its own.
    win::HGLOBAL bits = win::GlobalAlloc(win::GHND, size_t(page.RowBytes()) * h);
    const std::vector<uint8_t> bytes = testing::WorkingBytes(page);
    std::memcpy(win::GlobalLock(bits), bytes.data(), bytes.size());
    win::GlobalUnlock(bits);
    CPageImage mono;
    mono.AttachBits(bits, w, h);
    win::HGLOBAL out = win::GlobalAlloc(win::GHND, size_t(page.RowBytes()) * h);
    ASSERT_TRUE(mono.Deskew(a, b, 0, 0, w, h, out));
    CPageImage levelled;
    levelled.AttachBits(out, w, h);
    EXPECT_LE(std::fabs(MeasuredSkew(levelled)), 0.1) << degrees << " degrees, 1-bit";

    // The grey path: the source turned back, reloaded and binarised.
    win::HGLOBAL turned = win::GlobalAlloc(win::GHND, 16);
    ASSERT_TRUE(page.Deskew(a, b, 0, 0, w, h, turned));
    CPageImage reloaded;
    ASSERT_EQ(reloaded.LoadDIB(turned), 0);
    EXPECT_LE(std::fabs(MeasuredSkew(reloaded)), 0.1) << degrees << " degrees, grey";
  }
}

}  // namespace
}  // namespace kvsdk
