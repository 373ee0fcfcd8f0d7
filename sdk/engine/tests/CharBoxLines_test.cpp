// The character-box line set of a text column: building from segmented lines, hit tests, adding boxes
// and editing the selected box.
#include <gtest/gtest.h>

#include <deque>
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
