// Background removal on pages drawn by the test: a tinted, unevenly lit page comes out white around text
// that stays dark; the file export refuses bad paths and leaves its target alone on failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BackgroundPeeler.h"
#include "imaging/Image.h"
#include "tintpeel.h"
#include "win/codepage.h"

namespace {

using imaging::Image;
using imaging::MakeRgb;

// A 600 x 200 page at 150 dpi: a yellowish tint that darkens from left to right, black text in rows 60..120.
Image TintedPage() {
  Image page;
  page.Create(600, 200, 24);
  page.SetXDpi(150);
  page.SetYDpi(150);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 600; ++x) {
      // Across 600 columns, x / 8 runs 0..74, so red fades from 235 to 161 and blue from 150 to
      // 113.
      const uint8_t fade = static_cast<uint8_t>(x / 8);  // 0..74
      page.SetPixelColor(x, y, MakeRgb(235 - fade, 225 - fade, 150 - fade / 2));
    }
  // Wrapped in EXPECT_TRUE, a failed draw marks the test failed but still returns the page.
  EXPECT_TRUE(page.DrawText(20, 60, "Peel the tint away", 48, false, MakeRgb(0, 0, 0)));
  return page;
}

// A red level below 40 marks text, since the tint's red never drops below 161.
bool IsText(const Image& page, int x, int y) { return page.GetPixelColor(x, y).red < 40; }

TEST(PeelBackground, WhitensTheTintAndKeepsTheTextDark) {
  const Image page = TintedPage();
  Image cleaned;
  // Strength 20 puts the white point at 200 - 20 = 180.
  ASSERT_TRUE(tintpeel::PeelBackground(page, 20, cleaned));
  ASSERT_EQ(cleaned.BitsPerPixel(), 8);
  EXPECT_EQ(cleaned.Width(), 600);
  EXPECT_EQ(cleaned.XDpi(), 150);
  int background = 0, white = 0, text = 0, dark = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 600; ++x) {
      const int level = cleaned.GetPixelColor(x, y).red;
      if (IsText(page, x, y)) {
        ++text;
        dark += level < 80;
      } else if (y < 40 || y > 160) {  // well away from the text
        ++background;
        white += level >= 250;
      }
    }
  ASSERT_GT(text, 500);
  // At least 99% of the background must reach 250, and at least 95% of the text must stay below
  // 80.
  EXPECT_GT(white, background * 99 / 100);
  EXPECT_GT(dark, text * 95 / 100);
}

TEST(PeelBackground, EmptyAndTinyPages) {
  Image cleaned;
  // A default Image is empty, so there is no grey plane to work on.
  EXPECT_FALSE(tintpeel::PeelBackground(Image(), 20, cleaned));
  Image tiny;
  // A 3 x 2 page is below the 20 x 30 needed for a background map, so it is only stretched. Its
  // level 200 lies above the white point of 180 and becomes 255.
  tiny.Create(3, 2, 24);
  tiny.Clear(200);
  ASSERT_TRUE(tintpeel::PeelBackground(tiny, 20, cleaned));
  EXPECT_EQ(cleaned.Width(), 3);
  EXPECT_EQ(cleaned.GetPixelColor(1, 1).red, 255);
}

class TintpeelExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of the test binary that happen at the same time out of each
    // other's folders.
    dir_ = std::filesystem::path(::testing::TempDir()) / ("tintpeel_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static int Call(const std::string& in, const std::string& out, int strength = 20) {
    // The UTF-16 temporaries live until the call returns, so their c_str pointers stay valid
    // during it.
    return TransFormatCMYK_K(win::Utf8ToUtf16(in).c_str(), win::Utf8ToUtf16(out).c_str(), strength);
  }
  std::filesystem::path dir_;
};

TEST_F(TintpeelExport, CleansTheFileInPlace) {
  const std::string file = Path("page.bmp");
  ASSERT_TRUE(TintedPage().Save(file, imaging::ImageFormat::Bmp));
  // Input and output are the same file, which the write-beside-and-rename path allows.
  ASSERT_EQ(Call(file, file), 0);
  Image result;
  ASSERT_TRUE(result.Load(file, imaging::ImageFormat::Bmp));
  EXPECT_EQ(result.BitsPerPixel(), 8);
  // (590, 10) lies in the darkest corner of the tint, far from the text.
  EXPECT_EQ(result.GetPixelColor(590, 10).red, 255);
}

TEST_F(TintpeelExport, RefusesBadInputAndKeepsTheTarget) {
  const std::string target = Path("target.bmp");
  Image kept;
  kept.Create(4, 4, 24);
  ASSERT_TRUE(kept.Save(target, imaging::ImageFormat::Bmp));
  // The size is recorded so that the failed calls below can be shown to leave the target
  // unchanged.
  const auto size = std::filesystem::file_size(target);
  EXPECT_EQ(TransFormatCMYK_K(nullptr, u"x.bmp", 20), 1);
  EXPECT_EQ(TransFormatCMYK_K(u"", u"x.bmp", 20), 1);
  EXPECT_EQ(Call(Path("missing.bmp"), target), 2);
  {
    // The "BM" start looks like a bitmap header, yet the load must still fail and give 2.
    FILE* f = fopen(Path("garbage.bmp").c_str(), "wb");
    fputs("BM not a bitmap", f);
    fclose(f);
  }
  EXPECT_EQ(Call(Path("garbage.bmp"), target), 2);
  EXPECT_EQ(std::filesystem::file_size(target), size);
  // A missing output folder makes the save fail, which gives 3.
  EXPECT_EQ(Call(target, Path("no_such_folder/out.bmp")), 3);
}

}  // namespace
