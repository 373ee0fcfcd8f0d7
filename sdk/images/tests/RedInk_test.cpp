// Red-ink detection: the mask's pixel rule, the morphology against naive references, and a page with black
// text, a red ring seal and red strokes (the seal found and dropped, the text unchanged, Tesseract reading
// the same text as without the seal).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "DibTestUtil.h"
#include "images/CPageImage.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::RefSet;
using testing::TempDir;
using testing::WorkingBytes;

using RedInkTest = DibTest;

// A page loaded from a 24-bit image of the kit.
void LoadKitImage(CPageImage& page, const imaging::Image& image, int32_t ppm) {
  std::vector<uint8_t> packed(image.PackedDibSize());
  ASSERT_TRUE(image.WritePackedDib(packed));
  reinterpret_cast<DibInfoHeader*>(packed.data())->biXPelsPerMeter = ppm;
  reinterpret_cast<DibInfoHeader*>(packed.data())->biYPelsPerMeter = ppm;
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, packed.size());
  std::memcpy(win::GlobalLock(block), packed.data(), packed.size());
  win::GlobalUnlock(block);
  ASSERT_EQ(page.LoadDIB(block), 0);
}

TEST_F(RedInkTest, MaskPixelRule) {
  // On white paper both thresholds fall back (64 for the difference, 144 for red): a pixel is red when
  // red exceeds the larger of green and blue by more than 64.
  struct Case {
    uint8_t r, g, b;
    bool red;
  } cases[] = {{255, 160, 40, true}, {255, 0, 255, false},   {200, 100, 100, true}, {120, 50, 50, true},
               {100, 60, 60, false}, {255, 200, 200, false}, {0, 0, 0, false},      {255, 190, 0, true}};
  imaging::Image image;
  image.Create(200, 200, 24);
  image.Clear(255);
  for (size_t i = 0; i < std::size(cases); ++i)
    image.SetPixelColor(int(10 + 10 * i), 100, imaging::MakeRgb(cases[i].r, cases[i].g, cases[i].b));
  CPageImage page;
  LoadKitImage(page, image, 11811);
  win::HGLOBAL mask = nullptr;
  ASSERT_EQ(page.BuildRedMask(page.GetSourceDib(), &mask), 1);
  CPageImage maskPage;
  maskPage.AttachBits(mask, 200, 200);
  // The kit's rows count from the bottom: its row 100 is page row 99.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(BitAt(maskPage, int(10 + 10 * i), 99), cases[i].red)
        << int(cases[i].r) << "," << int(cases[i].g);
  EXPECT_TRUE(testing::PaddingClear(maskPage));
  CPageImage grey;
  ASSERT_EQ(grey.LoadDIB(DibDetachHandle(DibCreate(kDibTypeGray8, 8, 8, nullptr, 0, 0, 0, kDibMemMoveable))),
            0);
  win::HGLOBAL none = nullptr;
  EXPECT_EQ(grey.BuildRedMask(grey.GetSourceDib(), &none), 0);
  EXPECT_EQ(none, nullptr);
}

bool Px(const std::vector<uint8_t>& img, int w, int h, int x, int y, bool outside) {
  if (x < 0 || x >= w || y < 0 || y >= h) return outside;
  return (img[size_t((w + 7) / 8) * y + x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(RedInkTest, DilateAndErodeAgainstNaiveReferences) {
  std::mt19937 rng(9);
  for (int round = 0; round < 30; ++round) {
    const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 20), rowBytes = (w + 7) / 8;
    std::vector<uint8_t> src(size_t(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rng() % (round % 2 ? 4 : 2) != 0) src[size_t(rowBytes) * y + x / 8] |= uint8_t(0x80 >> (x % 8));
    std::vector<uint8_t> dilated(src.size(), 0xAA), eroded(src.size(), 0xAA);
    CPageImage::Dilate3x3(dilated.data(), src.data(), w, h);
    CPageImage::Erode3x3(eroded.data(), src.data(), w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < rowBytes * 8; ++x) {
        bool any = false, all = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // Left and right of the row count as set for erosion; above and below there is no output.
            any = any || Px(src, w, h, x + dx, y + dy, false);
            all = all && Px(src, w, h, x + dx, y + dy, x + dx < 0 || x + dx >= w);
          }
        const bool edgeRow = y == 0 || y == h - 1, pad = x >= w;
        ASSERT_EQ(Px(dilated, rowBytes * 8, h, x, y, false), !edgeRow && !pad && any) << w << "x" << h;
        ASSERT_EQ(Px(eroded, rowBytes * 8, h, x, y, false), !edgeRow && !pad && all) << w << "x" << h;
      }
    }
  }
}

// A 300 dpi page (11812 pixels per metre) of black text, with red strokes and, when asked, a red ring seal
// of 1.5 inches in its lower half. Returns the seal's box (top-down page pixels).
PageRect MakeSealPage(imaging::Image& page, bool seal) {
  const int w = 1700, h = 2200;
  page.Create(w, h, 24);
  page.Clear(255);
  const char* lines[] = {"Seals and stamps are common", "on Chinese and Japanese papers",
                         "The text must stay as it is", "when the red ink is taken out"};
  // The kit counts rows from the bottom: a line whose top is page row Y is drawn at h - 1 - Y.
  for (int i = 0; i < 4; ++i)
    page.DrawText(150, h - 1 - (200 + 110 * i), lines[i], 60, false, imaging::MakeRgb(0, 0, 0));
  // Red strokes: a short red word, well below an inch.
  page.DrawText(150, h - 1 - 750, "red", 50, true, imaging::MakeRgb(210, 20, 30));
  const int cx = 1100, cy = 1600, outer = 225, inner = 200;
  if (seal) {
    for (int y = cy - outer; y <= cy + outer; ++y) {
      for (int x = cx - outer; x <= cx + outer; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        // The kit's rows count from the bottom.
        if (d <= outer && d >= inner) page.SetPixelColor(x, h - 1 - y, imaging::MakeRgb(220, 35, 40));
      }
    }
    page.DrawText(cx - 120, h - 1 - (cy - 45), "SEAL", 90, true, imaging::MakeRgb(220, 35, 40));
  }
  return {cx - outer, cy - outer, cx + outer, cy + outer};
}

std::string Recognise(const CPageImage& page, const TempDir& dir, const std::string& name) {
  const auto [w, h] = page.GetSize();
  const std::string pbm = dir.File(name + ".pbm");
  std::ofstream out(pbm, std::ios::binary);
  out << "P4\n" << w << " " << h << "\n";
  const std::vector<uint8_t> bytes = WorkingBytes(page);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  const std::string txt = dir.File(name);
  const std::string command =
      "OMP_THREAD_LIMIT=1 tesseract '" + pbm + "' '" + txt + "' --psm 6 -l eng >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "(tesseract failed)";
  std::ifstream in(txt + ".txt");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(RedInkTest, SealIsFoundAndDroppedAndTheTextStays) {
  imaging::Image sealed, plain;
  const PageRect seal = MakeSealPage(sealed, true);
  MakeSealPage(plain, false);
  CPageImage a, b;
  LoadKitImage(a, sealed, 11812);
  LoadKitImage(b, plain, 11812);
  PageRect found{-1, -1, -1, -1}, none{-1, -1, -1, -1};
  ASSERT_EQ(a.BinarizeFindRedInk(&found), 1);
  ASSERT_EQ(b.BinarizeFindRedInk(&none), 1);
  EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
  // The widening reaches whole bytes and three rows up, two down.
  EXPECT_NEAR(found.left, seal.left, 8);
  EXPECT_NEAR(found.right, seal.right, 8);
  EXPECT_NEAR(found.top, seal.top, 4);
  EXPECT_NEAR(found.bottom, seal.bottom, 4);
  // The seal is white in the working image; everything else is as on the page without it.
  const std::vector<uint8_t> withSeal = WorkingBytes(a), without = WorkingBytes(b);
  const auto [w, h] = a.GetSize();
  int sealBlack = 0, differ = 0, strokes = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inSeal = x >= seal.left && x <= seal.right && y >= seal.top && y <= seal.bottom;
      const bool pa = BitAt(a, x, y), pb = BitAt(b, x, y);
      if (inSeal) sealBlack += pa;
      if (!inSeal) differ += pa != pb;
      if (y > 740 && y < 820) strokes += pb;
    }
  }
  EXPECT_EQ(sealBlack, 0);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(strokes, 200);  // the red word came back as ink
  TempDir dir;
  const std::string textA = Recognise(a, dir, "sealed"), textB = Recognise(b, dir, "plain");
  EXPECT_NE(textB.find("Seals and stamps"), std::string::npos) << textB;
  EXPECT_EQ(textA, textB);
}

TEST_F(RedInkTest, ResolutionRuleAndSmallSeals) {
  EXPECT_EQ(CPageImage::RedInkDpi(2834), 300);
  EXPECT_EQ(CPageImage::RedInkDpi(11811), 299);
  EXPECT_EQ(CPageImage::RedInkDpi(11812), 300);
  EXPECT_EQ(CPageImage::RedInkDpi(23622), 599);
  // A resolution beyond any scanner's (a damaged header) is held at 9600 dpi.
  EXPECT_EQ(CPageImage::RedInkDpi(1000000), 9600);
  EXPECT_EQ(CPageImage::RedInkDpi(INT32_MAX), 9600);
  // A red ring 0.8 inches wide is no seal: no rectangle, and its strokes come back as ink.
  imaging::Image image;
  image.Create(800, 1000, 24);
  image.Clear(255);
  for (int y = 600; y < 840; ++y)
    for (int x = 300; x < 540; ++x) {
      const double d = std::hypot(x - 420, y - 720);
      if (d <= 120 && d >= 105) image.SetPixelColor(x, 999 - y, imaging::MakeRgb(220, 35, 40));
    }
  CPageImage page;
  LoadKitImage(page, image, 11812);
  PageRect found{};
  ASSERT_EQ(page.FindRedInk(&found), 1);
  EXPECT_EQ(found.left | found.right, 0);
  EXPECT_TRUE(BitAt(page, 420, 600 + 5));
}

TEST_F(RedInkTest, IsolateRedInkKeepsTheSealOnWhite) {
  imaging::Image sealed;
  const PageRect seal = MakeSealPage(sealed, true);
  CPageImage page;
  LoadKitImage(page, sealed, 11812);
  std::vector<uint8_t> crop =
      page.CropColorDIB(seal.left - 10, seal.top - 10, seal.right + 10, seal.bottom + 10);
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, crop.size());
  std::memcpy(win::GlobalLock(block), crop.data(), crop.size());
  win::GlobalUnlock(block);
  ASSERT_EQ(page.IsolateRedInk(block), 1);
  DibImage* out = DibAttachHandle(block);
  ASSERT_NE(out, nullptr);
  const uint32_t cw = DibWidth(out);
  const uint32_t corner = testing::RefGet(out, 2, 2);
  EXPECT_EQ(corner, 0xFFFFFFu);
  // A point on the ring (10 + 12 pixels in from the left, at the middle row) keeps its red.
  const uint32_t ring = testing::RefGet(out, 10 + 12, DibHeight(out) / 2);
  EXPECT_GT((ring >> 16) & 255, 180u);
  EXPECT_LT(ring & 255, 90u);
  EXPECT_GT(cw, 400u);
  DibFree(out);
}

}  // namespace
}  // namespace kvsdk
