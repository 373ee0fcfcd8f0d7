// The glyph shape measurements over one component.
#include <gtest/gtest.h>

#include "EngineTestPages.h"
#include "ShapePredicates.h"

namespace textmill {
namespace {

using testing::LabelAllInkAsOne;
using testing::PageFromArt;

std::unique_ptr<PageImage> Labelled(const std::vector<std::string>& art) {
  auto page = PageFromArt(art);
  LabelAllInkAsOne(*page);
  return page;
}

TEST(Runs, RowAndColumnRunsCountClosedRunsOnly) {
  //                    x: 0123456789012345
  auto page = Labelled({".##..##.....##..", "................", ".#..............", ".#..............",
                        ".#..............", "................"});
  const LayoutBox box{0, 0, 10, 4, 4, 10};  // rows walk x < 14, so the stroke at 12..13 stays open
  int32_t first = -1, end = -1;
  EXPECT_EQ(RowRuns(*page, 1, box, 0, first, end), 2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(RowRuns(*page, 1, box, 1, first, end), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 0);
  // Columns walk y < y2 + 3: two rows past the box.
  EXPECT_EQ(ColumnRuns(*page, 1, LayoutBox{0, 0, 10, 2, 2, 10}, 1, first, end), 1);  // rows 0..4
  EXPECT_EQ(end, 1);
  EXPECT_EQ(ColumnRuns(*page, 1, LayoutBox{0, 1, 10, 1, 0, 10}, 1, first, end), 0);  // rows 1..3: open
  EXPECT_EQ(first, 2);
  EXPECT_EQ(ColumnRuns(*page, 1, LayoutBox{0, 1, 10, 3, 2, 10}, 1, first, end), 1);  // rows 1..5
  EXPECT_EQ(end, 5);
  // Another label is not an L pixel.
  EXPECT_EQ(RowRuns(*page, 2, box, 0, first, end), 0);
  // Off the page nothing is an L pixel, label 0 included: the background of row 1 is one closed run.
  EXPECT_EQ(RowRuns(*page, 0, LayoutBox{-3, 0, 14, 4, 4, 17}, 1, first, end), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 16);
}

TEST(Areas, RectFreeGapsAndFullRows) {
  auto page = Labelled({"####", "#..#", "#..#"});
  EXPECT_EQ(RectFree(*page, 1, 1, 1, 3, 3), 1);
  EXPECT_EQ(RectFree(*page, 1, 1, 1, 4, 3), 0);
  EXPECT_EQ(ColumnsHaveGaps(*page, 1, 1, 0, 3, 3), 1);
  EXPECT_EQ(ColumnsHaveGaps(*page, 1, 0, 0, 3, 3), 0);
  EXPECT_EQ(ColumnsHaveGaps(*page, 1, 1, 2, 3, 2), 0);  // no rows: fewer than two gaps
  EXPECT_EQ(ColumnsHaveGaps(*page, 1, 3, 0, 3, 3), 1);  // no columns
  EXPECT_EQ(NoFullRow(*page, 1, 0, 0, 4, 3), 0);
  EXPECT_EQ(NoFullRow(*page, 1, 0, 1, 4, 3), 1);
  EXPECT_EQ(NoFullRow(*page, 1, 2, 0, 2, 3), 1);  // an empty row is never full
}

TEST(Profiles, NotchesNeedTheOutlineToComeBack) {
  // An arc open to the right: its depth from the right edge grows to 5, then falls back to 1.
  auto arc = Labelled({"..####", ".#....", "#.....", "#.....", ".#....", "..####"});
  EXPECT_EQ(RightNotchDown(*arc, 1, 0, 0, 5, 6), 1);
  // An outline that comes back by exactly one position: only the slight test sees it.
  auto step = Labelled({"....#", "...#.", "....#"});
  EXPECT_EQ(RightNotchDown(*step, 1, 0, 0, 4, 3), 0);
  EXPECT_EQ(RightNotchDownSlight(*step, 1, 0, 0, 4, 3), 1);
  // Inside a solid block every line hits at once: no test sees a bend.
  auto block = Labelled(std::vector<std::string>(8, "########"));
  for (auto test : {RightNotchDown, RightNotchDownSlight, LeftNotchDown, LeftNotchUp, RightNotchUp,
                    TopNotchLeftward, TopNotchRightward, BottomNotchLeftward, BottomNotchRightward}) {
    EXPECT_EQ(test(*block, 1, 1, 1, 4, 4), 0);
  }
  // A cup seen from above: the depth from the top falls back in the middle columns... and rises again.
  auto cup = Labelled({"#...#", "#...#", ".###."});
  EXPECT_EQ(TopNotchRightward(*cup, 1, 0, 0, 5, 3), 1);
  EXPECT_EQ(TopNotchLeftward(*cup, 1, -1, 0, 4, 3), 1);
}

TEST(Middle, MiddleRunShort) {
  auto bar = Labelled({"..#..", "..#..", "..#..", "..#..", "..#..", "..#.."});
  EXPECT_EQ(MiddleRunShort(*bar, 1, LayoutBox{0, 0, 4, 5, 5, 4}), 0);
  auto cross = Labelled({".....", ".....", "#####", "#####", "#####", ".....", ".....", "....."});
  EXPECT_EQ(MiddleRunShort(*cross, 1, LayoutBox{0, 0, 4, 7, 7, 4}), 1);
  auto none = Labelled({"#....", "#....", "#...."});
  EXPECT_EQ(MiddleRunShort(*none, 1, LayoutBox{0, 0, 4, 2, 2, 4}), 1);
}

TEST(Corners, BottomCornersCountTheirTriangles) {
  auto left = Labelled({"......", "......", "#.....", "......"});
  EXPECT_EQ(BottomLeftCorner(*left, 1, LayoutBox{0, 0, 5, 2, 2, 5}), 1);
  EXPECT_EQ(BottomLeftCorner(*left, 1, LayoutBox{0, 0, 5, 3, 3, 5}), 1);  // (0, 2): i + k = 1
  EXPECT_EQ(BottomLeftCorner(*left, 1, LayoutBox{1, 0, 5, 3, 3, 4}), 0);
  auto right = Labelled({"......", "....##", ".....#"});
  EXPECT_EQ(BottomRightCorner(*right, 1, LayoutBox{0, 0, 5, 2, 2, 5}), 1);
  auto two = Labelled({"......", ".....#", ".....#"});
  EXPECT_EQ(BottomRightCorner(*two, 1, LayoutBox{0, 0, 5, 2, 2, 5}), 0);
}

TEST(Bars, TopBarAndStrokes) {
  // A roof over a right stroke, like dalet.
  auto dalet = Labelled({"..........", "##########", "##########", "........##", "........##", "........##",
                         "........##", "........##", "........##", "........##"});
  const LayoutBox box{0, 1, 9, 9, 8, 9};
  int32_t first, end;
  EXPECT_EQ(TopBar(*dalet, 1, box, first, end), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 10);
  EXPECT_EQ(BottomBar(*dalet, 1, box, first, end), 0);
  EXPECT_EQ(RightStroke(*dalet, 1, box, first, end), 1);
  EXPECT_EQ(LeftStroke(*dalet, 1, box, first, end), 0);
}

}  // namespace
}  // namespace textmill
