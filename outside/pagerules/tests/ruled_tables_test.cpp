// Ruled tables on drawn pages: how long a rule is, how many make a table, how close they join.
#include <gtest/gtest.h>

#include <vector>

#include "DrawnPages.h"
#include "pagerules/RuledTables.h"

namespace pagerules {
namespace {

using test::DrawnPage;

// The rules of a grid from (left, top) of `cells` x `cells` cells of `cell` pixels, rules 3 pixels thick;
// the vertical rules stop `open` rows short of the bottom rule.
std::vector<Box> Grid(int left, int top, int cells, int cell, int open = 0) {
  std::vector<Box> rules;
  const int size = cells * cell + 3;
  const int bottom = open == 0 ? top + size - 1 : top + cells * cell - 1 - open;
  for (int i = 0; i <= cells; ++i) {
    const int at = i * cell;
    rules.push_back({left, top + at, left + size - 1, top + at + 2});
    rules.push_back({left + at, top, left + at + 2, bottom});
  }
  return rules;
}

std::vector<Box> Tables(const std::vector<Box>& ink, int scale = 1) {
  const leptpix::PixPtr page = DrawnPage(600, 600, ink, scale);
  return FindRuledTables(page.get(), 300 * scale);
}

TEST(RuledTables, ClustersOfLongRulesBothWaysAreTables) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Box> expected;
  };
  // The found box reaches the join (two pixels at 300 dpi) beyond the rules.
  const Case cases[] = {
      {"rules a third of an inch long",
       {{100, 100, 199, 102}, {100, 197, 199, 199}, {100, 100, 102, 199}, {197, 100, 199, 199}},
       {{98, 98, 201, 201}}},
      {"rules shorter than a third of an inch are print",
       {{100, 100, 198, 102}, {100, 196, 198, 198}, {100, 100, 102, 198}, {196, 100, 198, 198}},
       {}},
      {"one rule down is no table", {{100, 100, 300, 102}, {100, 200, 300, 202}, {100, 100, 102, 202}}, {}},
      {"two rules each way are a table",
       {{100, 100, 300, 102}, {100, 200, 300, 202}, {100, 100, 102, 202}, {298, 100, 300, 202}},
       {{98, 98, 302, 204}}},
      {"a corner left open by a join is closed", Grid(100, 100, 2, 100, 4), {{98, 98, 304, 304}}},
      // The bottom rule, no longer joined, is no table of its own.
      {"rules further apart are apart", Grid(100, 100, 2, 100, 5), {{98, 98, 304, 296}}},
      {"text alone is no table", {{100, 100, 130, 130}, {140, 100, 170, 130}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tables(c.ink), c.expected) << c.name;
}

// The same table drawn at 600 dpi: its rules are twice as long and twice as far apart, and its open
// corner twice as wide.
TEST(RuledTables, TablesAreFoundAlikeAtEveryResolution) {
  for (const int open : {0, 4}) {
    SCOPED_TRACE(open);
    const std::vector<Box> coarse = Tables(Grid(100, 100, 2, 100, open));
    const std::vector<Box> fine = Tables(Grid(100, 100, 2, 100, open), 2);
    ASSERT_EQ(coarse.size(), 1u);
    ASSERT_EQ(fine.size(), 1u);
    const Box scaled = test::Scaled(coarse[0], 2);
    // An even brick reaches one pixel further on one side.
    EXPECT_NEAR(fine[0].left, scaled.left, 1);
    EXPECT_NEAR(fine[0].top, scaled.top, 1);
    EXPECT_NEAR(fine[0].right, scaled.right, 1);
    EXPECT_NEAR(fine[0].bottom, scaled.bottom, 1);
  }
}

// The rules are found by leptpix::OpenByLine, which must give Leptonica's opening by a line pixel for pixel:
// runs of every length (also at the page's edges, where the opening counts nothing beyond), line lengths
// odd and even, shorter and longer than the page.
TEST(RuledTables, OpeningByALineIsLeptonicasOpening) {
  std::vector<Box> ink;
  unsigned seed = 12345;
  auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
  };
  for (int i = 0; i < 400; ++i) {
    const int x = next(203), y = next(157), length = 1 + next(120), thickness = 1 + next(3);
    ink.push_back(i % 2 == 0 ? Box{x, y, x + length - 1, y + thickness - 1}
                             : Box{x, y, x + thickness - 1, y + length - 1});
  }
  const leptpix::PixPtr page = DrawnPage(203, 157, ink);
  for (const int length : {1, 2, 7, 50, 100, 157, 300}) {
    for (const bool across : {true, false}) {
      SCOPED_TRACE(testing::Message() << length << (across ? " across" : " down"));
      const leptpix::PixPtr expected(
          pixOpenBrick(nullptr, page.get(), across ? length : 1, across ? 1 : length));
      const leptpix::PixPtr opened = leptpix::OpenByLine(page.get(), length, across);
      ASSERT_TRUE(expected && opened);
      l_int32 same = 0;
      pixEqual(expected.get(), opened.get(), &same);
      EXPECT_TRUE(same);
    }
  }
}

}  // namespace
}  // namespace pagerules
