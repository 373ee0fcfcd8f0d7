// Pieces of a table's rules left in its cells after formstrip removed the rulings: cleared where they lie on
// a rule of the grid, the cells' text kept.
#include <gtest/gtest.h>

#include <vector>

#include "CTable.h"
#include "RuleRemnants.h"
#include "ScriptedFormstrip.h"

namespace kvsdk {
namespace {

// A white 1-bit page.
struct WhitePage {
  WhitePage(int32_t width, int32_t height) : rows(BitRowBytes(width) * height, 0) {
    bits = PageBits{rows.data(), width, height};
  }
  void Fill(const CRect& r) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) rows[y * bits.stride() + x / 8] |= 0x80 >> (x % 8);
  }
  int Ink(const CRect& r) const {
    int count = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) count += IsInk(bits, x, y) ? 1 : 0;
    return count;
  }
  std::vector<uint8_t> rows;
  PageBits bits;
};

// A table of 200 x 100 pixels at 200 dpi (a rule's pieces reach 4 pixels): a first row of one cell across
// both columns (its rule between them was not found), then a row of two cells with the rule between them
// at columns 99 and 100; rules two pixels thick all round.
TEST(RuleRemnants, PiecesOnTheGridsRulesAreClearedAndTheTextKept) {
  constexpr int kDpi = 200;
  WhitePage page(200, 100);
  CTable table(CRect{0, 0, 199, 99});
  const int32_t cellsPerRow[] = {1, 2};
  kvx::TableGrid* grid = CTable::NewGrid(2, cellsPerRow);
  ASSERT_NE(grid, nullptr);
  grid->rowCells[0][0] = testing::Cell(0, 0, 2, 1, CRect{2, 2, 197, 47}, 1);
  grid->rowCells[1][0] = testing::Cell(0, 1, 1, 2, CRect{2, 50, 98, 97}, 1);
  grid->rowCells[1][1] = testing::Cell(1, 1, 2, 2, CRect{101, 50, 197, 97}, 1);
  ASSERT_EQ(table.AttachGrid(page.bits, grid), 1);
  struct Piece {
    const char* what;
    CRect rect;
    bool kept;
  };
  const Piece pieces[] = {
      {"a dash of the rule the first row lost, across its cell", {99, 10, 100, 25}, false},
      {"a dash of the left rule inside the cell", {2, 60, 3, 75}, false},
      {"a dash of the rule between the cells, a pixel off", {97, 55, 98, 70}, false},
      {"a speck of the bottom rule", {150, 96, 151, 97}, false},
      {"a character", {20, 60, 39, 79}, true},
      {"a thin stroke of a character (ㅣ) set in from the rule", {10, 55, 11, 85}, true},
      {"a character of the first row", {120, 10, 139, 29}, true},
  };
  for (const Piece& piece : pieces) page.Fill(piece.rect);
  ClearRuleRemnants(table, page.bits, kDpi);
  for (const Piece& piece : pieces) {
    const int area = (piece.rect.right - piece.rect.left + 1) * (piece.rect.bottom - piece.rect.top + 1);
    EXPECT_EQ(page.Ink(piece.rect), piece.kept ? area : 0) << piece.what;
  }
}

// A scan's rule that formstrip took away leaves dashes a pixel or two thick along its edges, beside the
// cells as well as in them, and where a dash of a row's rule meets one of a column's, a corner that reaches
// into a cell along both rules. A table of 300 x 140 pixels at 300 dpi (the reach is 6 pixels) in a
// rectangle wider than its frame: rules 3 pixels thick, the outer ones 20 pixels in from the rectangle's
// edge (as formstrip measured them), two rows of two cells.
TEST(RuleRemnants, DashesBesideTheCellsAndCornersOfDashesAreCleared) {
  constexpr int kDpi = 300;
  WhitePage page(320, 160);
  CTable table(CRect{0, 0, 319, 159});
  const int32_t cellsPerRow[] = {2, 2};
  kvx::TableGrid* grid = CTable::NewGrid(2, cellsPerRow);
  ASSERT_NE(grid, nullptr);
  const CRect cells[2][2] = {{{23, 23, 149, 79}, {153, 23, 296, 79}},
                             {{23, 83, 149, 136}, {153, 83, 296, 136}}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      kvx::TableCell& cell = grid->rowCells[row][column];
      cell = testing::Cell(column, row, column + 1, row + 1, cells[row][column], 1);
      cell.topRuleWidth = cell.bottomRuleWidth = cell.formstrip48 = cell.formstrip56 = 3;
    }
  }
  ASSERT_EQ(table.AttachGrid(page.bits, grid), 1);
  struct Piece {
    const char* what;
    std::vector<CRect> parts;  // joined into one piece
    bool kept;
  };
  const Piece pieces[] = {
      {"a dash of the rule between the cells, beside them", {{150, 35, 151, 60}}, false},
      {"a dash of the bottom rule, under the last row", {{200, 137, 230, 138}}, false},
      {"a dash of the left rule, outside the cells", {{20, 100, 21, 120}}, false},
      {"a corner of dashes along the rule between the cells and the rule between the rows, in a cell",
       {{146, 40, 147, 77}, {120, 76, 147, 77}},
       false},
      {"a character of a cell", {{60, 40, 79, 59}}, true},
      {"a character touching a dash of the rule between the cells",
       {{160, 95, 185, 120}, {152, 105, 159, 106}},
       true},
      {"print beside the table, inside its rectangle but beyond its frame", {{2, 40, 9, 70}}, true},
      {"print under the table, inside its rectangle but beyond its frame", {{100, 150, 130, 157}}, true},
  };
  for (const Piece& piece : pieces)
    for (const CRect& part : piece.parts) page.Fill(part);
  ClearRuleRemnants(table, page.bits, kDpi);
  for (const Piece& piece : pieces) {
    int area = 0;
    for (const CRect& part : piece.parts) area += page.Ink(part);
    EXPECT_EQ(area > 0, piece.kept) << piece.what;
    if (piece.kept) {
      for (const CRect& part : piece.parts)
        EXPECT_EQ(page.Ink(part), (part.right - part.left + 1) * (part.bottom - part.top + 1)) << piece.what;
    }
  }
}

// Without a grid nothing is touched, and the reach follows the resolution: at 600 dpi (12 pixels) the
// stroke 8 pixels from the rule counts as a piece of it.
TEST(RuleRemnants, TheReachIsAPartOfAnInch) {
  WhitePage page(200, 100);
  CTable plain(CRect{0, 0, 199, 99});
  page.Fill({2, 60, 3, 75});
  ClearRuleRemnants(plain, page.bits, 200);
  EXPECT_EQ(page.Ink({2, 60, 3, 75}), 32);

  CTable table(CRect{0, 0, 199, 99});
  const int32_t cellsPerRow[] = {1};
  kvx::TableGrid* grid = CTable::NewGrid(1, cellsPerRow);
  ASSERT_NE(grid, nullptr);
  grid->rowCells[0][0] = testing::Cell(0, 0, 1, 1, CRect{2, 2, 197, 97}, 1);
  ASSERT_EQ(table.AttachGrid(page.bits, grid), 1);
  page.Fill({10, 55, 11, 85});
  ClearRuleRemnants(table, page.bits, 200);
  EXPECT_EQ(page.Ink({10, 55, 11, 85}), 62);
  ClearRuleRemnants(table, page.bits, 600);
  EXPECT_EQ(page.Ink({10, 55, 11, 85}), 0);
}

}  // namespace
}  // namespace kvsdk
