// The shared measures, each on the cases that tell its convention apart.
#include <gtest/gtest.h>

#include "pagerules/Measures.h"

namespace {

using pagerules::Box;

TEST(Measures, BoxesHaveInclusiveEdges) {
  // Edges are inclusive: a box whose left equals right and top equals bottom covers one pixel, and
  // one whose right lies left of its left is empty with area 0.
  const Box pixel{3, 4, 3, 4};
  EXPECT_EQ(pixel.Width(), 1);
  EXPECT_EQ(pixel.Area(), 1);
  EXPECT_TRUE((Box{3, 4, 2, 4}).Empty());
  EXPECT_EQ((Box{3, 4, 2, 4}).Area(), 0);
  // Boxes that meet at pixel 9 share just that pixel, while boxes ending at 9 and starting at 10
  // share none.
  EXPECT_EQ(pagerules::Intersection({0, 0, 9, 9}, {9, 9, 20, 20}), (Box{9, 9, 9, 9}));
  EXPECT_TRUE(pagerules::Intersection({0, 0, 9, 9}, {10, 0, 20, 9}).Empty());
  EXPECT_EQ(pagerules::Union({}, {1, 2, 3, 4}), (Box{1, 2, 3, 4}));
  // The box is 10 wide and 20 tall, so Across(false) yields the height and Across(true) the width.
  EXPECT_EQ((Box{0, 0, 9, 19}).Across(false), 20);
  EXPECT_EQ((Box{0, 0, 9, 19}).Across(true), 10);
}

TEST(Measures, TheMedianOfAnEvenCountIsTheLowerOne) {
  EXPECT_EQ(pagerules::LowerMedian({}), 0);
  EXPECT_EQ(pagerules::LowerMedian({7}), 7);
  EXPECT_EQ(pagerules::LowerMedian({40, 20}), 20);  // a line and two lines merged: the line
  EXPECT_EQ(pagerules::LowerMedian({5, 1, 3}), 3);
}

TEST(Measures, NearlyBlankRowsAndMuchThickerLines) {
  EXPECT_EQ(pagerules::FaintLimit({0, 300, 10, 11}), 10);
  // With limit 10, only the entries strictly above it count (300, 11, 12), each a run of one
  // index; the 10 at index 2 does not.
  EXPECT_EQ(pagerules::RunsAbove({0, 300, 10, 11, 0, 12}, 10),
            (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {5, 5}}));
  EXPECT_TRUE(pagerules::RunsAbove({}, 0).empty());
  // 31 against 20 counts as much thicker but 30 does not.
  EXPECT_TRUE(pagerules::MuchThicker(31, 20));
  EXPECT_FALSE(pagerules::MuchThicker(30, 20));
}

TEST(Measures, LengthsInInchesScaleWithTheResolution) {
  EXPECT_EQ((pagerules::Inches{1, 6}).Pixels(300), 50);
  EXPECT_EQ((pagerules::Inches{1, 6}).Pixels(600), 100);
  // 300 / 24 is 12.5, truncated to 12.
  EXPECT_EQ((pagerules::Inches{1, 24}).Pixels(300), 12);  // rounded down
  EXPECT_EQ((pagerules::Inches{1, 100}).Pixels(200), 2);
}

}  // namespace
