// The shape rules: each family turns the expected candidate first once the list is sorted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandidateList.h"
#include "CharacterCodes.h"
#include "ShapeAdjust.h"

namespace glyphjp {
namespace {

using Candidates = std::vector<std::pair<std::string, int>>;  // (glyph, distance)

struct ShapeCase {
  const char* name;
  Candidates list;  // as recognised
  int width, height;
  bool vertical, smallPosition;
  Candidates expected;  // the sorted list after the rules
};

LineMetrics Metrics() {
  LineMetrics m;
  m.e = m.s = 30;
  m.hc = m.he = 15;
  m.tc = m.te = 20;
  return m;
}

Candidates Adjusted(const ShapeCase& c, const ShapeStats& stats) {
  CandidateList list;
  for (const auto& [glyph, d] : c.list) list.Append(testing::CodeOf(glyph), d);
  AdjustScoresByShape(list.codes.data(), list.distances.data(),
                      ShapeContext{Metrics(), c.width, c.height, c.vertical, c.smallPosition}, stats);
  SortCandidates(list, 10);
  Candidates out;
  for (int i = 0; list.codes[i] != kEndOfList; ++i) {
    out.emplace_back(testing::CharacterOf(list.codes[i]), list.distances[i]);
  }
  return out;
}

TEST(ShapeAdjust, EachRuleFamilyTurnsTheExpectedCandidateFirst) {
  const ShapeCase cases[] = {
      // Small kana against their large forms, by the small position.
      {"small ya not in the small position",
       {{"ゃ", 30}, {"や", 40}},
       20,
       20,
       false,
       false,
       {{"や", 40}, {"ゃ", 41}}},
      {"large ya in the small position",
       {{"や", 30}, {"ゃ", 40}},
       20,
       20,
       false,
       true,
       {{"ゃ", 40}, {"や", 41}}},
      {"small ke not in the small position",
       {{"ヶ", 30}, {"ケ", 40}},
       20,
       20,
       false,
       false,
       {{"ケ", 40}, {"ヶ", 41}}},
      {"small ka becomes ka", {{"ヵ", 30}, {"カ", 40}}, 20, 20, false, false, {{"カ", 30}, {"カ", 40}}},
      // 1, l and I by proportion.
      {"one in a square box", {{"1", 30}, {"l", 40}}, 20, 20, false, false, {{"1", 44}, {"l", 70}}},
      {"tall one stays", {{"1", 30}, {"l", 40}}, 8, 30, false, false, {{"1", 30}, {"l", 40}}},
      {"wide I loses to the dash", {{"I", 30}, {"―", 50}}, 30, 10, false, false, {{"―", 50}, {"I", 60}}},
      // The dash and the long-vowel mark: a flat stroke keeps them, a tall one loses them.
      {"flat long-vowel mark", {{"ー", 30}, {"‐", 40}}, 30, 4, false, false, {{"ー", 30}, {"‐", 40}}},
      {"square long-vowel mark", {{"ー", 30}, {"‐", 40}}, 20, 20, false, false, {{"‐", 54}, {"ー", 74}}},
      // o and O by height.
      {"o low", {{"O", 30}}, 20, 20, false, false, {{"o", 30}}},
      {"O tall", {{"o", 30}}, 20, 24, false, false, {{"O", 30}}},
  };
  const ShapeStats stats{};
  for (const ShapeCase& c : cases) EXPECT_EQ(Adjusted(c, stats), c.expected) << c.name;
}

TEST(ShapeAdjust, StatsRules) {
  ShapeStats stats{};
  stats.rowRunHist[2] = 51;
  // 「 in horizontal text with three-run rows becomes 『 and no later rule touches it.
  EXPECT_EQ(Adjusted({"corner bracket", {{"「", 30}}, 20, 20, false, false, {}}, stats),
            (Candidates{{"『", 30}}));
  // f with many three-run rows is placed after the next candidate, and loses 30 more (rule 34).
  EXPECT_EQ(Adjusted({"f", {{"f", 30}, {"t", 40}}, 10, 20, false, false, {}}, stats),
            (Candidates{{"t", 40}, {"f", 71}}));
  // With no next candidate there is nothing to place it after: only rule 34 applies.
  EXPECT_EQ(Adjusted({"f alone", {{"f", 30}}, 10, 20, false, false, {}}, stats), (Candidates{{"f", 60}}));
  ShapeStats corner{};
  corner.corner = 2;
  EXPECT_EQ(Adjusted({"j with a foot", {{"j", 30}}, 10, 20, false, false, {}}, corner),
            (Candidates{{"i", 30}}));
}

TEST(ShapeAdjust, EmptyListAndOtherCodesStay) {
  int codes[] = {kEndOfList}, distances[] = {0};
  AdjustScoresByShape(codes, distances, ShapeContext{Metrics(), 20, 20, false, false}, ShapeStats{});
  EXPECT_EQ(codes[0], kEndOfList);
  using testing::CodeOf;
  EXPECT_EQ(FixLetterCase(CodeOf("か"), Metrics(), 20, 10), CodeOf("か"));
  EXPECT_EQ(FixLetterCase(CodeOf("C"), Metrics(), 20, 22), CodeOf("c"));  // c below tc + 3
  EXPECT_EQ(FixLetterCase(CodeOf("c"), Metrics(), 20, 23), CodeOf("C"));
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
