// The line rules on small pictures of square characters: each rule by the cases on either side of it.
#include <gtest/gtest.h>

#include "Drawn.h"
#include "pagerules/Lines.h"

namespace {

using pagerules::Box;
using pagerules::test::Drawn;
using pagerules::test::Joined;
using pagerules::test::LineOfCharacters;

// Lines of ten characters `size` pixels square, one after the other with `gap` rows between, from row
// `top`; each line's box beside.
struct Lines {
  std::vector<Box> ink;
  std::vector<Box> boxes;
};
Lines LinesOf(const std::vector<int>& sizes, int gap, int top = 10, int count = 10) {
  Lines lines;
  for (int size : sizes) {
    lines.ink = Joined(lines.ink, LineOfCharacters(10, top, count, size, size / 4));
    lines.boxes.push_back({10, top, 10 + count * (size + size / 4) - size / 4 - 1, top + size - 1});
    top += size + gap;
  }
  return lines;
}

// The inked part of a box: nothing for a box off the picture or without ink.
TEST(LineRules, ABoxIsDrawnInToItsInk) {
  const auto picture = Drawn(100, 50, {{20, 10, 29, 19}, {60, 30, 61, 31}});
  const struct {
    Box area, bounds;
  } cases[] = {
      {{0, 0, 99, 49}, {20, 10, 61, 31}},
      {{0, 0, 40, 49}, {20, 10, 29, 19}},
      {{25, 15, 200, 200}, {25, 15, 61, 31}},
      {{30, 0, 50, 49}, {}},
      {{200, 100, 300, 200}, {}},  // off the picture below and right
      {{-30, -30, -10, -10}, {}},  // above and left
  };
  for (const auto& c : cases) EXPECT_EQ(pagerules::InkBounds(picture, c.area), c.bounds);
  EXPECT_EQ(pagerules::InkBounds(pagerules::InkPicture(), {0, 0, 10, 10}), Box{});
}

// A word processor's page: runs of inked rows about as thick as one another are its lines; a run much
// thicker (two lines touching, a heading) or much thinner (specks, a rule) leaves the block to the layout.
TEST(LineRules, LinesThatStandApartAreTheBlocksRunsOfInk) {
  const struct {
    const char* what;
    std::vector<int> sizes;  // each line's thickness
    bool standApart;
  } cases[] = {
      {"lines of one size", {40, 40, 40}, true},
      {"a line half again as thick", {40, 40, 60}, true},
      {"a line more than half again as thick", {40, 40, 61}, false},
      {"a line a third as thick", {40, 40, 14}, true},
      {"a run thinner than a third", {40, 40, 12}, false},
  };
  for (const auto& c : cases) {
    const Lines lines = LinesOf(c.sizes, 20);
    const auto block = Drawn(800, 400, lines.ink);
    const std::vector<Box> found = pagerules::BlankSeparatedLines(block, false);
    if (c.standApart) {
      EXPECT_EQ(found, lines.boxes) << c.what;
    } else {
      EXPECT_TRUE(found.empty()) << c.what;
    }
  }
}

TEST(LineRules, VerticalLinesAreReadRightToLeft) {
  // Three columns of five characters 40 pixels square, 20 apart.
  std::vector<Box> ink;
  for (int x : {10, 70, 130})
    for (int y = 10; y < 260; y += 50) ink.push_back({x, y, x + 39, y + 39});
  const auto block = Drawn(200, 300, ink);
  const std::vector<Box> expected = {{130, 10, 169, 249}, {70, 10, 109, 249}, {10, 10, 49, 249}};
  EXPECT_EQ(pagerules::BlankSeparatedLines(block, true), expected);
  EXPECT_EQ(pagerules::LinesFromLayout(block, true, {}), expected);
}

// A layout's lines are mended: each pass by a page that needs it, and the same page with a notable change
// of the pass's measure.
TEST(LineRules, TheLayoutsLinesAreMended) {
  const Lines four = LinesOf({40, 40, 40, 40}, 10);
  const std::vector<Box>& line = four.boxes;
  // The two characters of a paragraph's last line under the four full ones, and a speck.
  auto withShortLine = [&](int thickness) {
    return Joined(four.ink, LineOfCharacters(10, 220, 2, thickness, 10));
  };
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<Box> layout;
    std::vector<Box> expected;
  } cases[] = {
      {"the lines as the layout gives them, cut to their ink",
       four.ink,
       {{0, 5, 590, 52}, {0, 60, 590, 100}, {0, 110, 590, 150}, {0, 160, 590, 205}},
       line},
      {"no lines from the layout: the runs of inked rows", four.ink, {}, line},
      {"the layout's lines bottom to top", four.ink, {line[3], line[2], line[1], line[0]}, line},
      {"a short last line the layout left out", withShortLine(40), line, Joined(line, {{10, 220, 99, 259}})},
      {"a short line a third as thick as the lines", withShortLine(14), line,
       Joined(line, {{10, 220, 47, 233}})},
      {"a speck under the lines", withShortLine(12), line, line},
      {"two lines the layout gave as one", four.ink, {line[0], Union(line[1], line[2]), line[3]}, line},
      {"two lines given as one and one of them again",
       four.ink,
       {line[0], Union(line[1], line[2]), line[2], line[3]},
       line},
      {"a line's box reaching into the tops of the line below",
       four.ink,
       {{10, 10, 589, 65}, {10, 60, 589, 99}, line[2], line[3]},
       line},
  };
  for (const auto& c : cases) {
    const auto block = Drawn(600, 300, c.ink);
    EXPECT_EQ(pagerules::LinesFromLayout(block, false, c.layout), c.expected) << c.what;
  }
}

// Two lines that touch here and there (a descender, a speck between them) are told apart at their nearly
// blank rows; ink across the whole gap is no gap.
TEST(LineRules, MergedLinesSplitAtTheirNearlyBlankRows) {
  const Lines two = LinesOf({40, 40}, 8);
  const Box merged = Union(two.boxes[0], two.boxes[1]);
  // A line's rows hold 400 pixels of ink: a thirtieth of it is 13.
  Box first = two.boxes[0], second = two.boxes[1];
  second.top = 50;  // the part below the widest gap takes the stroke
  const struct {
    const char* what;
    int bridgeWidth;  // ink across the gap between the lines
    std::vector<Box> expected;
  } cases[] = {
      {"a blank gap", 0, two.boxes},
      {"a stroke of 13 pixels across the gap: nearly blank", 13, {first, second}},
      {"a stroke of 14 pixels across the gap: no gap", 14, {merged}},
  };
  for (const auto& c : cases) {
    std::vector<Box> ink = two.ink;
    if (c.bridgeWidth > 0) ink.push_back({20, 50, 20 + c.bridgeWidth - 1, 57});
    const auto block = Drawn(600, 200, ink);
    EXPECT_EQ(pagerules::SplitAtWidestGap(block, merged, false, 20), c.expected) << c.what;
  }
}

// A line much thicker than the others is two lines merged, split when both parts are half a line or more;
// the one line of a block of one line is split when both its parts are a third of it or more (a full line
// and a short one).
TEST(LineRules, OnlyMuchThickerLinesAreSplit) {
  const Lines three = LinesOf({40, 40, 40}, 10);
  auto withLinesBelow = [&](const Lines& above) {
    Lines all = above;
    const Lines below = LinesOf({40, 40}, 10, 200);
    all.ink = Joined(all.ink, below.ink);
    all.boxes = Joined(all.boxes, below.boxes);
    return all;
  };
  // A line over one of 16 pixels (a line of small print, ruby): 62 rows, much thicker than 40, but a part
  // is less than half a line.
  const Lines small = withLinesBelow(LinesOf({40, 16}, 6));
  const Box smallMerged = Union(small.boxes[0], small.boxes[1]);
  const Lines twoThirds = LinesOf({40, 24}, 6);       // 70 rows: a part of 24 is a third
  const Lines lessThanAThird = LinesOf({40, 20}, 6);  // 66 rows: a part of 20 is less
  // A line of characters of two strokes 22 rows thick, 12 apart (二): 56 rows, not much thicker than 40.
  Lines twoStrokes = withLinesBelow(LinesOf({22, 22}, 12));
  const Box twoStrokeLine = Union(twoStrokes.boxes[0], twoStrokes.boxes[1]);
  auto lone = [](const Lines& lines) { return std::vector<Box>{Union(lines.boxes[0], lines.boxes[1])}; };
  const struct {
    const char* what;
    std::vector<Box> ink, lines, expected;
  } cases[] = {
      {"two of three lines merged",
       three.ink,
       {Union(three.boxes[0], three.boxes[1]), three.boxes[2]},
       three.boxes},
      {"a part less than half a line",
       small.ink,
       {smallMerged, small.boxes[2], small.boxes[3]},
       {smallMerged, small.boxes[2], small.boxes[3]}},
      {"a line not much thicker than the others, with a gap",
       twoStrokes.ink,
       {twoStrokeLine, twoStrokes.boxes[2], twoStrokes.boxes[3]},
       {twoStrokeLine, twoStrokes.boxes[2], twoStrokes.boxes[3]}},
      {"a block of one line: a full line and a short one", twoThirds.ink, lone(twoThirds), twoThirds.boxes},
      {"a block of one line: a part less than a third", lessThanAThird.ink, lone(lessThanAThird),
       lone(lessThanAThird)},
  };
  for (const auto& c : cases) {
    const auto block = Drawn(600, 320, c.ink);
    EXPECT_EQ(pagerules::SplitMergedLines(block, c.lines, false), c.expected) << c.what;
  }
}

// Overlapping boxes of lines on a slant share no blank row: they stay as they are.
TEST(LineRules, OverlappingLinesWithoutABlankBetweenStay) {
  // Two lines of characters stepping down a pixel each, 40 square, so that their rows run into each other.
  std::vector<Box> ink;
  for (int i = 0; i < 10; ++i) {
    ink.push_back({10 + i * 50, 10 + i * 3, 49 + i * 50, 49 + i * 3});
    ink.push_back({10 + i * 50, 60 + i * 3, 49 + i * 50, 99 + i * 3});
  }
  const auto block = Drawn(600, 200, ink);
  std::vector<Box> lines = {{10, 10, 509, 76}, {10, 60, 509, 126}};
  const std::vector<Box> before = lines;
  pagerules::SeparateOverlappingLines(block, lines, false);
  EXPECT_EQ(lines, before);
}

}  // namespace
