// The kit's operations against naive per-pixel references, on random small images of every depth with
// odd widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KitTestImages.h"

namespace imaging {
namespace {

using test::CompareColours;
using test::kDepths;
using test::RandomImage;

// Odd widths cross byte boundaries of the packed depths.
constexpr int kWidths[] = {1, 7, 13, 33};

// The index at (x, y) read straight from the stored bits (rows from the bottom, MSB leftmost).
int RawIndex(const Image& image, int x, int y) {
  const uint8_t* row = image.Bits().data() + static_cast<size_t>(y) * image.Stride();
  const int bit = x * image.BitsPerPixel();
  if (image.BitsPerPixel() == 8) return row[x];
  return (row[bit / 8] >> (8 - image.BitsPerPixel() - bit % 8)) & ((1 << image.BitsPerPixel()) - 1);
}

TEST(ImagingPixels, ReadWriteAndBoundsAtEveryDepth) {
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      Image image = RandomImage(w, 5, bpp, 7u * w + bpp);
      ASSERT_EQ(image.Stride() % 4, 0u);
      ASSERT_EQ(image.Stride(), static_cast<size_t>((w * bpp + 31) / 32 * 4));
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < w; ++x) {
          if (bpp <= 8) {
            ASSERT_EQ(image.GetPixelIndex(x, y), RawIndex(image, x, y));
            ASSERT_EQ(image.GetPixelColor(x, y), image.GetPaletteColor(RawIndex(image, x, y)));
          } else {
            const uint8_t* p = image.Row(y) + x * bpp / 8;
            ASSERT_EQ(image.GetPixelColor(x, y), (Rgb{p[0], p[1], p[2], bpp == 32 ? p[3] : uint8_t{0}}));
            ASSERT_EQ(image.GetPixelIndex(x, y), 0);
          }
        }
      }
      // Writing a palette colour (or any colour at 24/32 bits) reads back exactly.
      Rgb colour = bpp <= 8 ? image.GetPaletteColor(image.PaletteSize() - 1)
                            : Rgb{1, 2, 3, bpp == 32 ? uint8_t{4} : uint8_t{0}};
      image.SetPixelColor(w - 1, 0, colour);
      EXPECT_EQ(image.GetPixelColor(w - 1, 0), colour);
      // Outside the image: reads are 0, writes change nothing.
      const std::vector<uint8_t> before(image.Bits().begin(), image.Bits().end());
      for (auto [x, y] : {std::pair{-1, 0}, {w, 0}, {0, -1}, {0, 5}, {INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(image.GetPixelColor(x, y), Rgb{});
        EXPECT_EQ(image.GetPixelIndex(x, y), 0);
        image.SetPixelColor(x, y, MakeRgb(9, 9, 9));
      }
      EXPECT_TRUE(std::equal(before.begin(), before.end(), image.Bits().begin()));
      EXPECT_EQ(image.Row(-1), nullptr);
      EXPECT_EQ(image.Row(5), nullptr);
    }
  }
}

TEST(ImagingPixels, CreateRefusesBadArgumentsAndGivesGreyRamp) {
  Image image;
  EXPECT_FALSE(image.Create(0, 5, 8));
  EXPECT_FALSE(image.Create(5, -1, 8));
  EXPECT_FALSE(image.Create(5, 5, 16));
  EXPECT_FALSE(image.IsValid());
  ASSERT_TRUE(image.Create(3, 3, 1));
  EXPECT_EQ(image.GetPaletteColor(0), MakeRgb(0, 0, 0));
  EXPECT_EQ(image.GetPaletteColor(1), MakeRgb(255, 255, 255));
  EXPECT_EQ(image.XDpi(), 96);
  EXPECT_EQ(image.JpegQuality(), 90);
  image.SetXDpi(0);
  image.SetYDpi(-5);
  EXPECT_EQ(image.XDpi(), 96);
  EXPECT_EQ(image.YDpi(), 96);
  ASSERT_TRUE(image.Create(3, 3, 4));
  EXPECT_EQ(image.GetPaletteColor(15), MakeRgb(255, 255, 255));
  EXPECT_EQ(image.GetPaletteColor(1), MakeRgb(17, 17, 17));
  EXPECT_TRUE(image.IsGreyRamp());
}

TEST(ImagingPixels, ClearSetsEveryByteByDepth) {
  struct Case {
    int bpp;
    uint8_t value;
    uint8_t byte;
  } cases[] = {{1, 0, 0x00}, {1, 1, 0xFF},  {1, 200, 0xFF}, {4, 0x3A, 0xAA},
               {4, 5, 0x55}, {8, 200, 200}, {24, 255, 255}, {32, 7, 7}};
  for (const Case& c : cases) {
    Image image = RandomImage(13, 3, c.bpp, 1);
    image.Clear(c.value);
    for (uint8_t b : image.Bits()) ASSERT_EQ(b, c.byte) << "bpp " << c.bpp << " value " << int(c.value);
  }
}

TEST(ImagingGeometry, CropCountsRowsFromTheTop) {
  for (int bpp : kDepths) {
    for (int w : {13, 33}) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      const Image source = RandomImage(w, 11, bpp, 3u + bpp);
      Image image = source;
      ASSERT_TRUE(image.Crop(3, 2, w - 1, 9));  // columns 3..w-2, top-counted rows 2..8
      ASSERT_EQ(image.Width(), w - 4);
      ASSERT_EQ(image.Height(), 7);
      EXPECT_EQ(image.XDpi(), 300);
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
          ASSERT_EQ(image.GetPixelColor(x, y), source.GetPixelColor(x + 3, y + (11 - 9)));
    }
  }
  // A zone {10, 200, 110, 100} (rows from the bottom) of a 300-row page, cut with the rows H - top and
  // H - bottom, gives 100 x 100 pixels: rows 100 to 199 from the bottom.
  Image page = RandomImage(300, 300, 8, 5);
  Image zone = page;
  ASSERT_TRUE(zone.Crop(10, 300 - 200, 110, 300 - 100));
  EXPECT_EQ(zone.Width(), 100);
  EXPECT_EQ(zone.Height(), 100);
  EXPECT_EQ(zone.GetPixelColor(0, 0), page.GetPixelColor(10, 100));
  EXPECT_EQ(zone.GetPixelColor(99, 99), page.GetPixelColor(109, 199));
  // Clipped to the image; nothing inside fails and leaves the image as it was.
  Image clipped = page;
  ASSERT_TRUE(clipped.Crop(-5, -5, 4, 3));
  EXPECT_EQ(clipped.Width(), 4);
  EXPECT_EQ(clipped.Height(), 3);
  Image untouched = page;
  EXPECT_FALSE(untouched.Crop(400, 0, 500, 10));
  EXPECT_FALSE(untouched.Crop(5, 5, 5, 10));
  EXPECT_EQ(CompareColours(untouched, page), "");
}

TEST(ImagingGeometry, QuarterAndHalfTurnsMatchNaiveMaps) {
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      const int h = 6;
      const Image s = RandomImage(w, h, bpp, 11u * w + bpp);
      Image right = s, left = s, half = s;
      ASSERT_TRUE(right.RotateRight());
      ASSERT_TRUE(left.RotateLeft());
      ASSERT_TRUE(half.Rotate180());
      ASSERT_EQ(right.Width(), h);
      ASSERT_EQ(right.Height(), w);
      EXPECT_EQ(right.XDpi(), 200);
      EXPECT_EQ(right.YDpi(), 300);
      EXPECT_EQ(half.XDpi(), 300);
      for (int y = 0; y < w; ++y) {
        for (int x = 0; x < h; ++x) {
          // Clockwise: the top-left corner goes to the top-right.
          ASSERT_EQ(right.GetPixelColor(x, y), s.GetPixelColor(w - 1 - y, x));
          ASSERT_EQ(left.GetPixelColor(x, y), s.GetPixelColor(y, h - 1 - x));
        }
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(half.GetPixelColor(x, y), s.GetPixelColor(w - 1 - x, h - 1 - y));
      Image round = s;
      for (int i = 0; i < 4; ++i) round.RotateRight();
      EXPECT_EQ(CompareColours(round, s, true), "");
    }
  }
}

// The naive free rotation: each result pixel centre mapped back into the source, with white outside.
Rgb NaiveRotatedPixel(const Image& s, double angle, int out_w, int out_h, int x, int y, bool bilinear) {
  const double r = angle * M_PI / 180.0, c = std::cos(r), sn = std::sin(r);
  const double dx = x + 0.5 - out_w / 2.0, dy = y + 0.5 - out_h / 2.0;
  const double u = dx * c - dy * sn + s.Width() / 2.0 - 0.5, v = dx * sn + dy * c + s.Height() / 2.0 - 0.5;
  auto at = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) return Rgb{255, 255, 255, 255};
    return s.GetPixelColor(px, py);
  };
  if (!bilinear) {
    const int px = static_cast<int>(std::floor(u + 0.5)), py = static_cast<int>(std::floor(v + 0.5));
    if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) return Rgb{255, 255, 255, 255};
    return at(px, py);
  }
  const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  const double fx = u - x0, fy = v - y0;
  Rgb p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
  auto mix = [&](uint8_t Rgb::*m) {
    double low = (p[0].*m) * (1 - fx) + (p[1].*m) * fx, high = (p[2].*m) * (1 - fx) + (p[3].*m) * fx;
    return static_cast<uint8_t>(std::lround(low * (1 - fy) + high * fy));
  };
  return Rgb{mix(&Rgb::blue), mix(&Rgb::green), mix(&Rgb::red), 0};
}

// The three-shear turn of a 1-bit image, pixel by pixel: turned is the source after the exact turn
// nearest the angle, and the rest (radians) is undone by a row shift, a column shift and a row shift, each
// rounded to whole pixels.
Rgb ShearRotatedPixel(const Image& turned, double rest, int out_w, int out_h, int x, int y) {
  const double t = std::tan(rest / 2), sn = std::sin(rest);
  auto round = [](double v) { return static_cast<double>(std::llround(v)); };
  const double dx = x + 0.5 - out_w / 2.0, dy = y + 0.5 - out_h / 2.0;
  const double x2 = dx - round(t * dy), y1 = dy + round(sn * x2), x0 = x2 - round(t * y1);
  const int px = static_cast<int>(std::floor(x0 + turned.Width() / 2.0));
  const int py = static_cast<int>(std::floor(y1 + turned.Height() / 2.0));
  // The shears stay within a pixel or two of the exact turn.
  const double u = dx * std::cos(rest) - dy * sn + turned.Width() / 2.0;
  const double v = dx * sn + dy * std::cos(rest) + turned.Height() / 2.0;
  EXPECT_LE(std::hypot(px + 0.5 - u, py + 0.5 - v), 2.0) << x << "," << y;
  if (px < 0 || py < 0 || px >= turned.Width() || py >= turned.Height()) return Rgb{255, 255, 255, 255};
  return turned.GetPixelColor(px, py);
}

TEST(ImagingGeometry, FreeRotationMatchesNaiveReference) {
  struct Case {
    int bpp;
    bool grey;
    double angle;
    int width = 33, height = 21;
  } cases[] = {{24, false, 1.5},
               {24, false, -30},
               {32, false, 200},
               {8, true, 12},
               {8, false, 1.5},
               {4, false, -7},
               {1, false, 1.5},
               {1, false, 45},
               {1, false, -1.5, 300, 140},
               {1, false, 100, 131, 64},
               {1, false, -200, 64, 65},
               {1, false, 7, 1, 300}};
  for (const Case& k : cases) {
    SCOPED_TRACE("bpp " + std::to_string(k.bpp) + " angle " + std::to_string(k.angle));
    const Image s = RandomImage(k.width, k.height, k.bpp, 17u + k.bpp + k.width, k.grey);
    Image r = s;
    ASSERT_TRUE(r.Rotate(k.angle));
    const double a = k.angle * M_PI / 180.0, sw = k.width, sh = k.height;
    EXPECT_EQ(r.Width(),
              static_cast<int>(std::ceil(std::fabs(sw * std::cos(a)) + std::fabs(sh * std::sin(a)) - 1e-6)));
    EXPECT_EQ(r.Height(),
              static_cast<int>(std::ceil(std::fabs(sw * std::sin(a)) + std::fabs(sh * std::cos(a)) - 1e-6)));
    EXPECT_EQ(r.BitsPerPixel(), k.bpp);
    EXPECT_EQ(r.XDpi(), 300);
    const bool bilinear = k.bpp >= 24 || k.grey;
    const double quarters = std::round(std::fmod(k.angle, 360.0) / 90.0);
    const double rest = (std::fmod(k.angle, 360.0) - quarters * 90.0) * M_PI / 180.0;
    Image turned = s;
    for (int i = 0; i < (static_cast<int>(quarters) % 4 + 4) % 4; ++i) turned.RotateRight();
    int mismatches = 0, total = 0;
    for (int y = 0; y < r.Height(); ++y) {
      for (int x = 0; x < r.Width(); ++x, ++total) {
        Rgb want = k.bpp == 1 ? ShearRotatedPixel(turned, rest, r.Width(), r.Height(), x, y)
                              : NaiveRotatedPixel(s, k.angle, r.Width(), r.Height(), x, y, bilinear);
        Rgb got = r.GetPixelColor(x, y);
        if (bilinear) {
          // Fixed-point weights against exact ones: a level or two apart at most.
          ASSERT_LE(std::abs(got.red - want.red), 2) << x << "," << y;
          ASSERT_LE(std::abs(got.green - want.green), 2) << x << "," << y;
          ASSERT_LE(std::abs(got.blue - want.blue), 2) << x << "," << y;
        } else {
          want.alpha = 0;
          // An indexed image keeps its palette: the fill is the entry nearest to white.
          if (want == Rgb{255, 255, 255, 0}) {
            int best = 0, best_d = INT32_MAX;
            for (int i = 0; i < s.PaletteSize(); ++i) {
              Rgb c = s.GetPaletteColor(i);
              int d = (255 - c.red) * (255 - c.red) + (255 - c.green) * (255 - c.green) +
                      (255 - c.blue) * (255 - c.blue);
              if (d < best_d) best = i, best_d = d;
            }
            want = s.GetPaletteColor(best);
          }
          if (k.bpp == 1) {
            ASSERT_EQ(got, want) << x << "," << y;  // the same whole-pixel shifts
          }
          mismatches += got != want;  // sample points exactly halfway between pixels may round either way
        }
      }
    }
    EXPECT_LE(mismatches, total / 100);
  }
}

TEST(ImagingGeometry, FreeRotationTurnsClockwiseWithWhiteCorners) {
  Image image;
  ASSERT_TRUE(image.Create(41, 41, 24));
  image.Clear(255);
  for (int x = 30; x < 36; ++x)
    for (int y = 18; y < 23; ++y) image.SetPixelColor(x, y, MakeRgb(0, 0, 0));  // a block right of centre
  ASSERT_TRUE(image.Rotate(90.5));
  // Clockwise: the block now lies below the centre (smaller rows count from the bottom).
  const int cx = image.Width() / 2, cy = image.Height() / 2;
  EXPECT_LT(GreyOf(image.GetPixelColor(cx, cy - 12)), 64);
  EXPECT_EQ(GreyOf(image.GetPixelColor(cx, cy + 12)), 255);
  EXPECT_EQ(image.GetPixelColor(0, 0), MakeRgb(255, 255, 255));
}

// Filled from the nearest edge, the corners of a turned grey or colour page take the shade of the page's
// border: a page lit from one side stays dark in its dark corner. Indexed pages keep white corners.
TEST(ImagingGeometry, NearestEdgeFillContinuesTheBorder) {
  struct Case {
    int bpp;
    bool palette;  // an indexed page of a colour palette
    Image::RotateFill fill;
    int corner;  // the grey expected in the result's corner
  } cases[] = {
      {8, false, Image::RotateFill::kNearestEdge, 100},  {24, false, Image::RotateFill::kNearestEdge, 100},
      {32, false, Image::RotateFill::kNearestEdge, 100}, {8, false, Image::RotateFill::kWhite, 255},
      {24, false, Image::RotateFill::kWhite, 255},       {8, true, Image::RotateFill::kNearestEdge, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits" << (c.palette ? ", palette" : ""));
    Image image;
    ASSERT_TRUE(image.Create(60, 40, c.bpp));
    if (c.palette) image.SetPaletteColor(7, 200, 10, 10);
    // A dim left half (100) and a bright right half (220); the palette page is all colour 7.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        image.SetPixelColor(x, y,
                            c.palette ? MakeRgb(200, 10, 10)
                            : x < 30  ? MakeRgb(100, 100, 100)
                                      : MakeRgb(220, 220, 220));
    ASSERT_TRUE(image.Rotate(10, c.fill));
    EXPECT_GT(image.Width(), 60);
    // The left-hand corners lie beside the dim half, the right-hand ones beside the bright half.
    EXPECT_EQ(GreyOf(image.GetPixelColor(0, 0)), c.corner);
    EXPECT_EQ(GreyOf(image.GetPixelColor(0, image.Height() - 1)), c.corner);
    if (!c.palette) {
      const int right = c.fill == Image::RotateFill::kWhite ? 255 : 220;
      EXPECT_EQ(GreyOf(image.GetPixelColor(image.Width() - 1, 0)), right);
    }
  }
}

TEST(ImagingGeometry, NearExactTurnsSnap) {
  const Image s = RandomImage(20, 10, 24, 3);
  struct Case {
    double angle;
    int quarters;  // -1: no turn
  } cases[] = {{0.0, 0},   {3.0, -1},  {0.5, 0},   {0.01, 0},   {360.0, 0},  {90.0, 1},
               {90.05, 1}, {-90.0, 3}, {270.0, 3}, {180.01, 2}, {-180.0, 2}, {450.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Image r = s;
    ASSERT_TRUE(r.Rotate(c.angle));
    if (c.quarters < 0) {
      EXPECT_GT(r.Width(), 20);
      continue;
    }
    Image want = s;
    for (int i = 0; i < c.quarters; ++i) want.RotateRight();
    EXPECT_EQ(CompareColours(r, want), "");
  }
  Image empty;
  EXPECT_FALSE(empty.Rotate(3));
  Image bad = s;
  EXPECT_FALSE(bad.Rotate(NAN));
}

TEST(ImagingGeometry, ResampleScalesPixelsAndResolution) {
  for (int bpp : kDepths) {
    SCOPED_TRACE(bpp);
    const Image s = RandomImage(7, 5, bpp, 9, bpp == 8);
    Image doubled = s;
    ASSERT_TRUE(doubled.Resample(14, 10));
    EXPECT_EQ(doubled.XDpi(), 600);
    EXPECT_EQ(doubled.YDpi(), 400);
    if (bpp < 8) {  // nearest pixel: each source pixel becomes a 2 x 2 block
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(doubled.GetPixelColor(x, y), s.GetPixelColor(x / 2, y / 2));
    } else {  // bilinear: values stay within the range of their neighbours
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) {
          const int sx = x / 2, sy = y / 2;
          const int nx = std::clamp(x % 2 ? sx + 1 : sx - 1, 0, 6),
                    ny = std::clamp(y % 2 ? sy + 1 : sy - 1, 0, 4);
          int lo = 255, hi = 0;
          for (auto [px, py] : {std::pair{sx, sy}, {nx, sy}, {sx, ny}, {nx, ny}}) {
            lo = std::min<int>(lo, s.GetPixelColor(px, py).green);
            hi = std::max<int>(hi, s.GetPixelColor(px, py).green);
          }
          ASSERT_GE(doubled.GetPixelColor(x, y).green, lo);
          ASSERT_LE(doubled.GetPixelColor(x, y).green, hi);
        }
    }
    Image same = s;
    ASSERT_TRUE(same.Resample(7, 5));
    EXPECT_EQ(CompareColours(same, s), "");
  }
  Image s;
  EXPECT_FALSE(s.Resample(3, 3));
  // A stretch whose resolution would pass what the field holds keeps the largest it can.
  Image dot = RandomImage(1, 1, 1, 2);
  ASSERT_TRUE(dot.Resample(20'000'000, 1));
  EXPECT_EQ(dot.XDpi(), INT32_MAX);
  EXPECT_EQ(dot.YDpi(), 200);
}

// Naive resampling: the result pixel centre mapped into the source; bilinear between the nearest source
// pixel centres (held at the edges), or the pixel under the centre.
Rgb NaiveResampledPixel(const Image& s, int out_w, int out_h, int x, int y, bool bilinear) {
  const double sx = static_cast<double>(s.Width()) / out_w, sy = static_cast<double>(s.Height()) / out_h;
  if (!bilinear)
    return s.GetPixelColor(std::min(static_cast<int>((x + 0.5) * sx), s.Width() - 1),
                           std::min(static_cast<int>((y + 0.5) * sy), s.Height() - 1));
  const double u = std::clamp((x + 0.5) * sx - 0.5, 0.0, s.Width() - 1.0);
  const double v = std::clamp((y + 0.5) * sy - 0.5, 0.0, s.Height() - 1.0);
  const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
  const int x1 = std::min(x0 + 1, s.Width() - 1), y1 = std::min(y0 + 1, s.Height() - 1);
  const double fx = u - x0, fy = v - y0;
  auto mix = [&](uint8_t Rgb::*m) {
    const double low = s.GetPixelColor(x0, y0).*m * (1 - fx) + s.GetPixelColor(x1, y0).*m * fx;
    const double high = s.GetPixelColor(x0, y1).*m * (1 - fx) + s.GetPixelColor(x1, y1).*m * fx;
    return static_cast<uint8_t>(std::lround(low * (1 - fy) + high * fy));
  };
  return Rgb{mix(&Rgb::blue), mix(&Rgb::green), mix(&Rgb::red), 0};
}

TEST(ImagingGeometry, ResampleMatchesNaiveReference) {
  struct Size {
    int from_w, from_h, to_w, to_h;
  } sizes[] = {{13, 7, 5, 11}, {33, 9, 50, 4}, {7, 5, 1, 1}, {1, 3, 9, 2}};
  for (int bpp : kDepths) {
    for (bool grey : {false, true}) {
      for (const Size& z : sizes) {
        SCOPED_TRACE("bpp " + std::to_string(bpp) + (grey ? " grey" : "") + " " + std::to_string(z.from_w) +
                     "x" + std::to_string(z.from_h) + " to " + std::to_string(z.to_w) + "x" +
                     std::to_string(z.to_h));
        const Image s = RandomImage(z.from_w, z.from_h, bpp, 31u * z.from_w + bpp, grey);
        Image r = s;
        ASSERT_TRUE(r.Resample(z.to_w, z.to_h));
        ASSERT_EQ(r.Width(), z.to_w);
        ASSERT_EQ(r.Height(), z.to_h);
        ASSERT_EQ(r.BitsPerPixel(), bpp);
        const bool bilinear = bpp >= 24 || (bpp == 8 && grey);
        for (int y = 0; y < z.to_h; ++y)
          for (int x = 0; x < z.to_w; ++x) {
            const Rgb want = NaiveResampledPixel(s, z.to_w, z.to_h, x, y, bilinear),
                      got = r.GetPixelColor(x, y);
            // Fixed-point weights against exact ones: a level or two apart at most.
            const int tolerance = bilinear ? 2 : 0;
            ASSERT_LE(std::abs(got.red - want.red), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(got.green - want.green), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(got.blue - want.blue), tolerance) << x << "," << y;
          }
      }
    }
  }
}

TEST(ImagingColour, DepthAndGreyOperationsMatchNaiveReferences) {
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      const Image s = RandomImage(w, 4, bpp, 5u * w + bpp);
      Image wide = s;
      ASSERT_TRUE(wide.ConvertTo24());
      EXPECT_EQ(wide.BitsPerPixel(), 24);
      EXPECT_EQ(CompareColours(wide, s), "");

      Image grey = s;
      ASSERT_TRUE(grey.GrayScale());
      EXPECT_EQ(grey.BitsPerPixel(), 8);
      EXPECT_TRUE(grey.IsGreyRamp());
      Image k, red, green, blue;
      ASSERT_TRUE(s.SplitK(&k));
      ASSERT_TRUE(s.SplitRgb(&red, &green, &blue));
      uint64_t sum = 0;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < w; ++x) {
          const Rgb c = s.GetPixelColor(x, y);
          const uint8_t g = static_cast<uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) / 1024);
          sum += g;
          ASSERT_EQ(grey.GetPixelIndex(x, y), g);
          ASSERT_EQ(k.GetPixelIndex(x, y), g);
          ASSERT_EQ(red.GetPixelIndex(x, y), c.red);
          ASSERT_EQ(green.GetPixelIndex(x, y), c.green);
          ASSERT_EQ(blue.GetPixelIndex(x, y), c.blue);
        }
      }
      EXPECT_DOUBLE_EQ(s.MeanGrey(), static_cast<double>(sum) / (w * 4));
      EXPECT_EQ(red.XDpi(), 300);

      for (int level : {0, 100, 128, 254, 255}) {
        Image t = s;
        ASSERT_TRUE(t.Threshold(static_cast<uint8_t>(level)));
        if (bpp == 1) {  // a 1-bit image stays as it is
          EXPECT_EQ(CompareColours(t, s), "");
          continue;
        }
        ASSERT_EQ(t.BitsPerPixel(), 1);
        EXPECT_EQ(t.GetPaletteColor(0), MakeRgb(0, 0, 0));
        EXPECT_EQ(t.GetPaletteColor(1), MakeRgb(255, 255, 255));
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(t.GetPixelIndex(x, y), GreyOf(s.GetPixelColor(x, y)) > level ? 1 : 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(GreyOf(255, 255, 255), 255);
  EXPECT_EQ(GreyOf(0, 0, 0), 0);
}

// A grey page saved as colour is all grey, and GrayScale keeps its every level; one coloured pixel, in the
// last place read, or one coloured palette entry makes an image colour.
TEST(ImagingColour, AllGreyFindsTheOneColouredPixel) {
  EXPECT_FALSE(Image().IsAllGrey());
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      Image image;
      ASSERT_TRUE(image.Create(w, 3, bpp));
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < w; ++x) {
          const auto level = static_cast<uint8_t>((x * 37 + y * 91) % 256);
          image.SetPixelColor(x, y, bpp >= 24 ? Rgb{level, level, level, 0} : Rgb{});
        }
      }
      EXPECT_TRUE(image.IsAllGrey());
      Image grey = image;
      ASSERT_TRUE(grey.GrayScale());
      EXPECT_EQ(CompareColours(grey, image), "");
      Image coloured = image;
      if (bpp >= 24) {
        Rgb last = coloured.GetPixelColor(w - 1, 2);
        last.red ^= 1;
        coloured.SetPixelColor(w - 1, 2, last);
      } else {
        coloured.SetPaletteColor(coloured.PaletteSize() - 1, 255, 255, 254);
      }
      EXPECT_FALSE(coloured.IsAllGrey());
    }
  }
}

TEST(ImagingColour, SwapAndLookUpTableTouchColoursOrPalette) {
  uint8_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = static_cast<uint8_t>(255 - i);
  for (int bpp : kDepths) {
    SCOPED_TRACE(bpp);
    const Image s = RandomImage(13, 3, bpp, 21u + bpp);
    Image swapped = s, mapped = s;
    swapped.SwapRedBlue();
    mapped.ApplyLut(lut);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 13; ++x) {
        const Rgb c = s.GetPixelColor(x, y);
        ASSERT_EQ(swapped.GetPixelColor(x, y), (Rgb{c.red, c.green, c.blue, c.alpha}));
        ASSERT_EQ(mapped.GetPixelColor(x, y), (Rgb{lut[c.blue], lut[c.green], lut[c.red], c.alpha}));
        ASSERT_EQ(mapped.GetPixelIndex(x, y), s.GetPixelIndex(x, y));  // indexed: only the palette changes
      }
  }
}

TEST(ImagingColour, BrightnessContrastTable) {
  struct Case {
    int brightness, contrast, level, out;
  } cases[] = {{20, 0, 100, 120}, {20, 0, 250, 255}, {0, 100, 64, 0},   {0, 100, 200, 255},
               {0, 0, 77, 77},    {-300, 0, 255, 0}, {0, -100, 0, 128}, {10, 30, 128, 138}};
  for (const Case& c : cases) {
    uint8_t lut[256];
    Image::BrightnessContrastLut(c.brightness, c.contrast, lut);
    EXPECT_EQ(lut[c.level], c.out) << c.brightness << " " << c.contrast << " " << c.level;
  }
}

TEST(ImagingDrawing, LinesAreClippedAndIncludeBothEnds) {
  Image image;
  ASSERT_TRUE(image.Create(10, 8, 8));
  image.Clear(255);
  image.DrawLine(-5, 2, 20, 2, MakeRgb(0, 0, 0));
  image.DrawLine(1, 1, 4, 4, MakeRgb(0, 0, 0));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.GetPixelIndex(x, 2), 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(image.GetPixelIndex(i, i), 0);
  EXPECT_EQ(image.GetPixelIndex(5, 5), 255);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 255);
}

TEST(ImagingDrawing, TextPaintsGlyphPixelsBelowItsTopRow) {
  Image image;
  ASSERT_TRUE(image.Create(60, 40, 24));
  image.Clear(255);
  const Rgb blue = MakeRgb(0, 0, 255);
  ASSERT_TRUE(image.DrawText(10, 30, "12", 18, true, blue));
  int painted = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      Rgb c = image.GetPixelColor(x, y);
      if (c == blue) {
        ++painted;
        EXPECT_LE(y, 30);
        EXPECT_GE(y, 30 - 18);
        EXPECT_GE(x, 10);
      } else {
        EXPECT_EQ(c, MakeRgb(255, 255, 255));  // nothing is blended
      }
    }
  EXPECT_GT(painted, 30);
  EXPECT_FALSE(image.DrawText(0, 30, "\xC3", 18, false, blue));
  EXPECT_FALSE(image.DrawText(0, 30, "a", 0, false, blue));
  // Text running off the image is clipped.
  EXPECT_TRUE(image.DrawText(55, 5, "WWW", 30, false, blue));
}

TEST(ImagingPackedDib, RoundTripAtEveryDepth) {
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
      const Image s = RandomImage(w, 3, bpp, 2u * w + bpp);
      std::vector<uint8_t> dib(s.PackedDibSize());
      ASSERT_EQ(dib.size(), 40 + (bpp <= 8 ? (4u << bpp) : 0) + s.Stride() * 3);
      ASSERT_TRUE(s.WritePackedDib(dib));
      EXPECT_FALSE(s.WritePackedDib(std::span(dib).first(dib.size() - 1)));
      // The header is the Windows BITMAPINFOHEADER.
      uint32_t size, width, height;
      std::memcpy(&size, dib.data(), 4);
      std::memcpy(&width, dib.data() + 4, 4);
      std::memcpy(&height, dib.data() + 8, 4);
      EXPECT_EQ(size, 40u);
      EXPECT_EQ(width, static_cast<uint32_t>(w));
      EXPECT_EQ(height, 3u);
      EXPECT_EQ(dib[14], bpp);
      Image back;
      ASSERT_TRUE(back.ReadPackedDib(dib));
      EXPECT_EQ(back.BitsPerPixel(), bpp);
      EXPECT_EQ(back.XDpi(), 300);
      EXPECT_EQ(back.YDpi(), 200);
      EXPECT_EQ(CompareColours(back, s, true), "");
    }
  }
}

TEST(ImagingPackedDib, TopDownAndDamagedBlocks) {
  const Image s = RandomImage(5, 4, 24, 1);
  std::vector<uint8_t> dib(s.PackedDibSize());
  s.WritePackedDib(dib);
  // Negative height: the same rows stored top row first.
  std::vector<uint8_t> top_down(dib.begin(), dib.begin() + 40);
  int32_t negative = -4;
  std::memcpy(top_down.data() + 8, &negative, 4);
  for (int y = 3; y >= 0; --y) top_down.insert(top_down.end(), s.Row(y), s.Row(y) + s.Stride());
  Image back;
  ASSERT_TRUE(back.ReadPackedDib(top_down));
  EXPECT_EQ(CompareColours(back, s), "");

  // A colour table of two entries in a 24-bit DIB: the rows follow it.
  std::vector<uint8_t> with_table(dib.begin(), dib.begin() + 40);
  with_table[32] = 2;  // biClrUsed
  with_table.insert(with_table.end(), {1, 2, 3, 0, 4, 5, 6, 0});
  with_table.insert(with_table.end(), dib.begin() + 40, dib.end());
  ASSERT_TRUE(back.ReadPackedDib(with_table)) << back.LastError();
  EXPECT_EQ(CompareColours(back, s), "");
  with_table[32] = 3;  // a table that leaves too few bytes for the rows
  EXPECT_FALSE(back.ReadPackedDib(with_table));

  Image kept = s;
  EXPECT_FALSE(kept.ReadPackedDib(std::span(dib).first(dib.size() - 1)));
  EXPECT_NE(kept.LastError(), "");
  EXPECT_EQ(CompareColours(kept, s), "");
  EXPECT_FALSE(kept.ReadPackedDib({}));
  std::vector<uint8_t> rle = dib;
  rle[16] = 1;  // BI_RLE8
  EXPECT_FALSE(kept.ReadPackedDib(rle));
}

// A packed DIB read from a block it may keep: the pixels are the block's own bytes where the rows run
// bottom-up (no second copy of a page stands beside its block), and the image is the one ReadPackedDib
// reads from the same bytes, whatever the depth, width, offset and row order.
TEST(ImagingPackedDib, ReadFromABlockKeepsItsBytesForThePixels) {
  for (int bpp : kDepths) {
    for (int w : kWidths) {
      for (size_t offset : {size_t{0}, size_t{8}}) {
        SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w) + " offset " +
                     std::to_string(offset));
        const Image s = RandomImage(w, 4, bpp, 3u * w + bpp);
        std::vector<uint8_t> block(offset + s.PackedDibSize(), 0xEE);
        ASSERT_TRUE(s.WritePackedDib(std::span(block).subspan(offset)));
        Image copied;
        ASSERT_TRUE(copied.ReadPackedDib(std::span<const uint8_t>(block).subspan(offset)));
        const uint8_t* const bytes = block.data();
        Image kept;
        ASSERT_TRUE(kept.ReadPackedDib(std::move(block), offset)) << kept.LastError();
        EXPECT_EQ(kept.Bits().data(), bytes);
        EXPECT_TRUE(block.empty());
        EXPECT_EQ(CompareColours(kept, s, true), "");
        EXPECT_EQ(CompareColours(kept, copied, true), "");
        EXPECT_EQ(kept.BitsPerPixel(), bpp);
        EXPECT_EQ(kept.Bits().size(), s.Bits().size());
        EXPECT_EQ(kept.XDpi(), s.XDpi());
        EXPECT_EQ(kept.YDpi(), s.YDpi());
      }
    }
  }
  // Top-down rows are turned over as they are copied; the block goes all the same.
  const Image s = RandomImage(5, 4, 8, 2);
  std::vector<uint8_t> dib(s.PackedDibSize());
  s.WritePackedDib(dib);
  std::vector<uint8_t> top_down(dib.begin(), dib.begin() + 40 + 4 * 256);
  int32_t negative = -4;
  std::memcpy(top_down.data() + 8, &negative, 4);
  for (int y = 3; y >= 0; --y) top_down.insert(top_down.end(), s.Row(y), s.Row(y) + s.Stride());
  Image back;
  ASSERT_TRUE(back.ReadPackedDib(std::move(top_down), 0)) << back.LastError();
  EXPECT_TRUE(top_down.empty());
  EXPECT_EQ(CompareColours(back, s, true), "");
  // A block cut short, or an offset past its end, is refused: the image and the block stay as they were.
  Image kept = s;
  std::vector<uint8_t> short_block(dib.begin(), dib.end() - 1);
  EXPECT_FALSE(kept.ReadPackedDib(std::move(short_block), 0));
  EXPECT_EQ(short_block.size(), dib.size() - 1);
  EXPECT_NE(kept.LastError(), "");
  std::vector<uint8_t> whole = dib;
  EXPECT_FALSE(kept.ReadPackedDib(std::move(whole), dib.size() + 1));
  EXPECT_EQ(whole.size(), dib.size());
  EXPECT_EQ(CompareColours(kept, s, true), "");
}

TEST(ImagingOptions, CopyCarriesEverything) {
  Image s = RandomImage(9, 4, 8, 4);
  s.SetJpegQuality(40);
  s.SetTiffCodec(kTiffCodecLzw);
  Image copy = s;
  EXPECT_EQ(copy.JpegQuality(), 40);
  EXPECT_EQ(copy.TiffCodecOption(), kTiffCodecLzw);
  EXPECT_EQ(copy.XDpi(), 300);
  EXPECT_EQ(CompareColours(copy, s, true), "");
  copy.SetPixelColor(
      0, 0,
      copy.GetPaletteColor(0) == s.GetPixelColor(0, 0) ? copy.GetPaletteColor(1) : copy.GetPaletteColor(0));
  EXPECT_NE(CompareColours(copy, s), "");  // a deep copy
  s.SetJpegQuality(0);
  EXPECT_EQ(s.JpegQuality(), 1);
  s.SetJpegQuality(500);
  EXPECT_EQ(s.JpegQuality(), 100);
}

}  // namespace
}  // namespace imaging
