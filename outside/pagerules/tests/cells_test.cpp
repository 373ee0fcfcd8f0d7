// The cell rules on small pictures of square characters and their parts.
#include <gtest/gtest.h>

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

}  // namespace
