// Table grids: the pixels handed to formstrip, the cell columns built from its grid, and who frees it;
// text columns cut out of the tables that have a grid.
#include <gtest/gtest.h>

#include <vector>

#include "CColumn.h"
#include "CImageBound.h"
#include "CTable.h"
#include "ScriptedFormstrip.h"
#include "TextOutOfTables.h"

namespace kvsdk {
namespace {

using testing::Cell;
using testing::ScriptedFormstrip;

// A 1-bit page with every pixel black.
struct BlackPage {
  BlackPage(int32_t width, int32_t height) : rows(BitRowBytes(width) * height, 0xFF) {
    bits = PageBits{rows.data(), width, height};
  }
  bool Black(int32_t x, int32_t y) const { return (rows[y * bits.stride() + x / 8] >> (7 - x % 8)) & 1; }
  std::vector<uint8_t> rows;
  PageBits bits;
};

std::vector<CRect> ColumnRects(const CTable& table) {
  std::vector<CRect> rects;
  for (int i = 0; i < table.Count(); ++i) {
    EXPECT_NE(dynamic_cast<const CColumn*>(table.GetAt(i)), nullptr);
    EXPECT_EQ(table.GetAt(i)->GetKind(), kKindHorizontal);
    rects.push_back(table.GetAt(i)->rect());
  }
  return rects;
}

TEST(DetectGrid, HandsTheTablePixelsOverAndTakesThemBackWithoutRules) {
  const struct {
    int32_t width;
    size_t rowBytes;
  } cases[] = {{1, 1}, {8, 1}, {9, 2}, {17, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ScriptedFormstrip formstrip;
    formstrip.WillReturn(1, {{Cell(0, 0, 1, 1, CRect{0, 0, c.width - 1, 2}, 1)}});
    BlackPage page(40, 20);
    CTable table(CRect{3, 5, 3 + c.width - 1, 7});
    ASSERT_EQ(table.DetectGrid(page.bits), 1);
    ASSERT_EQ(formstrip.analyzeCalls.size(), 1u);
    const auto& call = formstrip.analyzeCalls[0];
    EXPECT_EQ(call.width, c.width);
    EXPECT_EQ(call.height, 3);
    EXPECT_EQ(call.reserved, 0);
    ASSERT_EQ(call.bits.size(), c.rowBytes * 3);
    // Every pixel of the rectangle was black; bits beyond the width are 0.
    const uint8_t lastByte = static_cast<uint8_t>(0xFF << ((8 - c.width % 8) % 8));
    EXPECT_EQ(call.bits[c.rowBytes - 1], lastByte);
    // The script removed every pixel: the table's rectangle is white on the page, the rest still black.
    EXPECT_FALSE(page.Black(3, 5));
    EXPECT_FALSE(page.Black(3 + c.width - 1, 7));
    EXPECT_TRUE(page.Black(2, 5));
    EXPECT_TRUE(page.Black(3 + c.width, 5));
    EXPECT_TRUE(page.Black(3, 8));
    EXPECT_EQ(table.grid()->rows, 1);
    EXPECT_FALSE(table.ownsGrid());
    EXPECT_EQ(ColumnRects(table), (std::vector<CRect>{{3, 5, 3 + c.width - 1, 7}}));
  }
}

TEST(DetectGrid, FailureLeavesPixelsAndTableAsTheyWere) {
  ScriptedFormstrip formstrip;
  formstrip.WillFail();
  BlackPage page(16, 16);
  CTable table(CRect{0, 0, 15, 15});
  EXPECT_EQ(table.DetectGrid(page.bits), 0);
  EXPECT_EQ(table.grid(), nullptr);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_TRUE(page.Black(0, 0));
  EXPECT_TRUE(page.Black(15, 15));
}

TEST(DetectGrid, WithoutFormstripThereIsNoGrid) {
  SetFormstripFunctions(FormstripFunctions{});
  BlackPage page(16, 16);
  CTable table(CRect{0, 0, 15, 15});
  EXPECT_EQ(table.DetectGrid(page.bits), 0);
  EXPECT_TRUE(page.Black(0, 0));
}

TEST(BuildCells, TextCellsBecomeColumnsReachingDownOverTheirContinuations) {
  ScriptedFormstrip formstrip;
  // Three columns, four rows. Cell A (row 0, span 0-1) is open below and continues in rows 1 and 2;
  // cell B (span 1-3) continues in row 1 only, a new text cell of its span starting in row 2; row 3
  // holds two plain text cells.
  formstrip.WillReturn(3, {
                              {Cell(0, 0, 1, 1, {0, 0, 9, 9}, 1, 0), Cell(1, 0, 3, 1, {10, 0, 29, 9}, 1, 0)},
                              {Cell(0, 1, 1, 2, {0, 10, 9, 19}, 0, 0), Cell(1, 1, 3, 2, {10, 10, 29, 19}, 0)},
                              {Cell(0, 2, 1, 3, {0, 20, 9, 29}, 0), Cell(1, 2, 3, 3, {10, 20, 29, 29}, 1)},
                              {Cell(0, 3, 2, 4, {0, 30, 19, 39}, 1), Cell(2, 3, 3, 4, {20, 30, 29, 39}, 1)},
                          });
  BlackPage page(200, 200);
  CTable table(CRect{100, 50, 129, 89});
  ASSERT_EQ(table.DetectGrid(page.bits), 1);
  EXPECT_EQ(ColumnRects(table), (std::vector<CRect>{{100, 50, 109, 79},
                                                    {110, 50, 129, 69},
                                                    {110, 70, 129, 79},
                                                    {100, 80, 119, 89},
                                                    {120, 80, 129, 89}}));
  EXPECT_EQ(table.visited(), 8);
}

TEST(BuildCells, AGridWithoutTextCellsGivesNoColumnsButCountsTheCells) {
  ScriptedFormstrip formstrip;
  formstrip.WillReturn(2, {{Cell(0, 0, 1, 1, {0, 0, 4, 4}, 0), Cell(1, 0, 2, 1, {5, 0, 9, 4}, 0)},
                           {Cell(0, 1, 2, 2, {0, 5, 9, 9}, 0)}});
  BlackPage page(20, 20);
  CTable table(CRect{0, 0, 9, 9});
  ASSERT_EQ(table.DetectGrid(page.bits), 1);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.visited(), 3);
}

TEST(ReleaseContent, FormstripGridsGoBackToFormstripOwnGridsAreFreedHere) {
  ScriptedFormstrip formstrip;
  formstrip.WillReturn(1, {{Cell(0, 0, 1, 1, {0, 0, 9, 9}, 1)}});
  BlackPage page(20, 20);
  {
    CImageBound root(CRect{0, 0, 19, 19});
    ASSERT_EQ(root.AddRegion(CRect{0, 0, 9, 9}, kKindTable), 1);
    auto* table = static_cast<CTable*>(root.GetAt(0));
    ASSERT_EQ(table->DetectGrid(page.bits), 1);
    const kvx::TableGrid* grid = table->grid();
    EXPECT_EQ(formstrip.liveGrids, 1);
    // Setting a new rectangle empties the table and returns its grid.
    table->SetRect(CRect{0, 0, 5, 5});
    EXPECT_EQ(formstrip.liveGrids, 0);
    EXPECT_EQ(formstrip.freedGrids, (std::vector<const kvx::TableGrid*>{grid}));
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(table->GetKind(), kKindTable);
    ASSERT_EQ(table->DetectGrid(page.bits), 1);
  }
  // Deleting the tree released the second grid too.
  EXPECT_EQ(formstrip.liveGrids, 0);
  EXPECT_EQ(formstrip.freedGrids.size(), 2u);

  // A grid built here is freed here (the sanitizer checks that nothing leaks), never through formstrip.
  const int32_t cellsPerRow[] = {1, 2};
  kvx::TableGrid* own = CTable::NewGrid(2, cellsPerRow);
  ASSERT_NE(own, nullptr);
  own->rowCells[0][0] = Cell(0, 0, 2, 1, {0, 0, 9, 4}, 1);
  own->rowCells[1][0] = Cell(0, 1, 1, 2, {0, 5, 4, 9}, 1);
  own->rowCells[1][1] = Cell(1, 1, 2, 2, {5, 5, 9, 9}, 0);
  CTable table(CRect{10, 10, 19, 19});
  ASSERT_EQ(table.AttachGrid(page.bits, own), 1);
  EXPECT_TRUE(table.ownsGrid());
  EXPECT_EQ(ColumnRects(table), (std::vector<CRect>{{10, 10, 19, 14}, {10, 15, 14, 19}}));
  table.ReleaseContent();
  EXPECT_EQ(table.grid(), nullptr);
  EXPECT_EQ(formstrip.freedGrids.size(), 2u);
}

bool SameRect(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PartsOutside, TheTextBesideOrAroundATableKeepsWhatLiesOutsideIt) {
  const CRect table{100, 200, 899, 599};
  const struct {
    const char* what;
    CRect text;
    std::vector<CRect> parts;
  } cases[] = {
      {"apart", {100, 50, 899, 150}, {{100, 50, 899, 150}}},
      {"touching the table's top row", {100, 50, 899, 200}, {{100, 50, 899, 199}}},
      {"a paragraph and the table's rows", {90, 100, 910, 500}, {{90, 100, 910, 199}}},
      {"above and below", {100, 100, 899, 700}, {{100, 100, 899, 199}, {100, 600, 899, 700}}},
      {"a column beside the table", {850, 150, 1200, 650}, {{900, 150, 1200, 650}}},
      {"inside", {150, 250, 800, 500}, {}},
      {"the table exactly", table, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CRect> parts = PartsOutside(c.text, table);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_TRUE(SameRect(parts[i], c.parts[i])) << i;
  }
}

// A text block the layout drew over a paragraph and the table under it: only the paragraph's part stays a
// text column, in its place; a table without a grid cuts nothing.
TEST(CutTextOutOfTables, ColumnsReachingIntoATableWithAGridKeepTheirPartsOutsideIt) {
  ScriptedFormstrip formstrip;
  formstrip.WillReturn(1, {{Cell(0, 0, 1, 1, CRect{0, 0, 799, 399}, 1)}});
  BlackPage page(1000, 1000);
  CImageBound root(CRect{0, 0, 999, 999});
  ASSERT_EQ(root.AddRegion(CRect{100, 20, 899, 80}, kKindHorizontal), 1);
  ASSERT_EQ(root.AddRegion(CRect{90, 100, 910, 700}, kKindHorizontal), 1);
  ASSERT_EQ(root.AddRegion(CRect{100, 200, 899, 599}, kKindTable), 1);
  ASSERT_EQ(root.AddRegion(CRect{100, 620, 899, 680}, kKindVertical), 1);
  const auto expect = [&](const std::vector<std::pair<CRect, int32_t>>& children) {
    ASSERT_EQ(root.Count(), static_cast<int>(children.size()));
    for (int i = 0; i < root.Count(); ++i) {
      EXPECT_TRUE(SameRect(root.GetAt(i)->rect(), children[static_cast<size_t>(i)].first)) << i;
      EXPECT_EQ(root.GetAt(i)->GetKind(), children[static_cast<size_t>(i)].second) << i;
    }
  };
  CutTextOutOfTables(root, page.bits);
  expect({{{100, 20, 899, 80}, kKindHorizontal},
          {{90, 100, 910, 700}, kKindHorizontal},
          {{100, 200, 899, 599}, kKindTable},
          {{100, 620, 899, 680}, kKindVertical}});
  auto* table = dynamic_cast<CTable*>(root.GetAt(2));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->DetectGrid(page.bits), 1);
  CutTextOutOfTables(root, page.bits);
  expect({{{100, 20, 899, 80}, kKindHorizontal},
          {{90, 100, 910, 199}, kKindHorizontal},
          {{90, 600, 910, 700}, kKindHorizontal},
          {{100, 200, 899, 599}, kKindTable},
          {{100, 620, 899, 680}, kKindVertical}});
}

// Lines printed under a narrow table that the layout took into one text block with the table's rows: the
// band beside the table's rows is wider than the lines under it, but holds no ink, so the block is cut down
// to the lines under the table, whole. (Cut by area, each line kept only its part right of the table.)
TEST(CutTextOutOfTables, LinesUnderANarrowTableStayWhole) {
  ScriptedFormstrip formstrip;
  formstrip.WillReturn(1, {{Cell(0, 0, 1, 1, CRect{0, 0, 299, 199}, 1)}});
  const int32_t width = 1000, height = 1000;
  std::vector<uint8_t> rows(BitRowBytes(width) * height, 0);
  const PageBits bits{rows.data(), width, height};
  const auto draw = [&](const CRect& r) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) rows[y * bits.stride() + x / 8] |= 0x80 >> (x % 8);
  };
  // The table's frame, and three lines of print under it across the page.
  draw({100, 200, 399, 201});
  draw({100, 398, 399, 399});
  draw({100, 200, 101, 399});
  draw({398, 200, 399, 399});
  for (int32_t line = 0; line < 3; ++line)
    for (int32_t x = 100; x < 900; x += 30) draw({x, 450 + line * 60, x + 20, 470 + line * 60});
  CImageBound root(CRect{0, 0, width - 1, height - 1});
  ASSERT_EQ(root.AddRegion(CRect{90, 190, 910, 600}, kKindHorizontal), 1);
  ASSERT_EQ(root.AddRegion(CRect{100, 200, 399, 399}, kKindTable), 1);
  auto* table = dynamic_cast<CTable*>(root.GetAt(1));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->DetectGrid(bits), 1);
  CutTextOutOfTables(root, bits);
  ASSERT_EQ(root.Count(), 3);
  EXPECT_TRUE(SameRect(root.GetAt(0)->rect(), CRect{90, 190, 910, 199}));
  EXPECT_TRUE(SameRect(root.GetAt(1)->rect(), CRect{90, 400, 910, 600}));
  EXPECT_EQ(root.GetAt(2)->GetKind(), kKindTable);
}

}  // namespace
}  // namespace kvsdk
