// The cell rules on small pictures of square characters and their parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Drawn.h"
#include "pagerules/Cells.h"

namespace {

using pagerules::Box;
using pagerules::test::Drawn;
using pagerules::test::LineOfCharacters;

// A line 40 pixels thick: a cell is at most 46 long (115 %), and parts of a character at most 16 apart
// (40 %) are one cell.
TEST(CellRules, ALinesRunsOfInkAreJoinedIntoSquareCells) {
  const Box line{0, 10, 399, 49};
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<Box> cells;
  } cases[] = {
      {"characters 10 apart",
       LineOfCharacters(10, 10, 3, 40, 10),
       {{10, 10, 49, 49}, {60, 10, 99, 49}, {110, 10, 149, 49}}},
      {"three strokes of one character (川)",
       {{10, 10, 15, 49}, {26, 10, 31, 49}, {42, 10, 47, 49}},
       {{10, 10, 47, 49}}},
      {"two halves 16 apart", {{10, 10, 19, 49}, {36, 10, 45, 49}}, {{10, 10, 45, 49}}},
      {"two halves 17 apart", {{10, 10, 19, 49}, {37, 10, 46, 49}}, {{10, 10, 19, 49}, {37, 10, 46, 49}}},
      {"narrow characters 4 apart: a cell stays square",
       {{10, 10, 33, 49}, {38, 10, 61, 49}},
       {{10, 10, 33, 49}, {38, 10, 61, 49}}},
      {"a character 45 long in two parts", {{10, 10, 29, 49}, {34, 10, 54, 49}}, {{10, 10, 54, 49}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pagerules::CellsOf(Drawn(400, 60, c.ink), line, false), c.cells) << c.what;
  }
  // Down a column the same rules run along its rows.
  const Box column{10, 0, 49, 399};
  EXPECT_EQ(pagerules::CellsOf(Drawn(60, 400, {{10, 10, 49, 15}, {10, 26, 49, 31}, {10, 60, 49, 99}}), column,
                               true),
            (std::vector<Box>{{10, 10, 49, 31}, {10, 60, 49, 99}}));
}

// A column 40 pixels thick: a cell longer than 46 (115 %) holds characters that touch down the column (a
// fax's small print) and is cut into as many as it holds characters (its length over 40, rounded), each cut
// at the faintest row within 10 (a quarter) of its even share; a character in parts stays whole.
TEST(CellRules, ACellOfCharactersThatTouchDownAColumnIsCutIntoCharacters) {
  const Box column{10, 0, 49, 399};
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<Box> cells;
  } cases[] = {
      {"characters 8 apart", {{10, 10, 49, 45}, {10, 54, 49, 89}}, {{10, 10, 49, 45}, {10, 54, 49, 89}}},
      {"a character of two strokes (二)", {{14, 14, 45, 19}, {10, 36, 49, 41}}, {{10, 14, 49, 41}}},
      {"a character 46 long", {{10, 10, 49, 55}}, {{10, 10, 49, 55}}},
      // Two characters 38 long touching by a stroke 4 thick in the middle of the column: cut where it is.
      {"two characters that touch",
       {{10, 10, 49, 47}, {28, 48, 31, 51}, {10, 52, 49, 89}},
       {{10, 10, 49, 49}, {10, 50, 49, 89}}},
      // The faint rows lie 12 and more rows off the even share (row 56): beyond reach, the cut falls at
      // the even share.
      {"a faint row out of reach",
       {{10, 10, 49, 35}, {28, 36, 31, 44}, {10, 45, 49, 66}, {20, 67, 39, 102}},
       {{10, 10, 49, 55}, {10, 56, 49, 102}}},
      {"three characters that touch",
       {{10, 10, 49, 129}},
       {{10, 10, 49, 49}, {10, 50, 49, 89}, {10, 90, 49, 129}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pagerules::CharacterCellsOfColumn(Drawn(60, 400, c.ink), column), c.cells) << c.what;
  }
}

// Characters stand on their cells when there are as many; a vertical line's characters otherwise take
// even shares of its inked length; a horizontal line's are left to the caller.
TEST(CellRules, CharactersArePlacedOnTheirCells) {
  const auto row = Drawn(400, 60, LineOfCharacters(10, 10, 3, 40, 10));
  const Box line{0, 10, 399, 49};
  EXPECT_EQ(pagerules::PlacesOnInk(row, line, false, 3), pagerules::CellsOf(row, line, false));
  EXPECT_TRUE(pagerules::PlacesOnInk(row, line, false, 4).empty());
  EXPECT_TRUE(pagerules::PlacesOnInk(row, line, false, 0).empty());
  EXPECT_TRUE(pagerules::PlacesOnInk(Drawn(400, 60, {}), line, false, 3).empty());

  // A column of ink from row 10 to 109 (cells of two characters that touch) holding four characters.
  const auto column = Drawn(60, 200, {{10, 10, 49, 59}, {10, 60, 49, 109}});
  const Box columnLine{10, 0, 49, 199};
  EXPECT_EQ(pagerules::PlacesOnInk(column, columnLine, true, 4),
            (std::vector<Box>{{10, 10, 49, 34}, {10, 35, 49, 59}, {10, 60, 49, 84}, {10, 85, 49, 109}}));
  EXPECT_EQ(pagerules::EvenShares({0, 0, 9, 2}, 3, false),
            (std::vector<Box>{{0, 0, 2, 2}, {3, 0, 5, 2}, {6, 0, 9, 2}}));
}

// Shares of a span by weight, in order, together covering it: full-width characters beside half-width
// ones, across and down.
TEST(CellRules, SharesOfASpanFollowTheirWeights) {
  const struct {
    const char* what;
    Box span;
    std::vector<int> weights;
    bool vertical;
    std::vector<Box> shares;
  } cases[] = {
      {"even", {0, 0, 9, 2}, {1, 1, 1}, false, {{0, 0, 2, 2}, {3, 0, 5, 2}, {6, 0, 9, 2}}},
      {"a half-width character between two full-width ones",
       {100, 5, 149, 24},
       {2, 1, 2},
       false,
       {{100, 5, 119, 24}, {120, 5, 129, 24}, {130, 5, 149, 24}}},
      {"down a column", {5, 40, 24, 69}, {1, 2}, true, {{5, 40, 24, 49}, {5, 50, 24, 69}}},
      {"no weights", {0, 0, 9, 2}, {}, false, {}},
      {"weights of nothing", {0, 0, 9, 2}, {0, 0}, false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pagerules::WeightedShares(c.span, c.weights, c.vertical), c.shares) << c.what;
}

// The own ink of a line 30 pixels thick: a piece touching its top or bottom edge belongs to the line beside
// unless it reaches the middle third (rows 10 to 19).
TEST(CellRules, InkOfTheLineBesideIsNotTheLinesOwn) {
  const struct {
    const char* what;
    Box piece;
    bool own;
  } cases[] = {
      {"a character across the line", {5, 0, 9, 29}, true},
      {"in the middle, touching no edge", {5, 12, 9, 16}, true},
      {"the feet of the line above, down to row 9", {5, 0, 9, 9}, false},
      {"reaching row 10", {5, 0, 9, 10}, true},
      {"the tops of the line below, from row 20", {5, 20, 9, 29}, false},
      {"reaching up to row 19", {5, 19, 9, 29}, true},
  };
  for (const auto& c : cases) {
    const std::vector<bool> inked = pagerules::OwnInkAlong({c.piece}, 20, 30, false);
    ASSERT_EQ(inked.size(), 20u);
    EXPECT_EQ(inked[7], c.own) << c.what;
    EXPECT_FALSE(inked[4]) << c.what;
    EXPECT_FALSE(inked[10]) << c.what;
  }
  // Down a column the sides are its left and right.
  EXPECT_FALSE(pagerules::OwnInkAlong({{0, 5, 9, 9}}, 20, 30, true)[7]);
  EXPECT_TRUE(pagerules::OwnInkAlong({{0, 5, 10, 9}}, 20, 30, true)[7]);
  // A piece reaching off the line's length is cut to it.
  EXPECT_EQ(pagerules::OwnInkAlong({{-5, 0, 2, 29}, {18, 0, 40, 29}}, 20, 30, false),
            (std::vector<bool>{true,  true,  true,  false, false, false, false, false, false, false,
                               false, false, false, false, false, false, false, false, true,  true}));
}

TEST(CellRules, TheBlankBetweenTwoCharactersIsTheWidestRunWithoutInk) {
  const std::vector<bool> inked = {true, false, false, true, false, false, false, true, false};
  EXPECT_EQ(pagerules::BlankBetween(inked, 0, 8), 3);
  EXPECT_EQ(pagerules::BlankBetween(inked, 0, 3), 2);
  EXPECT_EQ(pagerules::BlankBetween(inked, -4, 100), 3);
  EXPECT_EQ(pagerules::BlankBetween(inked, 5, 2), 0);
}

// A square character `size` pixels across at (`left`, `top`) drawn as three bars across it (三), each
// `stroke` thick: strokes without corners, whose thickness every pixel shows alike.
std::vector<Box> ThreeBars(int left, int top, int size, int stroke) {
  const int right = left + size - 1, middle = top + (size - stroke) / 2, bottom = top + size - 1;
  return {{left, top, right, top + stroke - 1},
          {left, middle, right, middle + stroke - 1},
          {left, bottom - stroke + 1, right, bottom}};
}

TEST(CellRules, StrokesAreMeasuredAsTheShorterRunOfEachInkedPixel) {
  EXPECT_DOUBLE_EQ(pagerules::StrokeWidth(Drawn(40, 40, ThreeBars(5, 5, 30, 3)), {0, 0, 39, 39}), 3.0);
  // A bar 2 wide and a bar 6 wide of the same area: the average of the pixels' strokes.
  EXPECT_DOUBLE_EQ(pagerules::StrokeWidth(Drawn(40, 40, {{0, 0, 1, 29}, {10, 0, 15, 9}}), {0, 0, 39, 39}),
                   4.0);
  EXPECT_DOUBLE_EQ(pagerules::StrokeWidth(Drawn(10, 10, {}), {0, 0, 9, 9}), 0.0);
  EXPECT_DOUBLE_EQ(pagerules::StrokeWidth(Drawn(10, 10, {{0, 0, 9, 9}}), {20, 20, 30, 30}), 0.0);
}

// Two syllables of a word and two words, printed (strokes a tenth of the size) and as a blurred scan made
// 1-bit gives them back (every stroke a pixel fatter on each side, so each blank two pixels narrower and
// each character two pixels larger): both tell the word space from the blank inside the word.
TEST(CellRules, AWordSpaceIsToldAlikeOnPrintAndOnABlurredScan) {
  struct Case {
    const char* name;
    int size, stroke, grown;  // printed size and stroke; pixels each stroke grew by on each side
  };
  const Case cases[] = {{"printed", 30, 3, 0}, {"blurred scan", 30, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int size = c.size + 2 * c.grown, stroke = c.stroke + 2 * c.grown;
    // Blanks as printed: 6 pixels inside the word (0.2 of the size), 10 between the words (0.33).
    const int firstLeft = 10 - c.grown, secondLeft = firstLeft + c.size + 6,
              thirdLeft = secondLeft + c.size + 10;
    std::vector<Box> ink;
    for (int left : {firstLeft, secondLeft, thirdLeft})
      for (const Box& bar : ThreeBars(left, 5 - c.grown, size, stroke)) ink.push_back(bar);
    const pagerules::InkPicture picture = Drawn(150, 45, ink);
    const double strokes = pagerules::StrokeWidth(picture, picture.Whole());
    const std::vector<bool> inked = pagerules::OwnInkAlong(ink, 150, 45, false);
    const auto middle = [&](int left) { return left + size / 2; };
    const int insideWord = pagerules::BlankBetween(inked, middle(firstLeft), middle(secondLeft));
    const int betweenWords = pagerules::BlankBetween(inked, middle(secondLeft), middle(thirdLeft));
    EXPECT_EQ(insideWord, 6 - 2 * c.grown);
    EXPECT_EQ(betweenWords, 10 - 2 * c.grown);
    EXPECT_FALSE(pagerules::IsWordSpace(insideWord, size, strokes));
    EXPECT_TRUE(pagerules::IsWordSpace(betweenWords, size, strokes));
  }
}

// Print's own strokes, however thick within the share of print, leave the blank as measured.
TEST(CellRules, PrintedStrokesLeaveTheWordSpaceShareAsItIs) {
  for (double stroke : {0.0, 3.0, 5.0}) {
    EXPECT_FALSE(pagerules::IsWordSpace(12, 46, stroke));  // 0.26 of the size
    EXPECT_TRUE(pagerules::IsWordSpace(13, 46, stroke));   // 0.28
  }
  // Strokes of a blurred 200 dpi scan (0.14 of the size) give the blank back: NanumBarunGothic's words.
  EXPECT_TRUE(pagerules::IsWordSpace(8, 31, 4.3));
  EXPECT_FALSE(pagerules::IsWordSpace(6, 31, 4.3));
}

// The blanks of a page, as shares of the size: `syllables` gaps spread evenly from `syllableFrom` to
// `syllableTo` and `words` spaces from `wordFrom` to `wordTo`.
std::vector<double> Blanks(int syllables, double syllableFrom, double syllableTo, int words, double wordFrom,
                           double wordTo) {
  std::vector<double> blanks;
  for (int i = 0; i < syllables; ++i)
    blanks.push_back(syllableFrom + (syllableTo - syllableFrom) * i / std::max(syllables - 1, 1));
  for (int i = 0; i < words; ++i)
    blanks.push_back(wordFrom + (wordTo - wordFrom) * i / std::max(words - 1, 1));
  return blanks;
}

// The blanks of a page measured on a copy enlarged from it, as shares of a `size` pixels high: `counts[k]`
// blanks of k steps of `step` pixels each.
std::vector<double> SteppedBlanks(int size, int step, const std::vector<int>& counts) {
  std::vector<double> blanks;
  for (size_t k = 0; k < counts.size(); ++k)
    blanks.insert(blanks.end(), static_cast<size_t>(counts[k]), static_cast<double>(step * k) / size);
  return blanks;
}

// The page's own blanks split between its syllable gaps and its word spaces wherever its face and scan set
// them, in the stretch between the two; a page with too few blanks, or blanks of one kind, is left to the
// blank alone.
TEST(CellRules, WordSpacesAreSplitFromSyllableGapsByThePagesOwnBlanks) {
  struct Case {
    const char* page;
    std::vector<double> blanks;
    double lowest, highest;  // the split lies between; both 0: no split
  };
  const Case cases[] = {
      // Nanum Myeongjo on a 200 dpi scan: syllables up to 0.30 of the size apart, words from 0.36.
      {"serif scan", Blanks(60, 0.05, 0.30, 40, 0.36, 0.60), 0.30, 0.36},
      // NanumBarunGothic on a blurred scan: words from 0.23.
      {"close sans scan", Blanks(60, 0.02, 0.17, 40, 0.23, 0.45), 0.17, 0.23},
      {"clean sans", Blanks(50, 0.10, 0.26, 30, 0.31, 0.50), 0.26, 0.31},
      // Many wide word spaces and a few syllable gaps.
      {"few syllable gaps", Blanks(10, 0.12, 0.20, 30, 0.33, 0.70), 0.20, 0.33},
      // Nanum Myeongjo 8.5 pt at 150 dpi on the 300 dpi copy: blanks in steps of two pixels, 0.06 of the
      // size,
      // so every stretch between two of them is as wide; the syllables stand up to 10 pixels apart, where
      // the fewest blanks lie, the words 12 and more.
      {"150 dpi serif", SteppedBlanks(32, 2, {8, 23, 18, 26, 21, 7, 26, 20, 11, 17, 7}), 10.0 / 32,
       12.0 / 32},
      // The same on a page whose blanks fall a pixel of the copy between the steps now and then.
      {"150 dpi serif, a few blanks between steps",
       SteppedBlanks(32, 1,
                     {37, 17, 134, 6, 114, 4, 131, 0, 107, 0, 41, 0, 163, 0, 128, 0, 84, 0, 132, 0, 25}),
       10.0 / 32, 12.0 / 32},
      // Noto Serif CJK 8.5 pt on a blurred 150 dpi scan, made 1-bit on the 300 dpi copy: blanks in steps of
      // a pixel of the copy, the syllables up to 7 pixels apart, the words 11 and more, and a few blanks
      // (under a hundredth of them: a misplaced box, a sign's) strayed between.
      {"blurred 150 dpi serif scan, a few blanks strayed between the kinds",
       SteppedBlanks(37, 1, {89, 60, 114, 111, 168, 111, 61, 29, 3, 2, 5, 47, 148, 92, 97, 126, 89, 45, 4}),
       7.0 / 37, 11.0 / 37},
      {"too few blanks", Blanks(8, 0.05, 0.25, 6, 0.35, 0.5), 0, 0},
      {"one kind of blank", Blanks(60, 0.30, 0.36, 0, 0, 0), 0, 0},
      // Nothing sets its syllables or words so far apart: a split there is no page's.
      {"blanks all wide", Blanks(30, 0.45, 0.50, 30, 0.70, 0.90), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::optional<double> split = pagerules::WordSpaceSplit(c.blanks);
    if (c.highest == 0) {
      EXPECT_FALSE(split.has_value());
      continue;
    }
    ASSERT_TRUE(split.has_value());
    EXPECT_GT(*split, c.lowest);
    EXPECT_LT(*split, c.highest);
  }
}

}  // namespace
