// Line boxes and line geometry on hand-made segmentation lists.
#include "LineGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "SegmentationLists.h"

namespace glyphjp {
namespace {

using testing::Rect;
using testing::SegmentationList;
using testing::TurnToVertical;

constexpr int32_t kKnownA = 'A';

// A horizontal line at rows 100-139 with kanji, a small kana, a comma and a Latin letter the segmenter
// knows; the last kanji stands after a wide gap.
struct SampleLine {
  static constexpr Rect kLine{0, 100, 999, 139};
  std::vector<std::pair<Rect, int32_t>> boxes = {
      {{10, 102, 45, 137}, 0},                                     // kanji
      {{50, 102, 85, 137}, 0},                                     // kanji
      {{90, 114, 113, 137}, 0},                                    // small kana, low in the line
      {{118, 102, 153, 137}, 0},                                   // kanji
      {{158, 128, 167, 137}, 0},                                   // comma
      {{182, 110, 205, 137}, kKnownA}, {{300, 101, 335, 137}, 0},  // kanji after a wide gap
  };
};

LineMetrics LoadAndMeasure(const kvx::_seg_lineinfo* line, LineWork& work) {
  LineMetrics metrics;
  EXPECT_EQ(LoadLineBoxes(line, metrics, work), work.count);
  ComputeLineMetrics(metrics, work);
  return metrics;
}

TEST(LineBoxes, LineMetricsOfMixedText) {
  SegmentationList list;
  SampleLine sample;
  auto* line = list.AddLine(SampleLine::kLine);
  for (const auto& [box, type] : sample.boxes) list.AddBox(line, box, type);
  LineWork work;
  const LineMetrics m = LoadAndMeasure(line, work);
  ASSERT_EQ(work.count, 7);
  EXPECT_EQ(std::vector<int>(work.acrossSize.begin(), work.acrossSize.begin() + 7),
            (std::vector<int>{36, 36, 24, 36, 10, 28, 37}));
  // A known letter's pitch is the line thickness.
  EXPECT_EQ(std::vector<int>(work.pitch.begin(), work.pitch.begin() + 7),
            (std::vector<int>{36, 36, 24, 36, 10, 40, 36}));
  EXPECT_EQ(std::vector<int>(work.gap.begin(), work.gap.begin() + 7),
            (std::vector<int>{10, 4, 4, 4, 4, 14, 94}));
  EXPECT_EQ(work.topOffset[2], 14);
  EXPECT_EQ(work.bottomOffset[2], 37);
  EXPECT_EQ(work.midMark[2], 14 + 12 + 3);
  // Dominant across size 36 (36, 36, 36, 37); c = (36 + 36 + 36 + 36 + 28 + 37) / 6 = 34; s = 31;
  // e rises to 40 on the letter's pitch, then 5 pitches near their boxes give e = 168 / 5 = 33.
  EXPECT_EQ(m.count, 7);
  EXPECT_EQ(m.thickness, 40);
  EXPECT_EQ(m.acrossStart, 100);
  EXPECT_EQ(m.acrossEnd, 139);
  EXPECT_EQ(m.s, 31);
  EXPECT_EQ(m.hc, 17);
  EXPECT_EQ(m.tc, 23);
  EXPECT_EQ(m.e, 33);
  EXPECT_EQ(m.he, 17);
  EXPECT_EQ(m.te, 22);

  EXPECT_EQ(GapKind(work, m, 0), 0);  // indent 10 < e + 2
  EXPECT_EQ(GapKind(work, m, 1), 0);
  EXPECT_EQ(GapKind(work, m, 5), 1);  // 14 > (33 + 2) / 3
  EXPECT_EQ(GapKind(work, m, 6), 2);  // 94 > 2 * 33
  // The small kana and the comma sit low against the box before them; the kanji after the kana do not.
  EXPECT_TRUE(SmallPosition(work, m, 2));
  EXPECT_FALSE(SmallPosition(work, m, 3));
  EXPECT_TRUE(SmallPosition(work, m, 4));
  EXPECT_FALSE(SmallPosition(work, m, 0));
  EXPECT_EQ(PhysicalSizeOf(work.boxes[2]).width, 24);
  EXPECT_EQ(PhysicalSizeOf(work.boxes[5]).height, 28);
}

TEST(LineBoxes, VerticalLineGivesTheSameRecordsAfterTheTurn) {
  SegmentationList list;
  SampleLine sample;
  auto* horizontal = list.AddLine(SampleLine::kLine);
  // The vertical line: across 40 pixels ending at column 500, along rows 0-999.
  auto* vertical = list.AddLine(Rect{461, 0, 500, 999});
  for (const auto& [box, type] : sample.boxes) list.AddBox(horizontal, box, type);
  for (const auto& [box, type] : sample.boxes) {
    list.AddBox(vertical, TurnToVertical(box, SampleLine::kLine.top, 500), type | kAttributeVertical);
  }
  LineWork h, v;
  const LineMetrics mh = LoadAndMeasure(horizontal, h);
  const LineMetrics mv = LoadAndMeasure(vertical, v);
  ASSERT_EQ(v.count, h.count);
  for (int i = 0; i < h.count; ++i) {
    SCOPED_TRACE(i);
    const BoxRecord &a = h.boxes[i], &b = v.boxes[i];
    EXPECT_EQ(a.lineThickness, b.lineThickness);
    EXPECT_EQ(a.acrossExtent, b.acrossExtent);
    EXPECT_EQ(a.alongStart, b.alongStart);
    EXPECT_EQ(a.alongExtent, b.alongExtent);
    EXPECT_EQ(a.lineAlongStart, b.lineAlongStart);
    EXPECT_EQ(a.indexInLine, b.indexInLine);
    EXPECT_EQ(a.type(), b.type());
    EXPECT_TRUE(b.vertical());
    EXPECT_EQ(b.lineAcross, 500);
    EXPECT_EQ(h.topOffset[i], v.topOffset[i]);
    EXPECT_EQ(h.pitch[i], v.pitch[i]);
    EXPECT_EQ(h.gap[i], v.gap[i]);
    EXPECT_EQ(GapKind(h, mh, i), GapKind(v, mv, i));
  }
  EXPECT_EQ(mv.e, mh.e);
  EXPECT_EQ(mv.s, mh.s);
  EXPECT_EQ(mv.acrossStart, 461);
  EXPECT_EQ(mv.acrossEnd, 500);
  // The physical size turns with the box; the rules read half and two-thirds sizes exchanged.
  EXPECT_EQ(PhysicalSizeOf(v.boxes[2]).width, 24);
  EXPECT_EQ(PhysicalSizeOf(v.boxes[2]).height, 24);
  EXPECT_EQ(PhysicalSizeOf(v.boxes[5]).width, 28);
  EXPECT_EQ(PhysicalSizeOf(v.boxes[5]).height, 24);
  for (int i = 0; i < v.count; ++i) {
    const LineMetrics forBox = MetricsForBox(mv, v.boxes[i]);
    EXPECT_EQ(forBox.hc, mv.he);
    EXPECT_EQ(forBox.he, mv.hc);
    EXPECT_EQ(forBox.tc, mv.te);
    EXPECT_EQ(forBox.te, mv.tc);
    EXPECT_EQ(forBox.e, mv.e);
  }
  EXPECT_EQ(MetricsForBox(mh, h.boxes[0]).hc, mh.hc);
}

TEST(LineBoxes, VerticalSmallPositionIsNarrowerWithRightEdgesLevel) {
  SegmentationList list;
  auto* line = list.AddLine(Rect{461, 0, 500, 999});
  list.AddBox(line, Rect{464, 10, 499, 45}, kAttributeVertical);  // kanji
  list.AddBox(line, Rect{478, 50, 498, 70}, kAttributeVertical);  // small kana at the right edge
  list.AddBox(line, Rect{470, 75, 490, 95}, kAttributeVertical);  // smaller, but not at the edge
  LineWork work;
  const LineMetrics m = LoadAndMeasure(line, work);
  EXPECT_TRUE(SmallPosition(work, m, 1));
  EXPECT_FALSE(SmallPosition(work, m, 2));
}

TEST(LineBoxes, KnownBoxesSharingAnAlongStartShareItsPitch) {
  SegmentationList list;
  auto* line = list.AddLine(Rect{0, 0, 199, 39});
  for (int i = 0; i < 3; ++i) list.AddBox(line, Rect{20, 2 + 12 * i, 49, 11 + 12 * i}, '.');
  list.AddBox(line, Rect{60, 2, 89, 37}, 0);
  LineWork work;
  LineMetrics m;
  ASSERT_EQ(LoadLineBoxes(line, m, work), 4);
  EXPECT_EQ(std::vector<int>(work.pitch.begin(), work.pitch.begin() + 4), (std::vector<int>{10, 10, 10, 30}));
}

TEST(LineMetricsRules, TypicalAlongSizeOutsideItsRangeFallsBackToTheAcrossSize) {
  const struct {
    const char* what;
    Rect box;
    int thickness;
    int e;
  } cases[] = {{"one box: e 250 becomes s", {0, 0, 249, 199}, 200, 183},
               {"one box: e 8 becomes s", {0, 0, 7, 11}, 12, 11},
               {"one box: e from that box alone", {0, 0, 29, 29}, 30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SegmentationList list;
    auto* line = list.AddLine(Rect{0, 0, 999, c.thickness - 1});
    list.AddBox(line, c.box, 0);
    LineWork work;
    EXPECT_EQ(LoadAndMeasure(line, work).e, c.e);
  }
}

TEST(LineMetricsRules, DominantSize) {
  int mean = 0, size = 0;
  // Sizes below 5 have a tolerance of 0: every cluster is its seed alone.
  const std::vector<int> tiny = {4, 4, 4, 3};
  DominantSize(tiny, mean, size);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(mean, 0);
  const std::vector<int> mixed = {36, 36, 24, 36, 10, 28, 37};
  DominantSize(mixed, mean, size);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(mean, 36);
  // 500 boxes of 400 pixels: the cluster sum passes 16 bits and must not wrap.
  const std::vector<int> large(500, 400);
  DominantSize(large, mean, size);
  EXPECT_EQ(size, 500);
  EXPECT_EQ(mean, 400);
  LineWork work;
  LineMetrics m;
  m.e = 40;
  work.gap[0] = 85;  // the first box 2e + 5 pixels after the line's start
  EXPECT_EQ(GapKind(work, m, 0), 4);
}

TEST(LineBoxes, LongLinesKeepSixteenBitIndicesUpToTheWorkArray) {
  for (int boxes : {300, 600}) {
    SCOPED_TRACE(boxes);
    SegmentationList list;
    auto* line = list.AddLine(Rect{0, 0, 32000, 39});
    for (int i = 0; i < boxes; ++i) list.AddBox(line, Rect{i * 50, 2, i * 50 + 39, 37}, 0);
    LineWork work;
    LineMetrics m;
    const int loaded = std::min(boxes, kMaxLineBoxes);
    ASSERT_EQ(LoadLineBoxes(line, m, work), loaded);
    EXPECT_EQ(work.boxes[loaded - 1].indexInLine, loaded - 1);
    EXPECT_EQ(work.boxes[0].lineBoxCount, loaded);
    EXPECT_EQ(work.gap[loaded - 1], 10);
  }
}

TEST(LineBoxes, LinesThatLoadNothing) {
  LineWork work;
  LineMetrics m;
  EXPECT_EQ(LoadLineBoxes(nullptr, m, work), 0);
  SegmentationList list;
  auto* empty = list.AddLine(Rect{0, 0, 99, 39});
  EXPECT_EQ(LoadLineBoxes(empty, m, work), 0);
  auto* shortList = list.AddLine(Rect{0, 0, 99, 39});
  list.AddBox(shortList, Rect{0, 0, 9, 9});
  shortList->boxCount = 2;  // the list ends before its count
  EXPECT_EQ(LoadLineBoxes(shortList, m, work), 0);
}

TEST(LineStart, TheFlagWaitsForTheLinesFirstCharacter) {
  LineStartFlag flag;
  // First line of the call: nothing pushed before, no flag.
  EXPECT_FALSE(flag.ForBox(0, 0));
  flag.Pushed();
  EXPECT_FALSE(flag.ForBox(1, 1));
  // Second line starting with a space box: the flag stays set for the box that pushes first.
  EXPECT_TRUE(flag.ForBox(0, 5));
  EXPECT_TRUE(flag.ForBox(1, 5));
  flag.Pushed();
  EXPECT_FALSE(flag.ForBox(2, 6));
}

}  // namespace
}  // namespace glyphjp
