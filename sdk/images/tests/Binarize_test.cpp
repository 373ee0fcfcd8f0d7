// Binarisation: the Otsu variants against a reference written from their definitions, and grey and
// colour pages through every binariser.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "images/CPageImage.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::PaddingClear;
using testing::RefSet;

using BinarizeTest = DibTest;

// Between-class variance of the split at t over bins lo..hi (lower lo..t, upper t+1..hi).
double Variance(const uint32_t* h, int lo, int t, int hi) {
  double w0 = 0, s0 = 0, w1 = 0, s1 = 0;
  for (int v = lo; v <= t; ++v) w0 += h[v], s0 += double(h[v]) * v;
  for (int v = t + 1; v <= hi; ++v) w1 += h[v], s1 += double(h[v]) * v;
  double m0 = w0 ? s0 / w0 : 0, m1 = w1 ? s1 / w1 : 0;
  return std::max(0.0, w0 * w1 * (m0 - m1) * (m0 - m1));
}

// The clipped Otsu threshold exactly as described: ends clipped by half a per cent, bin `high` in neither
// class.
int ReferenceClippedOtsu(const uint32_t* h) {
  uint64_t total = 0;
  for (int v = 0; v < 256; ++v) total += h[v];
  const uint64_t limit = total / 200;
  uint64_t acc = 1;
  int v = 0;
  while (true) {
    acc += h[v];
    if (acc > limit || v == 255) break;
    ++v;
  }
  int low = v > 0 && h[v] > limit ? v - 1 : v;
  acc = 1;
  v = 255;
  while (true) {
    acc += h[v];
    if (acc > limit || v == 0) break;
    --v;
  }
  int high = v < 255 && h[v] > limit ? v + 1 : v;
  if (low >= high) return low;
  // The upper class ends before `high`, except that a full bin 255 is kept.
  const int upperEnd = high == 255 && h[255] > limit ? 255 : high - 1;
  int best = low;
  double bestVar = Variance(h, low, low, upperEnd);
  for (int t = low + 1; t < high; ++t) {
    double var = Variance(h, low, t, upperEnd);
    if (var > bestVar) bestVar = var, best = t;
  }
  return best;
}

int ReferenceGreyOtsu(const uint32_t* h) {
  int best = 0;
  double bestVar = Variance(h, 0, 0, 255);
  for (int t = 1; t < 256; ++t) {
    double var = Variance(h, 0, t, 255);
    if (var > bestVar) bestVar = var, best = t;
  }
  return best;
}

TEST_F(BinarizeTest, ClippedOtsuMatchesItsDefinition) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    uint32_t h[256] = {};
    const int shape = round % 4;
    for (int v = 0; v < 256; ++v) {
      if (shape == 0) h[v] = rng() % 50;
      if (shape == 1) h[v] = (v < 60 || v > 180) ? rng() % 1000 : rng() % 3;
      if (shape == 2) h[v] = rng() % 9 == 0 ? rng() % 5000 : 0;
      if (shape == 3) h[v] = v == int(rng() % 256) ? 100000 : rng() % 2;
      if (round % 8 == 1 && v == 255) h[v] = 50000;  // white paper
    }
    ASSERT_EQ(CPageImage::ClippedOtsu(h), ReferenceClippedOtsu(h)) << "round " << round;
  }
  uint32_t empty[256] = {};
  EXPECT_EQ(CPageImage::ClippedOtsu(empty), ReferenceClippedOtsu(empty));
}

// A page loaded from an 8-bit grey or 24-bit DIB whose pixel (x, y) is value(x, y).
template <typename Fn>
void LoadPage(CPageImage& page, uint32_t type, int w, int h, Fn value) {
  DibImage* image = DibCreate(type, w, h, nullptr, 0, 11811, 11811, kDibMemMoveable);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) RefSet(image, x, y, value(x, y));
  ASSERT_EQ(page.LoadDIB(DibDetachHandle(image)), 0);
}

TEST_F(BinarizeTest, GreyPagesAgainstTheReferenceThreshold) {
  std::mt19937 rng(5);
  const int w = 101, h = 37;
  std::vector<uint8_t> values(w * h);
  for (auto& v : values) v = uint8_t(rng() % 7 == 0 ? 20 + rng() % 60 : 150 + rng() % 100);
  CPageImage page;
  LoadPage(page, kDibTypeGray8, w, h, [&](int x, int y) { return values[y * w + x]; });
  uint32_t hist[256] = {};
  for (uint8_t v : values) ++hist[v];
  const int t = ReferenceGreyOtsu(hist);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(BitAt(page, x, y), values[y * w + x] <= t);
  EXPECT_TRUE(PaddingClear(page));

  // A rectangle gets its own threshold; whole bytes are written, pixels beyond the width stay white.
  ASSERT_EQ(page.BinarizeGreyRect(90, 3, 100, 10), 1);
  uint32_t rh[256] = {};
  for (int y = 3; y <= 10; ++y)
    for (int x = 90; x <= 100; ++x) ++rh[values[y * w + x]];
  const int rt = ReferenceGreyOtsu(rh);
  for (int y = 3; y <= 10; ++y)
    for (int x = 88; x < w; ++x) ASSERT_EQ(BitAt(page, x, y), values[y * w + x] <= rt);
  EXPECT_TRUE(PaddingClear(page));
}

TEST_F(BinarizeTest, GreyEdgeCases) {
  // Ink 30 on 5 %, paper 220: threshold 30, ink black.
  CPageImage two;
  LoadPage(two, kDibTypeGray8, 100, 20, [](int x, int) { return x < 5 ? 30 : 220; });
  EXPECT_TRUE(BitAt(two, 4, 3));
  EXPECT_FALSE(BitAt(two, 5, 3));
  // A uniform page comes out white.
  CPageImage flat;
  LoadPage(flat, kDibTypeGray8, 30, 10, [](int, int) { return 200; });
  for (int x = 0; x < 30; ++x) EXPECT_FALSE(BitAt(flat, x, 5));
  EXPECT_EQ(flat.BinarizeGreyRect(40, 40, 50, 50), 0);  // nothing of it on the page
}

uint32_t Bgr(uint8_t r, uint8_t g, uint8_t b) { return b | g << 8 | r << 16; }

TEST_F(BinarizeTest, TwoColourPagesThroughBothColourBinarisers) {
  struct Case {
    const char* what;
    uint32_t ink, paper;
    int inkShare;  // pixels in 100 that are ink
    bool qualified;
  } cases[] = {
      {"dark grey text", Bgr(40, 40, 40), Bgr(200, 200, 200), 5, true},
      {"light text on dark ground", Bgr(200, 200, 200), Bgr(40, 40, 40), 10, true},
      {"black text of value 0", Bgr(0, 0, 0), Bgr(255, 255, 255), 8, true},
      {"dark text on pure white", Bgr(10, 20, 30), Bgr(255, 255, 255), 15, true},
      {"only blue separates", Bgr(200, 200, 0), Bgr(200, 200, 255), 10, true},
      {"half and half", Bgr(0, 0, 0), Bgr(255, 255, 255), 50, false},
  };
  const int w = 101, h = 40;
  for (const Case& c : cases) {
    auto isInk = [&](int x, int y) { return (x + 7 * y) % 100 < c.inkShare; };
    CPageImage page;
    LoadPage(page, kDibTypeRgb24, w, h, [&](int x, int y) { return isInk(x, y) ? c.ink : c.paper; });
    const bool minorityIsInk = c.inkShare < 50;
    // The whole page (binarised on load).
    EXPECT_EQ(page.BinarizeColor(), c.qualified ? 1 : 0) << c.what;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (minorityIsInk) {
          ASSERT_EQ(BitAt(page, x, y), isInk(x, y)) << c.what << " page " << x << "," << y;
        }
    EXPECT_TRUE(PaddingClear(page)) << c.what;
    // A rectangle, on a cleared page.
    std::vector<uint8_t> zero(size_t(page.RowBytes()) * h, 0);
    WriteGlobalBytes(page.GetBitsHandle(), 0, zero.data(), int(zero.size()));
    page.BinarizeColorRect(10, 5, 60, 30);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= 10 && x <= 60 && y >= 5 && y <= 30;
        if (!inside) {
          ASSERT_FALSE(BitAt(page, x, y)) << c.what;
        } else if (minorityIsInk) {
          ASSERT_EQ(BitAt(page, x, y), isInk(x, y)) << c.what << " rect " << x << "," << y;
        }
      }
    }
  }
}

// A line of bold print as a page's layout boxes it, tight around its ink, on a colour page: its own
// rectangle keeps the print dark on light paper. Bold CJK print fills about half its box (more than half
// in Noto Sans CJK Bold), and the rectangle was taken for light print on a dark ground: the recogniser then
// read a heading white on black and lost its first characters. Light print on a dark banner still turns.
TEST_F(BinarizeTest, BoldLinesKeepTheirDarkPrintAndBannersTurn) {
  constexpr char kSansBold[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  constexpr char kSerifBold[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
  constexpr int kJapanese = 0, kSimplified = 2, kTraditional = 3;
  struct Case {
    const char* line;
    const char* font;
    int face;
    int pixels;   // the type's size: 14 to 36 pt at 150 to 300 dpi
    bool banner;  // light print on a dark ground around it
  } cases[] = {
      {"圖書館使用說明", kSansBold, kTraditional, 69, false},
      {"圖書館使用說明", kSansBold, kTraditional, 42, false},
      {"图书馆使用说明", kSansBold, kSimplified, 96, false},
      {"地方歷史", kSansBold, kTraditional, 58, false},
      {"圖書館使用說明", kSerifBold, kTraditional, 71, false},
      {"東京都庁舎", kSansBold, kJapanese, 75, false},
      {"圖書館使用說明", kSansBold, kTraditional, 69, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.pixels) + (c.banner ? " on a banner" : ""));
    const int w = c.pixels * 10, h = c.pixels * 3;
    const uint8_t print = c.banner ? 250 : 10, ground = c.banner ? 20 : 250;
    imaging::Image drawn;
    ASSERT_TRUE(drawn.Create(w, h, 8));
    drawn.Clear(255);
    if (c.banner) {
      for (int y = c.pixels / 2; y < h - c.pixels / 2; ++y)
        for (int x = c.pixels / 2; x < w - c.pixels / 2; ++x)
          drawn.SetPixelColor(x, y, imaging::MakeRgb(ground, ground, ground));
    }
    ASSERT_TRUE(drawn.DrawTextWithFont(c.pixels, h - 1 - c.pixels, c.line, c.pixels, c.font, c.face, false,
                                       imaging::MakeRgb(print, print, print)));
    auto value = [&](int x, int y) { return drawn.GetPixelColor(x, h - 1 - y).red; };
    // The rectangle: the print's box, or the banner's.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (value(x, y) < 128) {
          left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
          bottom = std::max(bottom, y);
        }
      }
    }
    ASSERT_LT(left, right);
    CPageImage page;
    LoadPage(page, kDibTypeRgb24, w, h, [&](int x, int y) {
      const uint8_t v = value(x, y);
      return Bgr(v, v, v);
    });
    std::vector<uint8_t> zero(size_t(page.RowBytes()) * h, 0);
    WriteGlobalBytes(page.GetBitsHandle(), 0, zero.data(), int(zero.size()));
    page.BinarizeColorRect(left, top, right, bottom);
    // The print is black and its paper (or ground) white, wherever they are plainly one or the other.
    int wrong = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const int v = value(x, y);
        const bool isPrint = std::abs(v - print) < 40, isGround = std::abs(v - ground) < 40;
        if ((isPrint && !BitAt(page, x, y)) || (isGround && BitAt(page, x, y))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(BinarizeTest, SmallRectanglesAreLeftAlone) {
  CPageImage page;
  LoadPage(page, kDibTypeRgb24, 300, 300, [](int x, int y) { return (x * y) % 10 == 0 ? 0u : 0xFFFFFFu; });
  std::vector<uint8_t> zero(size_t(page.RowBytes()) * 300, 0);
  WriteGlobalBytes(page.GetBitsHandle(), 0, zero.data(), int(zero.size()));
  page.BinarizeColorRect(0, 0, 9, 199);  // 10 x 200: nothing
  for (int y = 0; y < 200; ++y) ASSERT_FALSE(BitAt(page, 0, y));
  page.BinarizeColorRect(0, 0, 10, 10);  // 11 x 11
  EXPECT_TRUE(BitAt(page, 0, 0));
  // A 1-bit page is never binarised.
  CPageImage mono;
  mono.AttachBits(testing::MakeBits(16, 16, [](int x, int) { return x == 3; }), 16, 16);
  EXPECT_EQ(mono.BinarizeRect(0, 0, 15, 15), 1);
  EXPECT_TRUE(BitAt(mono, 3, 3));
}

}  // namespace
}  // namespace kvsdk
