// Form-line removal on pages drawn by the test: a ruled table with text whose descenders cross the rules.
// The page without the lines is the oracle: line pixels must turn white, text pixels must stay dark.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FormLines.h"
#include "imaging/Image.h"
#include "imgframe.h"
#include "win/codepage.h"

namespace {

using imaging::Image;
using imaging::MakeRgb;

constexpr imaging::Rgb kWhite = MakeRgb(255, 255, 255);
constexpr imaging::Rgb kBlack = MakeRgb(0, 0, 0);

// An 800 x 400 page at 200 dpi with two text rows; with `ruled`, a table around them whose horizontal rules
// run through the descenders (rows counted from the bottom, so the text top 60 lies at height 340).
Image TablePage(int bpp, bool ruled) {
  Image page;
  page.Create(800, 400, bpp);
  page.SetXDpi(200);
  page.SetYDpi(200);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 800; ++x) page.SetPixelColor(x, y, kWhite);
  EXPECT_TRUE(page.DrawText(40, 60, "Quickly jumping gypsy", 48, false, kBlack));
  EXPECT_TRUE(page.DrawText(40, 200, "Typography yields", 48, false, kBlack));
  if (ruled) {
    for (int t = 0; t < 2; ++t) {
      for (int y : {400 - 105, 400 - 245, 400 - 20, 400 - 380}) page.DrawLine(10, y + t, 790, y + t, kBlack);
      for (int x : {10, 790, 650}) page.DrawLine(x + t, 20, x + t, 380, kBlack);
    }
  }
  return page;
}

bool Dark(const Image& page, int x, int y) { return imaging::GreyOf(page.GetPixelColor(x, y)) < 128; }

TEST(RemoveFormLines, LinesGoAndTextStays) {
  for (int bpp : {1, 8, 24, 32}) {
    const Image clean = TablePage(bpp, false);
    Image page = TablePage(bpp, true);
    const Image ruled = page;
    ASSERT_TRUE(imgframe::RemoveFormLines(page, kWhite)) << bpp;
    int lineOnly = 0, lineGone = 0, text = 0, textKept = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 800; ++x) {
        if (Dark(clean, x, y)) {
          ++text;
          textKept += Dark(page, x, y);
        } else if (Dark(ruled, x, y)) {
          ++lineOnly;
          lineGone += !Dark(page, x, y);
        }
      }
    ASSERT_GT(text, 2000) << bpp;
    ASSERT_GT(lineOnly, 5000) << bpp;
    EXPECT_GE(lineGone, lineOnly * 99 / 100) << bpp;
    EXPECT_GE(textKept, text * 97 / 100) << bpp;
    EXPECT_EQ(page.BitsPerPixel(), bpp);
  }
}

TEST(RemoveFormLines, PageWithoutLinesIsUnchanged) {
  Image page = TablePage(24, false);
  const Image before = page;
  ASSERT_TRUE(imgframe::RemoveFormLines(page, kWhite));
  EXPECT_TRUE(std::equal(page.Bits().begin(), page.Bits().end(), before.Bits().begin(), before.Bits().end()));
  Image empty;
  EXPECT_FALSE(imgframe::RemoveFormLines(empty, kWhite));
}

TEST(ImageGetFrame, FilesAndFailures) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("imgframe_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in_frame.png").string(), out = (dir / "out_frame.bmp").string();
  ASSERT_TRUE(TablePage(24, true).Save(in, imaging::ImageFormat::Png));
  auto call = [](const std::string& a, const std::string& b) {
    return ImageGetFrame(win::Utf8ToUtf16(a).c_str(), win::Utf8ToUtf16(b).c_str(), 255, 255, 255, 0, 0);
  };
  ASSERT_EQ(call(in, out), 0);
  Image result;
  ASSERT_TRUE(result.Load(out, imaging::ImageFormat::Bmp));
  EXPECT_EQ(result.Width(), 800);
  EXPECT_FALSE(Dark(result, 300, 400 - 20));  // the bottom rule, away from the text
  EXPECT_EQ(ImageGetFrame(nullptr, u"x", 255, 255, 255, 0, 0), 1);
  EXPECT_EQ(ImageGetFrame(u"", u"x", 255, 255, 255, 0, 0), 1);
  EXPECT_EQ(call((dir / "missing.bmp").string(), out), 2);
  EXPECT_EQ(call(in, (dir / "no_folder/out.bmp").string()), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
