// The full stop that ends a horizontal line, on drawn lines at the edges of each rule and on generated short
// last lines of Chinese and Japanese print.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DrawnPages.h"
#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "pagerules/FinalFullStop.h"

namespace {

using pagerules::Box;
using pagerules::test::Drawn;
using pagerules::test::Joined;
using pagerules::test::Ring;

// A line 40 thick (rows 10 to 49): characters 40 square, then what ends it.
TEST(FinalFullStop, ARingLowOrInTheMiddleAfterTheLastCharacterEndsTheLine) {
  const Box line{0, 10, 199, 49};
  const Box character{10, 10, 49, 49};
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::optional<Box> stop;
  } cases[] = {
      {"a ring low in its em (simplified Chinese, Japanese)", Joined({character}, Ring(54, 36, 12)),
       Box{54, 36, 65, 47}},
      {"a ring in the middle of its em (traditional Chinese)", Joined({character}, Ring(60, 24, 12)),
       Box{60, 24, 71, 35}},
      {"a ring after two characters", Joined({character, {54, 10, 93, 49}}, Ring(98, 36, 12)),
       Box{98, 36, 109, 47}},
      // A fax's ring on the 300 dpi copy: its right side stands apart by a blank column.
      {"a ring broken by a blank column",
       {character, {54, 36, 62, 37}, {54, 46, 62, 47}, {54, 36, 55, 47}, {64, 36, 65, 47}},
       Box{54, 36, 65, 47}},
      {"a ring after a blank as narrow as its break", Joined({character}, Ring(52, 36, 12)),
       Box{52, 36, 63, 47}},
      {"a ring half the line thick", Joined({character}, Ring(54, 30, 20)), Box{54, 30, 73, 49}},
      {"a ring more than half the line thick (a letter o)", Joined({character}, Ring(54, 28, 21)),
       std::nullopt},
      {"a ring at the top (a degree sign)", Joined({character}, Ring(54, 10, 12)), std::nullopt},
      {"a filled dot", {character, {54, 36, 65, 47}}, std::nullopt},
      {"a ring touching the character before it", Joined({character}, Ring(49, 36, 12)), std::nullopt},
      {"a ring alone", Ring(54, 36, 12), std::nullopt},
      {"a ring before the last character", Joined({{70, 10, 109, 49}}, Ring(54, 36, 12)), std::nullopt},
      {"a speck of a ring", Joined({character}, Ring(54, 44, 6)), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pagerules::FinalFullStopOf(Drawn(200, 60, c.ink), line), c.stop) << c.what;
  }
}

// Short last lines of Chinese and Japanese print (platform/pagegen: serif and sans, 8.5 to 14 pt, 150 to
// 300 dpi, faxes, strokes thickened as a blurred scan's), each page brought to the 300 dpi copy the
// recogniser reads: a line that ends in "。" has its full stop found on the ink after its last character,
// and a line that ends in a character has none.
TEST(FinalFullStop, TheFullStopsOfGeneratedShortLastLinesAreFound) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    bool thickened;  // every ink pixel grown by one to the right and down, as a blurred scan's
  } cases[] = {
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 9.5, 200, true}, false},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 11, 300, false}, false},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 12, 200, false}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 8.5, 200, true}, false},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 10, 150, false}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 14, 300, false}, false},
      {{Language::Japanese, FaceStyle::Sans, 0, 9.5, 200, true}, false},
      {{Language::Japanese, FaceStyle::Serif, 0, 12, 200, false}, true},
  };
  const std::vector<std::string> lines = {"校。", "久", "來。", "家里", "學校。"};
  for (const auto& c : cases) {
    for (const std::string& text : lines) {
      const pagegen::PageOptions options = pagerules::test::OneLinePage(c.print, text, 2, 1.5);
      const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
      ASSERT_TRUE(page.ok()) << page.error;
      SCOPED_TRACE(::testing::Message()
                   << pagegen::Describe(options) << (c.thickened ? ", thickened" : "") << ": " << text);
      pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, c.print.dpi, c.print.fax);
      if (c.thickened) ink = pagerules::test::Thickened(ink);
      ASSERT_EQ(page.lines.size(), 1u);
      const pagegen::Box& box = page.lines[0].box;
      const pagegen::Box at = pagegen::BoxAt(box, options, 300);
      const Box line{at.left - 2, at.top - 2, at.right + 2, at.bottom + 2};
      const std::optional<Box> stop = pagerules::FinalFullStopOf(ink, line);
      const bool printed = text.ends_with("。");
      if (stop.has_value() != printed) {
        std::string art;
        for (int y = line.top; y <= line.bottom; ++y) {
          for (int x = line.left; x <= line.right; ++x) art += ink.At(x, y) ? '#' : '.';
          art += '\n';
        }
        ADD_FAILURE() << art;
      }
      ASSERT_EQ(stop.has_value(), printed);
      if (!printed) continue;
      // The full stop stands in the last em of the line, after every other character.
      const int em = line.Height();
      EXPECT_GE(stop->left, line.right - em) << stop->left << " in " << line.left << ".." << line.right;
    }
  }
}

}  // namespace
