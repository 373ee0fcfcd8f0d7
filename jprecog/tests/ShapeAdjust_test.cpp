// The shape rules: each family turns the expected candidate first once the list is sorted.
#include <gtest/gtest.h>

#include <vector>

#include "CandidateList.h"
#include "ShapeAdjust.h"

namespace glyphjp {
namespace {

struct ShapeCase {
  const char* name;
  std::vector<std::pair<int, int>> list;  // (code, distance) as recognised
  int width, height;
  bool vertical, smallPosition;
  std::vector<std::pair<int, int>> expected;  // the sorted list after the rules
};

LineMetrics Metrics() {
  LineMetrics m;
  m.e = m.s = 30;
  m.hc = m.he = 15;
  m.tc = m.te = 20;
  return m;
}

std::vector<std::pair<int, int>> Adjusted(const ShapeCase& c, const ShapeStats& stats) {
  CandidateList list;
  for (auto [code, d] : c.list) list.Append(code, d);
  AdjustScoresByShape(list.codes.data(), list.distances.data(),
                      ShapeContext{Metrics(), c.width, c.height, c.vertical, c.smallPosition}, stats);
  SortCandidates(list, 10);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; list.codes[i] != kEndOfList; ++i) out.emplace_back(list.codes[i], list.distances[i]);
  return out;
}

TEST(ShapeAdjust, EachRuleFamilyTurnsTheExpectedCandidateFirst) {
  const ShapeCase cases[] = {
      // Small kana against their large forms, by the small position.
      {"small ya not in the small position",
       {{6421, 30}, {6422, 40}},
       20,
       20,
       false,
       false,
       {{6422, 40}, {6421, 41}}},
      {"large ya in the small position",
       {{6422, 30}, {6421, 40}},
       20,
       20,
       false,
       true,
       {{6421, 40}, {6422, 41}}},
      {"small ke not in the small position",
       {{6523, 30}, {6454, 40}},
       20,
       20,
       false,
       false,
       {{6454, 40}, {6523, 41}}},
      {"small ka becomes ka", {{6522, 30}, {6448, 40}}, 20, 20, false, false, {{6448, 30}, {6448, 40}}},
      // 1, l and I by proportion.
      {"one in a square box", {{6525, 30}, {6571, 40}}, 20, 20, false, false, {{6525, 44}, {6571, 70}}},
      {"tall one stays", {{6525, 30}, {6571, 40}}, 8, 30, false, false, {{6525, 30}, {6571, 40}}},
      {"wide I loses to the dash", {{6542, 30}, {6613, 50}}, 30, 10, false, false, {{6613, 50}, {6542, 60}}},
      // The dash and the long-vowel mark: a flat stroke keeps them, a tall one loses them.
      {"flat long-vowel mark", {{6612, 30}, {6614, 40}}, 30, 4, false, false, {{6612, 30}, {6614, 40}}},
      {"square long-vowel mark", {{6612, 30}, {6614, 40}}, 20, 20, false, false, {{6614, 54}, {6612, 74}}},
      // o and O by height.
      {"o low", {{6548, 30}}, 20, 20, false, false, {{6574, 30}}},
      {"O tall", {{6574, 30}}, 20, 24, false, false, {{6548, 30}}},
  };
  const ShapeStats stats{};
  for (const ShapeCase& c : cases) EXPECT_EQ(Adjusted(c, stats), c.expected) << c.name;
}

TEST(ShapeAdjust, StatsRules) {
  ShapeStats stats{};
  stats.rowRunHist[2] = 51;
  // 「 in horizontal text with three-run rows becomes 『 and no later rule touches it.
  EXPECT_EQ(Adjusted({"corner bracket", {{6638, 30}}, 20, 20, false, false, {}}, stats),
            (std::vector<std::pair<int, int>>{{6640, 30}}));
  // f with many three-run rows is placed after the next candidate, and loses 30 more (rule 34).
  EXPECT_EQ(Adjusted({"f", {{6565, 30}, {6579, 40}}, 10, 20, false, false, {}}, stats),
            (std::vector<std::pair<int, int>>{{6579, 40}, {6565, 71}}));
  // With no next candidate there is nothing to place it after: only rule 34 applies.
  EXPECT_EQ(Adjusted({"f alone", {{6565, 30}}, 10, 20, false, false, {}}, stats),
            (std::vector<std::pair<int, int>>{{6565, 60}}));
  ShapeStats corner{};
  corner.corner = 2;
  EXPECT_EQ(Adjusted({"j with a foot", {{6569, 30}}, 10, 20, false, false, {}}, corner),
            (std::vector<std::pair<int, int>>{{6568, 30}}));
}

TEST(ShapeAdjust, EmptyListAndOtherCodesStay) {
  int codes[] = {kEndOfList}, distances[] = {0};
  AdjustScoresByShape(codes, distances, ShapeContext{Metrics(), 20, 20, false, false}, ShapeStats{});
  EXPECT_EQ(codes[0], kEndOfList);
  EXPECT_EQ(FixLetterCase(6365, Metrics(), 20, 10), 6365);
  EXPECT_EQ(FixLetterCase(6536, Metrics(), 20, 22), 6562);  // c below tc + 3
  EXPECT_EQ(FixLetterCase(6562, Metrics(), 20, 23), 6536);
}

TEST(SortCandidates, ExchangesOnStrictlySmallerDistancesAndCutsAtK) {
  int codes[] = {1, 2, 3, 4, 5, kEndOfList}, distances[] = {50, 40, 40, 10, 60, 0};
  EXPECT_EQ(SortCandidates(codes, distances, 3), 3);
  EXPECT_EQ(std::vector<int>(codes, codes + 4), (std::vector<int>{4, 3, 2, kEndOfList}));
  int one[] = {7, kEndOfList}, d[] = {5, 0};
  EXPECT_EQ(SortCandidates(one, d, 10), 1);
}

}  // namespace
}  // namespace glyphjp
