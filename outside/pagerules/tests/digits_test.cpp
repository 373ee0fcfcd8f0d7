// The digit rules on drawn digits at the edges of each rule and on generated lines of digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnPages.h"
#include "pagerules/Digits.h"

namespace {

using pagerules::Box;
using pagerules::test::Drawn;
using pagerules::test::Joined;

// A ring 16 x 26 pixels with strokes 3 thick, from (`left`, 0).
std::vector<Box> Ring(int left) {
  return {{left, 0, left + 15, 2},
          {left, 23, left + 15, 25},
          {left, 0, left + 2, 25},
          {left + 13, 0, left + 15, 25}};
}

// A stroke 3 pixels wide across a ring's inside from its upper right corner to its lower left one.
std::vector<Box> Slash(int left) {
  std::vector<Box> slash;
  for (int y = 3; y <= 22; ++y) {
    const int x = left + 12 - (y - 3) * 9 / 19;
    slash.push_back({x - 1, y, x + 1, y});
  }
  return slash;
}

// A block of ink 20 x 30 with the blank `holes` inside it.
pagerules::InkPicture Holed(const std::vector<Box>& holes) {
  pagerules::InkPicture picture = Drawn(20, 30, {{0, 0, 19, 29}});
  pagerules::InkPicture holed(20, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) {
      bool blank = false;
      for (const Box& hole : holes)
        blank = blank || (x >= hole.left && x <= hole.right && y >= hole.top && y <= hole.bottom);
      if (picture.At(x, y) && !blank) holed.Set(x, y);
    }
  return holed;
}

// Ink drawn as rows of text, '#' for ink.
pagerules::InkPicture FromRows(const std::vector<std::string>& rows) {
  pagerules::InkPicture picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') picture.Set(static_cast<int>(x), static_cast<int>(y));
  return picture;
}

// IPA Gothic's zero of "1250" in a table cell at 9.5 pt, scanned at 200 dpi, on the 300 dpi copy: the blur
// thickened the slash until its holes are slivers, their rows overlapping by one.
const std::vector<std::string> kScannedZero = {
    ".....#######.....", "....#########....", "...###########...", "..#############..", "..######.######..",
    ".######...######.", ".#####....######.", ".#####....######.", ".####.....######.", ".####....#######.",
    ".####....#######.", ".####...########.", "#####..##########", "######.##########", "######.###.######",
    "##########.######", "#########..######", "#########..#####.", ".#######...#####.", ".#######...#####.",
    ".######....#####.", ".######....#####.", ".######....#####.", ".######...#####..", "..######.######..",
    "..#############..", "...###########...", "....#########....", "......######.....",
};

// IPA Gothic's zero of "1250" in a table cell at 10 pt, a 200 dpi scan turned 2.3 degrees, on the 300 dpi
// copy: a thick slash between holes whose rows meet at one, the lower hole too wide for a sliver.
const std::vector<std::string> kScannedZeroHolesMeeting = {
    ".....######......", "....#########....", "...###########...", "..#############..", ".#######.#######.",
    "######....######.", "#####.....######.", "#####.....######.", "#####....########", "#####....########",
    "#####....########", "#####...#########", "#####..##########", "#####..##########", "#####.###########",
    "#####.####..#####", "#########...#####", "########....#####", "########....#####", "########....#####",
    "#######.....#####", "#######.....#####", "#######....######", "######.....#####.", ".######..#######.",
    "..#############..", "...###########...", "....#########....", ".....#######.....", ".......##........",
};

TEST(DigitRules, ASlashedZeroIsARingCutIntoTwoHolesSideBySide) {
  const struct {
    const char* what;
    pagerules::InkPicture ink;
    bool slashedZero;
  } cases[] = {
      {"a slashed zero", Drawn(40, 26, Joined(Ring(0), Slash(0))), true},
      {"a zero", Drawn(40, 26, Ring(0)), false},
      {"an eight: a ring with a bar across its middle", Drawn(40, 26, Joined(Ring(0), {{3, 11, 12, 13}})),
       false},
      {"a zero with a bar down its middle", Drawn(40, 26, Joined(Ring(0), {{7, 3, 8, 22}})), true},
      // A scan's thickened strokes: the slash steep and wide, the holes set diagonally.
      {"holes whose rows meet at one", Holed({{3, 3, 8, 12}, {11, 12, 16, 26}}), true},
      {"holes a row apart, as an eight's about its waist", Holed({{3, 3, 8, 12}, {11, 14, 16, 26}}), false},
      {"a scan's zero: slivers either side of a thickened slash", FromRows(kScannedZero), true},
      {"a scan's zero: holes meeting at one row beside a thick slash", FromRows(kScannedZeroHolesMeeting),
       true},
      {"slivers twice as tall as wide set diagonally", Holed({{3, 3, 7, 12}, {12, 14, 16, 23}}), true},
      {"holes under twice as tall as wide set diagonally", Holed({{3, 3, 8, 12}, {11, 14, 16, 24}}), false},
      // A blank speck inside a blurred stroke beside a six's or nine's one hole.
      {"a hole and a speck of 5 rows", Holed({{3, 3, 10, 26}, {14, 12, 15, 16}}), false},
      {"a hole and a second of 6 rows", Holed({{3, 3, 10, 26}, {14, 12, 15, 17}}), true},
      {"a slashed zero touching the digit beside it",
       Drawn(40, 26, Joined(Ring(0), Slash(0), std::vector<pagerules::Box>{{16, 0, 31, 2}})), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pagerules::IsSlashedZero(c.ink, c.ink.Whole()), c.slashedZero) << c.what;
}

// Whether the models may read the digit for a zero's ring.
bool IsZeroSixOrNine(char digit) { return digit == '0' || digit == '6' || digit == '9'; }

// Generated lines of digits in Japanese faces, and some Korean and Chinese ones, (IPA Gothic's zero is
// slashed; IPA Mincho's and Noto Sans CJK's are not), at several sizes and resolutions, faxes, scans whose
// strokes the blur thickened and faint ones it thinned: each digit's run of inked columns is a slashed zero,
// or a ring, where the face prints a zero, and no other digit is.
TEST(DigitRules, GeneratedSlashedZerosAreToldFromTheOtherDigits) {
  using pagegen::FaceStyle;
  const struct {
    FaceStyle style;
    int typeface;
    double points;
    int dpi;
    bool fax;
    int thickened;  // pixels every ink pixel is grown by to the right and down, as a blurred scan's
    int level;      // the grey at and under which the 300 dpi copy is ink: above mid-grey, a scan's blur
    bool slashed;   // the face's zero
    pagegen::Language language = pagegen::Language::Japanese;
  } cases[] = {
      {FaceStyle::Sans, 0, 8, 300, false, 0, 128, true},
      {FaceStyle::Sans, 0, 8.5, 300, false, 1, 128, true},
      {FaceStyle::Sans, 0, 10, 200, false, 0, 128, true},
      {FaceStyle::Sans, 0, 12, 150, false, 0, 128, true},
      {FaceStyle::Sans, 0, 10, 200, true, 0, 128, true},
      {FaceStyle::Sans, 0, 9, 300, false, 1, 128, true},
      {FaceStyle::Sans, 0, 14, 200, true, 0, 128, true},
      {FaceStyle::Sans, 1, 10, 300, false, 0, 128, false},
      {FaceStyle::Serif, 0, 10, 300, false, 0, 128, false},
      {FaceStyle::Serif, 0, 12, 200, true, 0, 128, false},
      {FaceStyle::Sans, 1, 9, 200, false, 1, 128, false},
      {FaceStyle::Sans, 0, 9.5, 200, false, 2, 128, true},
      {FaceStyle::Sans, 0, 10.5, 200, false, 2, 128, true},
      {FaceStyle::Sans, 1, 9.5, 200, false, 2, 128, false},
      {FaceStyle::Serif, 0, 9.5, 200, false, 2, 128, false},
      {FaceStyle::Sans, 0, 9.5, 200, false, 0, 200, true},
      {FaceStyle::Sans, 0, 9.5, 200, false, 0, 220, true},
      {FaceStyle::Sans, 0, 11, 200, false, 0, 220, true},
      {FaceStyle::Sans, 0, 9, 150, false, 0, 200, true},
      {FaceStyle::Sans, 1, 9.5, 200, false, 0, 220, false},
      {FaceStyle::Serif, 0, 9.5, 200, false, 0, 220, false},
      // Under mid-grey: a faint scan's strokes thinned, the slash broken off the ring.
      {FaceStyle::Sans, 0, 9.5, 200, false, 0, 40, true},
      {FaceStyle::Sans, 0, 10, 200, false, 0, 60, true},
      {FaceStyle::Sans, 0, 11, 200, false, 0, 40, true},
      {FaceStyle::Sans, 0, 10, 300, false, 0, 40, true},
      {FaceStyle::Sans, 0, 8, 300, false, 0, 30, true},
      {FaceStyle::Sans, 1, 10, 200, false, 0, 40, false},
      {FaceStyle::Serif, 0, 11, 200, false, 0, 40, false},
      {FaceStyle::Sans, 0, 10, 200, false, 0, 128, false, pagegen::Language::Korean},
      {FaceStyle::Serif, 0, 10, 200, false, 0, 40, false, pagegen::Language::Korean},
      {FaceStyle::Sans, 0, 10, 200, false, 0, 40, false, pagegen::Language::SimplifiedChinese},
  };
  const std::string digits = "1234567890 0987654321";
  for (const auto& c : cases) {
    const pagegen::PageOptions options =
        pagerules::test::OneLinePage({c.language, c.style, c.typeface, c.points, c.dpi, c.fax}, digits, 3, 2);
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << pagegen::Describe(options) << ", thickened by " << c.thickened);
    const int down = c.fax ? c.dpi / 2 : c.dpi;
    pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, c.dpi, c.fax, c.level);
    for (int k = 0; k < c.thickened; ++k) ink = pagerules::test::Thickened(ink);
    ASSERT_EQ(page.lines.size(), 1u);
    const pagegen::Box& box = page.lines[0].box;
    const Box line{box.left * 300 / c.dpi - 2, box.top * 300 / down - 2, box.right * 300 / c.dpi + 2,
                   box.bottom * 300 / down + 2};
    const std::vector<Box> runs = pagerules::InkedRowRuns(ink, line, true, 0);
    std::string printed;
    for (const char d : digits)
      if (d != ' ') printed += d;
    // A face without a slashed zero has none, however its digits fall into runs of ink (a serif digit on a
    // fax may break into two), and where each digit is a run of its own its zeros are rings and its sixes
    // and nines are not (the ring is asked of the digits the models read for a zero; a 4's counter may be a
    // ring). A slashed face's zeros, and only they, are slashed zeros or, their slash broken off, rings.
    if (!c.slashed) {
      for (size_t k = 0; k < runs.size(); ++k) {
        EXPECT_FALSE(pagerules::IsSlashedZero(ink, runs[k])) << "run " << k;
        if (runs.size() == printed.size() && IsZeroSixOrNine(printed[k])) {
          EXPECT_EQ(pagerules::IsZeroRing(ink, runs[k]), printed[k] == '0')
              << "digit " << k << " " << printed[k];
        }
      }
      continue;
    }
    ASSERT_EQ(runs.size(), printed.size());
    for (size_t k = 0; k < runs.size(); ++k) {
      const bool ring = IsZeroSixOrNine(printed[k]) && pagerules::IsZeroRing(ink, runs[k]);
      EXPECT_EQ(pagerules::IsSlashedZero(ink, runs[k]) || ring, printed[k] == '0')
          << "digit " << k << " " << printed[k];
    }
  }
}

}  // namespace
