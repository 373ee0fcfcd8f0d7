// formstrip on drawn tables: the grid it finds and the lines it removes.
#include <gtest/gtest.h>

#include <vector>

#include "kvexchange.h"
#include "testkit/TestImages.h"

namespace {

using namespace kvx;

constexpr int kWidth = 601, kHeight = 331;

bool Black(const std::vector<uint8_t>& bits, int x, int y) {
  return (bits[static_cast<size_t>(y) * ((kWidth + 7) / 8) + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

// A 3 x 3 table with 3-pixel rulings at columns 10, 200, 400, 590 and rows 10, 110, 220, 320 (rows from
// the top): the header cell spans the first two columns, the first column's lower two cells are one
// cell, and some cells hold text.
std::vector<uint8_t> DrawnTable() {
  imaging::Image page;
  page.Create(kWidth, kHeight, 8);
  page.Clear(255);
  const imaging::Rgb black = imaging::MakeRgb(0, 0, 0);
  auto line = [&](int x0, int y0, int x1, int y1) {
    for (int d = -1; d <= 1; ++d) {
      if (y0 == y1)
        page.DrawLine(x0, kHeight - 1 - (y0 + d), x1, kHeight - 1 - (y1 + d), black);
      else
        page.DrawLine(x0 + d, kHeight - 1 - y0, x1 + d, kHeight - 1 - y1, black);
    }
  };
  for (int y : {10, 110, 320}) line(10, y, 590, y);
  line(200, 220, 590, 220);  // the first column's lower cells are one
  for (int x : {10, 590}) line(x, 10, x, 320);
  line(200, 110, 200, 320);  // the header spans the first two columns
  line(400, 10, 400, 320);
  page.DrawText(30, kHeight - 1 - 40, "Name", 40, false, black);
  page.DrawText(30, kHeight - 1 - 140, "Merged", 40, false, black);
  page.DrawText(420, kHeight - 1 - 250, "42", 40, false, black);
  return testkit::PageBitsOf(page);
}

TEST(Formstrip, FindsTheGridAndRemovesItsLines) {
  std::vector<uint8_t> bits = DrawnTable();
  ASSERT_TRUE(Black(bits, 300, 10));
  TableGrid* grid = nullptr;
  ASSERT_EQ(FormstripAnalyzeTable(bits.data(), kWidth, kHeight, 0, &grid), 1);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rows, 3);
  EXPECT_EQ(grid->columns, 3);
  ASSERT_EQ(grid->cellsPerRow[0], 2);
  ASSERT_EQ(grid->cellsPerRow[1], 3);
  ASSERT_EQ(grid->cellsPerRow[2], 3);
  const TableCell& header = grid->rowCells[0][0];
  EXPECT_EQ(header.firstColumn, 0);
  EXPECT_EQ(header.lastColumn, 2);
  EXPECT_EQ(header.firstRow, 0);
  EXPECT_EQ(header.lastRow, 1);
  EXPECT_EQ(header.left, 12);
  EXPECT_EQ(header.top, 12);
  EXPECT_EQ(header.right, 398);
  EXPECT_EQ(header.bottom, 108);
  EXPECT_EQ(header.textFlag, 1);
  EXPECT_EQ(header.topRuleWidth, 3);
  EXPECT_EQ(grid->rowCells[0][1].textFlag, 0);  // empty
  // The merged cell: open at the bottom of row 1, continued in row 2 with text flag 0.
  const TableCell& merged = grid->rowCells[1][0];
  EXPECT_EQ(merged.textFlag, 1);
  EXPECT_EQ(merged.bottomRule, 0);
  EXPECT_EQ(merged.leftRule, 1);
  const TableCell& continued = grid->rowCells[2][0];
  EXPECT_EQ(continued.textFlag, 0);
  EXPECT_EQ(continued.topRule, 0);
  EXPECT_EQ(continued.firstColumn, merged.firstColumn);
  EXPECT_EQ(continued.lastColumn, merged.lastColumn);
  EXPECT_EQ(grid->rowCells[2][2].textFlag, 1);  // "42"
  EXPECT_EQ(grid->rowCells[1][1].bottomRule, 1);
  // The rulings are gone, the text stays.
  for (int x : {10, 200, 400, 590}) EXPECT_FALSE(Black(bits, x, 160)) << x;
  for (int y : {10, 110, 320}) EXPECT_FALSE(Black(bits, 300, y)) << y;
  int text = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 20; x < 190; ++x) text += Black(bits, x, y) ? 1 : 0;
  EXPECT_GT(text, 200);
  FormstripFreeGrid(&grid);
  EXPECT_EQ(grid, nullptr);
}

// The long strokes of characters in a table's cells (the bar of 비 or 이, of 一) are longer than a sixth of
// a small table, as the rules are, but reach across no cell: they stay, and the grid is the ruled one.
TEST(Formstrip, KeepsTheLongStrokesOfCharactersInItsCells) {
  struct Stroke {
    const char* what;
    int left, top, right, bottom;
  };
  const Stroke strokes[] = {
      {"a vertical bar in the first column", 40, 25, 42, 95},
      {"a vertical bar in the last column", 560, 130, 563, 205},
      {"a vertical bar beside a rule", 206, 235, 208, 295},
      {"a horizontal bar", 30, 60, 160, 62},
      {"a horizontal bar in a wide cell", 220, 150, 340, 153},
  };
  for (const Stroke& stroke : strokes) {
    SCOPED_TRACE(stroke.what);
    imaging::Image page;
    page.Create(kWidth, kHeight, 8);
    page.Clear(255);
    const imaging::Rgb black = imaging::MakeRgb(0, 0, 0);
    // Rows count from the bottom in drawing.
    auto box = [&](int left, int top, int right, int bottom) {
      for (int y = top; y <= bottom; ++y) page.DrawLine(left, kHeight - 1 - y, right, kHeight - 1 - y, black);
    };
    for (int y : {10, 110, 220, 320}) box(10, y - 1, 590, y + 1);
    for (int x : {10, 200, 400, 590}) box(x - 1, 10, x + 1, 320);
    box(stroke.left, stroke.top, stroke.right, stroke.bottom);
    std::vector<uint8_t> bits = testkit::PageBitsOf(page);
    TableGrid* grid = nullptr;
    ASSERT_EQ(FormstripAnalyzeTable(bits.data(), kWidth, kHeight, 0, &grid), 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows, 3);
    EXPECT_EQ(grid->columns, 3);
    for (int32_t row = 0; row < grid->rows; ++row) EXPECT_EQ(grid->cellsPerRow[row], 3) << row;
    // The stroke stays whole; the rules are gone.
    int kept = 0, drawn = 0;
    for (int y = stroke.top; y <= stroke.bottom; ++y)
      for (int x = stroke.left; x <= stroke.right; ++x, ++drawn) kept += Black(bits, x, y) ? 1 : 0;
    EXPECT_EQ(kept, drawn);
    for (int x : {10, 200, 400, 590}) EXPECT_FALSE(Black(bits, x, 60)) << x;
    for (int y : {10, 110, 220, 320}) EXPECT_FALSE(Black(bits, 300, y)) << y;
    FormstripFreeGrid(&grid);
  }
}

TEST(Formstrip, RefusesWhatHoldsNoGrid) {
  // Text without rulings, a one-pixel table, and bad arguments: no grid, pixels untouched.
  imaging::Image page = testkit::TextPage({"no table here"}, 400, 200);
  std::vector<uint8_t> bits = testkit::PageBitsOf(page);
  const std::vector<uint8_t> before = bits;
  TableGrid* grid = reinterpret_cast<TableGrid*>(&grid);
  EXPECT_EQ(FormstripAnalyzeTable(bits.data(), 400, 200, 0, &grid), 0);
  EXPECT_EQ(grid, nullptr);
  EXPECT_EQ(bits, before);
  uint8_t one = 0x80;
  EXPECT_EQ(FormstripAnalyzeTable(&one, 1, 1, 0, &grid), 0);
  EXPECT_EQ(FormstripAnalyzeTable(nullptr, 400, 200, 0, &grid), 0);
  EXPECT_EQ(FormstripAnalyzeTable(bits.data(), 400, 200, 0, nullptr), 0);
  EXPECT_EQ(FormstripAnalyzeTable(bits.data(), 0, 200, 0, &grid), 0);
  FormstripFreeGrid(nullptr);
  FormstripFreeGrid(&grid);
}

}  // namespace
