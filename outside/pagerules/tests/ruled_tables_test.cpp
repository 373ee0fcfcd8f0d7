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

}  // namespace
}  // namespace pagerules
