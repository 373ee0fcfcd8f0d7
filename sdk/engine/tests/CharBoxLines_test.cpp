// The character-box line set of a text column: building from segmented lines, hit tests, adding boxes
// and editing the selected box.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "CColumn.h"
#include "CImageBound.h"
#include "PageBits.h"

namespace kvsdk {
namespace {

// Segmented lines as a segmenter hands them over; owns its nodes.
class SegLines {
 public:
  void AddLine(CRect rect, const std::vector<CRect>& boxes) {
    kvx::_seg_lineinfo& line = lines_.emplace_back();
    line.left = rect.left;
    line.top = rect.top;
    line.right = rect.right;
    line.bottom = rect.bottom;
    kvx::_seg_charinfo** tail = &line.boxes;
    for (const CRect& b : boxes) {
      kvx::_seg_charinfo& c = boxes_.emplace_back();
      c.left = b.left;
      c.top = b.top;
      c.right = b.right;
      c.bottom = b.bottom;
      c.attributes = 'F';
      *tail = &c;
      tail = &c.next;
    }
    line.boxCount = static_cast<uint16_t>(boxes.size());
    if (lines_.size() > 1) lines_[lines_.size() - 2].next = &line;
  }
  const kvx::_seg_lineinfo* first() const { return lines_.empty() ? nullptr : &lines_.front(); }

 private:
  std::deque<kvx::_seg_lineinfo> lines_;
  std::deque<kvx::_seg_charinfo> boxes_;
};

// Every segment holds a run of boxes; together they hold each box once, in order.
void ExpectSegmentsCoverBoxes(const BoxLine& line) {
  int32_t next = 0;
  for (const BoxSegment& s : line.segments) {
    EXPECT_EQ(s.firstBox, next);
    EXPECT_GT(s.boxCount, 0);
    next += s.boxCount;
  }
  EXPECT_EQ(next, static_cast<int32_t>(line.boxes.size()));
}

// A column of two lines: line 0 with boxes at x 100-130 and 140-170, line 1 with one box.
std::unique_ptr<CColumn> TwoLineColumn() {
  auto column = std::make_unique<CColumn>(CRect{0, 0, 499, 499}, kKindHorizontal);
  SegLines seg;
  seg.AddLine({100, 100, 170, 140}, {{100, 100, 130, 140}, {140, 100, 170, 140}});
  seg.AddLine({100, 200, 130, 240}, {{100, 200, 130, 240}});
  column->BuildLines(seg.first());
  return column;
}

TEST(CharBoxLines, ALineSetBuiltFromAPagesBoxesHitTestsEachBox) {
  SegLines seg;
  std::vector<std::vector<CRect>> boxes;
  for (int l = 0; l < 3; ++l) {
    std::vector<CRect>& line = boxes.emplace_back();
    for (int b = 0; b < 5; ++b) line.push_back(CRect{20 + 40 * b, 30 + 60 * l, 50 + 40 * b, 70 + 60 * l});
    seg.AddLine({20, 30 + 60 * l, 210, 70 + 60 * l}, line);
  }
  seg.AddLine({20, 300, 210, 340}, {});  // no boxes: left out
  CColumn column(CRect{0, 0, 299, 399}, kKindHorizontal);
  column.BuildLines(seg.first());
  ASSERT_NE(column.lines(), nullptr);
  ASSERT_EQ(column.lines()->size(), 3u);
  EXPECT_EQ(column.regionValue(), 3);
  for (size_t l = 0; l < boxes.size(); ++l) {
    const BoxLine& line = (*column.lines())[l];
    ASSERT_EQ(line.segments.size(), 1u);
    EXPECT_EQ(line.segments[0].flag, kBoxFound);
    ExpectSegmentsCoverBoxes(line);
    for (size_t b = 0; b < boxes[l].size(); ++b) {
      SCOPED_TRACE(testing::Message() << "line " << l << " box " << b);
      const CRect& box = boxes[l][b];
      for (const CPoint p : {CPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2},
                             CPoint{box.left, box.top}, CPoint{box.right - 1, box.bottom + 1}}) {
        ASSERT_EQ(column.HitTestBox(p, 2), 1);
        EXPECT_EQ(column.selectedLine(), static_cast<int>(l));
        EXPECT_EQ(column.selectedBox(), static_cast<int>(b));
        EXPECT_EQ(column.selectedSegment(), 0);
        CRect selected;
        ASSERT_EQ(column.GetSelectedBox(selected), 1);
        EXPECT_EQ(selected, box);
      }
    }
  }
  // Between boxes, between lines and outside: nothing, and the selection goes.
  for (const CPoint p : {CPoint{55, 50}, CPoint{100, 80}, CPoint{250, 50}}) {
    EXPECT_EQ(column.HitTestBox(p, 2), 0);
    CRect selected;
    EXPECT_EQ(column.GetSelectedBox(selected), 0);
  }
  // The tolerance reaches the box's top edge from 5 pixels above it.
  EXPECT_EQ(column.HitTestBox(CPoint{35, 25}, 6), 1);
  column.ReleaseContent();
  EXPECT_EQ(column.lines(), nullptr);
  EXPECT_EQ(column.regionValue(), 0);
  EXPECT_EQ(column.HitTestBox(CPoint{35, 50}, 2), 0);
}

TEST(CharBoxLines, AddBoxPlacesMergesOrRefuses) {
  const struct {
    const char* what;
    CRect box;
    int result;
    size_t lines;      // lines afterwards
    int line, index;   // where the box stands (selected)
    CRect stored;      // the box as stored
    size_t lineBoxes;  // boxes of that line afterwards
    size_t segments;   // segments of that line afterwards
  } cases[] = {
      {"too narrow", {300, 100, 306, 140}, 0, 2, -1, -1, {}, 0, 0},
      {"too low once cut to the column", {300, 493, 330, 520}, 0, 2, -1, -1, {}, 0, 0},
      {"cut to the column", {480, 300, 520, 340}, 1, 3, 2, 0, {480, 300, 499, 340}, 1, 1},
      {"above every line: a new first line", {100, 20, 130, 60}, 1, 3, 0, 0, {100, 20, 130, 60}, 1, 1},
      {"between two lines", {100, 150, 130, 190}, 1, 3, 1, 0, {100, 150, 130, 190}, 1, 1},
      {"right of a line's boxes: a new segment",
       {200, 105, 230, 135},
       1,
       2,
       0,
       2,
       {200, 105, 230, 135},
       3,
       2},
      {"before the first box", {40, 100, 90, 140}, 1, 2, 0, 0, {40, 100, 90, 140}, 3, 1},
      {"overlapping a box: merged", {125, 90, 135, 140}, 1, 2, 0, 0, {100, 90, 135, 140}, 2, 1},
      {"reaching into the next line: kept above it",
       {200, 120, 230, 220},
       1,
       2,
       0,
       2,
       {200, 120, 230, 199},
       3,
       2},
      {"overlapping the next line: joins that one",
       {200, 195, 230, 230},
       1,
       2,
       1,
       1,
       {200, 195, 230, 230},
       2,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CColumn> owned = TwoLineColumn();
    CColumn& column = *owned;
    const BoxLineSet before = *column.lines();
    EXPECT_EQ(column.AddBox(c.box), c.result);
    ASSERT_EQ(column.lines()->size(), c.lines);
    EXPECT_EQ(column.regionValue(), static_cast<int>(c.lines));
    if (c.result == 0) {
      for (size_t l = 0; l < before.size(); ++l)
        EXPECT_EQ((*column.lines())[l].boxes.size(), before[l].boxes.size());
      continue;
    }
    ASSERT_EQ(column.selectedLine(), c.line);
    ASSERT_EQ(column.selectedBox(), c.index);
    const BoxLine& line = (*column.lines())[static_cast<size_t>(c.line)];
    EXPECT_EQ(line.boxes[static_cast<size_t>(c.index)].rect, c.stored);
    EXPECT_EQ(line.boxes[static_cast<size_t>(c.index)].flag, kBoxEdited);
    EXPECT_EQ(line.boxes.size(), c.lineBoxes);
    EXPECT_EQ(line.segments.size(), c.segments);
    EXPECT_TRUE(line.rect.ContainsRect(c.stored));
    ExpectSegmentsCoverBoxes(line);
  }
}

TEST(CharBoxLines, ALineTakesAtMost299Boxes) {
  CColumn column(CRect{0, 0, 9999, 99}, kKindHorizontal);
  for (int b = 0; b < 299; ++b) ASSERT_EQ(column.AddBox(CRect{b * 20, 10, b * 20 + 9, 30}), 1);
  EXPECT_EQ(column.AddBox(CRect{299 * 20, 10, 299 * 20 + 9, 30}), 0);
  EXPECT_EQ(column.AddBox(CRect{0, 10, 12, 30}), 1);  // merging still works
  ASSERT_EQ(column.lines()->size(), 1u);
  EXPECT_EQ((*column.lines())[0].boxes.size(), 299u);
}

TEST(CharBoxLines, EditingTheSelectedBox) {
  const std::unique_ptr<CColumn> owned = TwoLineColumn();
  CColumn& column = *owned;
  CRect box;
  // Nothing selected: every edit refuses.
  PageBits none;
  EXPECT_EQ(column.DeleteSelectedBox(), 0);
  EXPECT_EQ(column.ReplaceSelectedBox(CRect{0, 0, 50, 50}), 0);
  EXPECT_EQ(column.ExtendSelectedBox(10), 0);
  EXPECT_EQ(column.SplitSelectedBox(none, 120), 0);

  ASSERT_EQ(column.HitTestBox(CPoint{115, 120}, 2), 1);
  EXPECT_EQ(column.ExtendSelectedBox(115), 0);  // inside: no edge moves
  EXPECT_EQ(column.ExtendSelectedBox(90), 1);
  EXPECT_EQ(column.ExtendSelectedBox(-50), 1);  // kept inside the column
  ASSERT_EQ(column.GetSelectedBox(box), 1);
  EXPECT_EQ(box, (CRect{0, 100, 130, 140}));
  EXPECT_EQ(column.ExtendSelectedBox(135), 1);
  ASSERT_EQ(column.GetSelectedBox(box), 1);
  EXPECT_EQ(box, (CRect{0, 100, 135, 140}));

  // Replacing with a box that meets the second box takes it in.
  EXPECT_EQ(column.ReplaceSelectedBox(CRect{100, 100, 106, 140}), 0);  // 7 wide
  ASSERT_EQ(column.ReplaceSelectedBox(CRect{100, 105, 150, 135}), 1);
  const BoxLine& line0 = (*column.lines())[0];
  ASSERT_EQ(line0.boxes.size(), 1u);
  EXPECT_EQ(line0.boxes[0].rect, (CRect{100, 100, 170, 140}));
  EXPECT_EQ(line0.boxes[0].flag, kBoxEdited);
  ExpectSegmentsCoverBoxes(line0);

  // Deleting the only box of line 1 removes the line.
  ASSERT_EQ(column.HitTestBox(CPoint{115, 220}, 2), 1);
  ASSERT_EQ(column.DeleteSelectedBox(), 1);
  EXPECT_EQ(column.lines()->size(), 1u);
  EXPECT_EQ(column.regionValue(), 1);
  EXPECT_EQ(column.GetSelectedBox(box), 0);
}

TEST(CharBoxLines, ASplitBoxGivesTwoBoxesCoveringItsInk) {
  // Two blobs in one box: x 100-114 and x 119-139 (a blank gap at 115-118), rows 100-140.
  constexpr int32_t width = 200, height = 200;
  std::vector<uint8_t> rows(BitRowBytes(width) * height, 0);
  const PageBits page{rows.data(), width, height};
  auto ink = [&](CRect r) {
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) rows[y * page.stride() + x / 8] |= 0x80 >> (x % 8);
    }
  };
  ink({100, 105, 114, 140});
  ink({119, 100, 139, 135});
  const CRect original{100, 100, 139, 140};

  const struct {
    int32_t x;
    int result;
  } cases[] = {{107, 0}, {132, 0}, {120, 1}, {112, 1}, {125, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    CColumn column(CRect{0, 0, 199, 199}, kKindHorizontal);
    SegLines seg;
    seg.AddLine(original, {original});
    column.BuildLines(seg.first());
    ASSERT_EQ(column.HitTestBox(CPoint{120, 120}, 2), 1);
    ASSERT_EQ(column.SplitSelectedBox(page, c.x), c.result);
    const BoxLine& line = (*column.lines())[0];
    ExpectSegmentsCoverBoxes(line);
    if (c.result == 0) {
      EXPECT_EQ(line.boxes.size(), 1u);
      continue;
    }
    ASSERT_EQ(line.boxes.size(), 2u);
    // The parts are the two blobs: together they cover the original's ink, apart they share nothing.
    EXPECT_EQ(line.boxes[0].rect, (CRect{100, 105, 114, 140}));
    EXPECT_EQ(line.boxes[1].rect, (CRect{119, 100, 139, 135}));
    for (int y = original.top; y <= original.bottom; ++y) {
      for (int x = original.left; x <= original.right; ++x) {
        if (IsInk(page, x, y)) {
          EXPECT_TRUE(line.boxes[0].rect.ContainsPoint({x, y}) != line.boxes[1].rect.ContainsPoint({x, y}));
        }
      }
    }
  }
}

// Segments as (first box, box count), in order.
using SegmentRuns = std::vector<std::pair<int32_t, int32_t>>;

SegmentRuns RunsOf(const BoxLine& line) {
  SegmentRuns runs;
  for (const BoxSegment& s : line.segments) runs.emplace_back(s.firstBox, s.boxCount);
  return runs;
}

// Line 0 of TwoLineColumn with two boxes added right of it: segment 0 holds boxes 0-1 (x 100-130 and
// 140-170), segment 1 box 2 (x 200-230), segment 2 box 3 (x 260-290).
std::unique_ptr<CColumn> ThreeSegmentColumn() {
  std::unique_ptr<CColumn> column = TwoLineColumn();
  EXPECT_EQ(column->AddBox(CRect{200, 105, 230, 135}), 1);
  EXPECT_EQ(column->AddBox(CRect{260, 105, 290, 135}), 1);
  EXPECT_EQ(RunsOf((*column->lines())[0]), (SegmentRuns{{0, 2}, {2, 1}, {3, 1}}));
  return column;
}

TEST(CharBoxLines, AHitNamesTheSegmentOfTheBox) {
  const std::unique_ptr<CColumn> column = ThreeSegmentColumn();
  const struct {
    CPoint point;
    int box, segment;
  } hits[] = {{{115, 120}, 0, 0}, {{155, 120}, 1, 0}, {{215, 120}, 2, 1}, {{275, 120}, 3, 2}};
  for (const auto& h : hits) {
    SCOPED_TRACE(h.box);
    ASSERT_EQ(column->HitTestBox(h.point, 2), 1);
    EXPECT_EQ(column->selectedBox(), h.box);
    EXPECT_EQ(column->selectedSegment(), h.segment);
  }
}

// Adding, removing, merging and splitting a box in an earlier segment moves the later segments' first
// boxes with it, so every segment still holds its own boxes.
TEST(CharBoxLines, EditsInAnEarlierSegmentShiftTheLaterSegments) {
  constexpr int32_t side = 500;
  std::vector<uint8_t> blank(BitRowBytes(side) * side, 0);
  const PageBits page{blank.data(), side, side};
  const struct {
    const char* what;
    std::function<int(CColumn&)> edit;
    SegmentRuns runs;
    std::vector<int32_t> lefts;  // the boxes' left edges afterwards
  } cases[] = {
      {"a box added before the first",
       [](CColumn& c) {
         return c.AddBox(CRect{40, 100, 90, 140});
       },
       {{0, 3}, {3, 1}, {4, 1}},
       {40, 100, 140, 200, 260}},
      {"a box added in the second segment's place",
       [](CColumn& c) {
         return c.AddBox(CRect{175, 105, 195, 135});
       },
       {{0, 2}, {2, 2}, {4, 1}},
       {100, 140, 175, 200, 260}},
      {"a box of the first segment deleted",
       [](CColumn& c) {
         return c.HitTestBox(CPoint{115, 120}, 2) + c.DeleteSelectedBox() - 1;
       },
       {{0, 1}, {1, 1}, {2, 1}},
       {140, 200, 260}},
      {"the only box of the middle segment deleted",
       [](CColumn& c) {
         return c.HitTestBox(CPoint{215, 120}, 2) + c.DeleteSelectedBox() - 1;
       },
       {{0, 2}, {2, 1}},
       {100, 140, 260}},
      {"a replaced box taking in the next segment's box",
       [](CColumn& c) {
         return c.HitTestBox(CPoint{155, 120}, 2) + c.ReplaceSelectedBox(CRect{140, 100, 230, 140}) - 1;
       },
       {{0, 2}, {2, 1}},
       {100, 140, 260}},
      {"a box of the first segment split",
       [&](CColumn& c) {
         return c.HitTestBox(CPoint{115, 120}, 2) + c.SplitSelectedBox(page, 115) - 1;
       },
       {{0, 3}, {3, 1}, {4, 1}},
       {100, 115, 140, 200, 260}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CColumn> column = ThreeSegmentColumn();
    ASSERT_EQ(c.edit(*column), 1);
    const BoxLine& line = (*column->lines())[0];
    EXPECT_EQ(RunsOf(line), c.runs);
    ExpectSegmentsCoverBoxes(line);
    std::vector<int32_t> lefts;
    for (const CharBoxRecord& box : line.boxes) lefts.push_back(box.rect.left);
    EXPECT_EQ(lefts, c.lefts);
    // The last box still answers as its own segment's.
    ASSERT_EQ(column->HitTestBox(CPoint{275, 120}, 2), 1);
    EXPECT_EQ(column->selectedBox(), static_cast<int>(line.boxes.size()) - 1);
    EXPECT_EQ(column->selectedSegment(), static_cast<int>(line.segments.size()) - 1);
  }
}

// A point belongs to the first line whose rectangle, widened by the tolerance and a tenth of the line's
// height, holds it, even when a box of the next line lies within the tolerance of it.
TEST(CharBoxLines, AHitTestTakesTheFirstLineWhoseWidenedBandHoldsThePoint) {
  CColumn column(CRect{0, 0, 499, 499}, kKindHorizontal);
  SegLines seg;
  seg.AddLine({100, 100, 200, 149}, {{100, 100, 130, 149}});  // 50 high: widened by 4 + 5
  seg.AddLine({100, 160, 200, 199}, {{100, 160, 130, 199}});
  column.BuildLines(seg.first());
  const struct {
    int y, result, line;
  } cases[] = {
      {158, 0, -1},  // line 0's band reaches 149 + 9, where no box of line 0 is within 4
      {159, 1, 1},   // past it: line 1's top edge, 1 away
      {91, 0, -1},   // line 0's band from 100 - 9, no box within 4
      {97, 1, 0},    // line 0's top edge, 3 away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(column.HitTestBox(CPoint{115, c.y}, 4), c.result);
    EXPECT_EQ(column.selectedLine(), c.line);
  }
}

TEST(CharBoxLines, AddBoxToSelectedReachesOnlyATextColumn) {
  CImageBound root(CRect{0, 0, 999, 999});
  EXPECT_EQ(root.AddBoxToSelected(CRect{10, 10, 30, 30}), 0);  // nothing selected
  ASSERT_EQ(root.AddRegion(CRect{0, 0, 400, 400}, kKindPicture), 1);
  EXPECT_EQ(root.AddBoxToSelected(CRect{10, 10, 30, 30}), 0);
  ASSERT_EQ(root.AddRegion(CRect{500, 0, 900, 400}, kKindVertical), 1);
  EXPECT_EQ(root.AddBoxToSelected(CRect{510, 10, 530, 30}), 1);
  EXPECT_EQ(root.AddBoxToSelected(CRect{10, 10, 30, 30}), 0);  // outside the column once cut
  const auto* column = dynamic_cast<CColumn*>(root.GetAt(1));
  ASSERT_NE(column, nullptr);
  ASSERT_NE(column->lines(), nullptr);
  EXPECT_EQ((*column->lines())[0].boxes[0].rect, (CRect{510, 10, 530, 30}));
}

}  // namespace
}  // namespace kvsdk
