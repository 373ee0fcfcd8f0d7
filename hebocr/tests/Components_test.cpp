// Labelling, the size filter, smoothing and the component collectors.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components.h"
#include "EngineTestPages.h"

namespace textmill {
namespace {

using testing::BlankPage;
using testing::FillRect;
using testing::LabelLikeTheEngine;
using testing::PageFromArt;

TEST(Labelling, SizeFilterKeepsLetterSizedComponents) {
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2;  // one ink rectangle, inclusive
    bool kept;
  };
  const Case cases[] = {
      {"2 x 2 square, 4 pixels", 10, 10, 11, 11, true},
      {"dot of 3 pixels", 10, 10, 12, 10, false},
      {"vertical bar 1 pixel wide", 10, 10, 10, 40, false},
      {"horizontal bar 1 pixel high", 10, 10, 40, 10, false},
      {"width 100 (x2 - x1)", 10, 10, 110, 11, true},
      {"width 101", 10, 10, 111, 11, false},
      {"height 100", 10, 10, 11, 110, true},
      {"height 101", 10, 10, 11, 111, false},
      {"1 200 pixels", 10, 10, 49, 39, true},
      {"1 201 pixels (a rectangle of 1 200 and one more)", 10, 10, 49, 39, false},
      {"ink in row 0", 10, 0, 11, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = BlankPage(160, 160);
    FillRect(*page, c.x1, c.y1, c.x2, c.y2);
    if (std::string(c.what).find("1 201") != std::string::npos) FillRect(*page, 50, 10, 50, 10);
    ASSERT_EQ(LabelComponents(*page), 0);
    EXPECT_EQ(page->keptCount, c.kept ? 1u : 0u);
    EXPECT_EQ(IsLabelled(*page, c.x1 + 1, c.y1), c.kept ? 1 : 0);
  }
}

TEST(Labelling, MergingAddsTheMergedPixelsOnce) {
  auto page = BlankPage(20, 20);
  ASSERT_EQ(LabelComponents(*page), 0);
  SetPixelLabel(*page, 2, 2, 1);
  SetPixelLabel(*page, 3, 2, 2);
  SetPixelLabel(*page, 4, 2, 2);
  EXPECT_EQ(MergeLabels(*page, 2, 1), 1u);
  EXPECT_EQ(RecordOf(*page, 1).pixelCount, 3);
  EXPECT_EQ(RecordOf(*page, 2).alias, 1);
  // Merged again into the same record, or with itself: nothing more to add.
  EXPECT_EQ(MergeLabels(*page, 1, 2), 1u);
  EXPECT_EQ(MergeLabels(*page, 1, 1), 1u);
  EXPECT_EQ(RecordOf(*page, 1).pixelCount, 3);
  EXPECT_EQ(RecordOf(*page, 1).x2, 4);
}

// The shin of Nachlieli at 12 pt and 300 dpi, as rendered: its three arms meet the pass's neighbours in
// ways that merge the same labels again and again. It has 368 pixels and is a letter, not a blot above
// 1 200 pixels.
TEST(Labelling, AShinOfThreeArmsCountsItsOwnPixels) {
  // The three arms stand straight for their first 12 rows.
  std::vector<std::string> art(12, "####.........####.........####");
  // clang-format off
  art.insert(art.end(), {
      "####........#####.........####",
      "####........####..........####",
      "####....########..........####",
      "###############...........####",
      "##############............####",
      "############..............####",
      ".####.....................####",
      ".####....................####.",
      ".####....................####.",
      ".#####..................#####.",
      "..####.................#####..",
      "...####...............#####...",
      "...######...........#######...",
      "....##########.###########....",
      ".....###################......",
      ".......################.......",
      "..........#########...........",
  });
  // clang-format on
  for (std::string& row : art) row = "..." + row + "...";
  art.insert(art.begin(), 3, std::string(art[0].size(), '.'));
  art.insert(art.end(), 3, std::string(art[0].size(), '.'));
  auto page = PageFromArt(art);
  ASSERT_EQ(LabelComponents(*page), 0);
  const uint32_t shin = GetLabel(*page, 3, 3);
  ASSERT_NE(shin, 0u);
  EXPECT_EQ(page->keptCount, 1u);
  EXPECT_EQ(RecordOf(*page, shin).pixelCount, 368);
}

TEST(Labelling, RowZeroAndColumnZeroAreNeverLabelled) {
  auto page = BlankPage(20, 20);
  FillRect(*page, 0, 0, 6, 6);
  ASSERT_EQ(LabelComponents(*page), 0);
  EXPECT_EQ(GetLabel(*page, 0, 3), 0u);
  EXPECT_EQ(GetLabel(*page, 3, 0), 0u);
  EXPECT_NE(GetLabel(*page, 3, 3), 0u);
  const ComponentRecord& r = RecordOf(*page, GetLabel(*page, 3, 3));
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.y1, 1);
  EXPECT_EQ(r.pixelCount, 36);
}

TEST(Labelling, TheHighestKeptComponentStillReadsAsAComponent) {
  // Three letter-sized blobs: each gets its own label in raster order.
  auto page = BlankPage(60, 20);
  FillRect(*page, 5, 5, 9, 9);
  FillRect(*page, 20, 5, 24, 9);
  FillRect(*page, 40, 5, 44, 9);
  ASSERT_EQ(LabelComponents(*page), 0);
  EXPECT_EQ(page->keptCount, 3u);
  const uint32_t last = GetLabel(*page, 42, 7);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(page->labelLimit, last + 1);
  EXPECT_EQ(page->avgComponentWidth, 4u);
  EXPECT_EQ(page->avgComponentHeight, 4u);
  EXPECT_EQ(page->avgComponentPixels, 25u);
}

TEST(Labelling, PageWithoutInk) {
  auto page = BlankPage(30, 30);
  ASSERT_EQ(LabelComponents(*page), 0);
  EXPECT_EQ(page->keptCount, 0u);
  EXPECT_EQ(page->avgComponentWidth, 0u);
  EXPECT_EQ(page->avgComponentHeight, 0u);
  EXPECT_EQ(page->avgComponentPixels, 0u);
  EXPECT_EQ(page->labelLimit, 99999u);
  // A second labelling is refused and only resets the limit.
  page->labelLimit = 7;
  EXPECT_EQ(LabelComponents(*page), -1);
  EXPECT_EQ(page->labelLimit, 99999u);
}

TEST(Labelling, ArmsThatMeetThroughTheUpperRightNeighbourJoin) {
  // The left arm reaches (x - 1, y) and the right arm (x + 1, y - 1) of the pixel where they meet.
  auto page = PageFromArt({
      "............",
      ".##......##.",
      ".##......##.",
      "..##....##..",
      "..##...##...",
      "...#####....",
      "............",
  });
  ASSERT_EQ(LabelComponents(*page), 0);
  EXPECT_EQ(page->keptCount, 1u);
  EXPECT_EQ(GetLabel(*page, 1, 1), GetLabel(*page, 9, 1));
  const ComponentRecord& r = RecordOf(*page, GetLabel(*page, 1, 1));
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.x2, 10);
  EXPECT_EQ(r.y2, 5);
}

TEST(Smoothing, RemovesSpursAndFillsNotches) {
  auto page = PageFromArt({
      "..............",
      "....#.........",
      "....#.........",
      "...##.........",  // a spur sticking out to the left of the stroke
      "....#.........",
      "....#....###.#",
      "....#....#####",  // (12, 5) is a notch in the bar
      "....#....#####",
      "..............",
  });
  ASSERT_EQ(LabelComponents(*page), 0);
  const uint32_t bar = GetLabel(*page, 10, 6);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(SmoothComponents(*page), 0);
  EXPECT_EQ(IsInk(*page, 3, 3), 0);
  EXPECT_EQ(GetLabel(*page, 3, 3), 0u);
  EXPECT_EQ(IsInk(*page, 4, 3), 1);
  EXPECT_EQ(IsInk(*page, 12, 5), 1);
  EXPECT_EQ(GetLabel(*page, 12, 5), GetLabel(*page, 12, 6));
}

// The kaf of Miriam at 10 pt and 200 dpi, drawn with 1-pixel strokes: the pass reads the pixels it has
// already cleared, so the bar on top is cleared from its left end up to the pixel with ink below it.
TEST(Smoothing, ClearsAOnePixelBarFromItsLeftEndToItsFirstJoint) {
  auto page = PageFromArt({
      "................",
      "................",
      "...########.....",  // the bar, x 3 to 10 on row 2
      ".........###....",
      "...........##...",
      "...........##...",
      "............#...",
      "............#...",
      "............##..",
      "............##..",
      "............##..",
      "............#...",
      "...........##...",
      "...........##...",
      "..........###...",
      "....########....",
      "...#######......",
      "................",
  });
  LabelLikeTheEngine(*page);
  for (int32_t x = 3; x <= 8; ++x) EXPECT_EQ(IsInk(*page, x, 2), 0) << x;
  EXPECT_EQ(IsInk(*page, 9, 2), 1);
  EXPECT_EQ(IsInk(*page, 10, 2), 1);
}

TEST(Collectors, ListTheFirstComponentsMetColumnByColumn) {
  // Eight 3 x 3 blobs; their columns decide the order of the visit.
  auto page = BlankPage(120, 40);
  const int32_t xs[] = {60, 10, 100, 30, 80, 20, 50, 90};
  for (int i = 0; i < 8; ++i) FillRect(*page, xs[i], 10 + (i % 3) * 8, xs[i] + 2, 12 + (i % 3) * 8);
  FillRect(*page, 30, 30, 36, 33);  // blob at x 30 made larger: 7 x 4 more pixels, joined below
  FillRect(*page, 31, 13, 32, 29);
  ASSERT_EQ(LabelComponents(*page), 0);
  std::array<int32_t, 6> list{};
  const uint32_t largest = ComponentsInRect(*page, LayoutBox{0, 0, 120, 40, 40, 120}, list);
  const int32_t expectX[] = {10, 20, 30, 50, 60, 80};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(RecordOf(*page, static_cast<uint32_t>(list[i])).x1, expectX[i]) << i;
  EXPECT_EQ(largest, static_cast<uint32_t>(list[2]));
  EXPECT_EQ(CountListed(list), 6);

  // Only whole boxes inside the closed rectangle: the tall blob at 30 reaches row 33.
  const uint32_t within = ComponentsWithinRect(*page, LayoutBox{0, 0, 40, 30, 30, 40}, list);
  EXPECT_EQ(CountListed(list), 2);
  EXPECT_EQ(ListContains(list[0], list), -1);
  EXPECT_EQ(ListContains(12345, list), 0);
  EXPECT_EQ(RecordOf(*page, within).x1, 10);

  // The visit leaves x2 and y2 out; nothing met gives 0 and a cleared list.
  EXPECT_EQ(ComponentsInRect(*page, LayoutBox{0, 0, 10, 40, 40, 10}, list), 0u);
  EXPECT_EQ(CountListed(list), 0);
}

}  // namespace
}  // namespace textmill
