// formstrip: a table's ruling-line grid and the removal of its lines, over Leptonica morphology.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "kvexchange.h"
#include "leptpix/LeptonicaPix.h"

namespace kvx {
namespace {

using leptpix::PixPtr;

// A ruling line: its extent across (first..last, the rows of a horizontal line or the columns of a
// vertical one) and its middle.
struct Ruling {
  int first = 0, last = 0;
  int Middle() const { return (first + last) / 2; }
  int Width() const { return last - first + 1; }
};

// Rulings closer than this are one (double lines, or a line broken by the scan).
constexpr int kJoinGap = 4;
// The share of a cell edge that must be ruled for the edge to count as a line.
constexpr int kRuledPercent = 80;
// Pixels left inside a cell, once the rulings are gone, that make it a text cell.
constexpr int kInkPixels = 4;

bool On(PIX* pix, int x, int y) {
  const l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix);
  return GET_DATA_BIT(line, x) != 0;
}

// The line pixels of `pix`: runs at least `length` long across (horizontal) or down.
PixPtr LinePixels(PIX* pix, bool horizontal, int length) {
  return PixPtr(horizontal ? pixOpenBrick(nullptr, pix, length, 1) : pixOpenBrick(nullptr, pix, 1, length));
}

// The rulings of a line image: rows (columns) holding line pixels, joined when close.
std::vector<Ruling> RulingsOf(PIX* lines, bool horizontal) {
  const int across = static_cast<int>(horizontal ? pixGetHeight(lines) : pixGetWidth(lines));
  const int along = static_cast<int>(horizontal ? pixGetWidth(lines) : pixGetHeight(lines));
  std::vector<Ruling> rulings;
  for (int i = 0; i < across; ++i) {
    bool any = false;
    for (int j = 0; j < along && !any; ++j) any = horizontal ? On(lines, j, i) : On(lines, i, j);
    if (!any) continue;
    if (!rulings.empty() && i - rulings.back().last <= kJoinGap) {
      rulings.back().last = i;
    } else {
      rulings.push_back({i, i});
    }
  }
  return rulings;
}

// Whether `ruling` of the line image is drawn along from..to (columns of a horizontal ruling, rows of a
// vertical one) for at least kRuledPercent of it.
bool Ruled(PIX* lines, bool horizontal, const Ruling& ruling, int from, int to) {
  if (to < from) return false;
  int covered = 0;
  for (int j = from; j <= to; ++j) {
    bool on = false;
    for (int i = ruling.first; i <= ruling.last && !on; ++i)
      on = horizontal ? On(lines, j, i) : On(lines, i, j);
    covered += on ? 1 : 0;
  }
  return covered * 100 >= (to - from + 1) * kRuledPercent;
}

// The rulings of `rulings` drawn along at least one whole band between two neighbouring rulings of the
// other direction (`others`; kRuledPercent of it), as a table's rule is along the edge of a cell. The long
// stroke of a character (the bar of 비, 이 or 一, in print as long as a sixth of a small table) lies inside
// a cell and reaches across no band.
std::vector<Ruling> DrawnAlongABand(PIX* lines, bool horizontal, const std::vector<Ruling>& rulings,
                                    const std::vector<Ruling>& others) {
  std::vector<Ruling> drawn;
  for (const Ruling& ruling : rulings) {
    for (size_t k = 0; k + 1 < others.size(); ++k) {
      if (Ruled(lines, horizontal, ruling, others[k].last + 1, others[k + 1].first - 1)) {
        drawn.push_back(ruling);
        break;
      }
    }
  }
  return drawn;
}

// Clears from the line image the pixels of the rulings of `all` that `kept` leaves out.
void ClearDropped(PIX* lines, bool horizontal, const std::vector<Ruling>& all,
                  const std::vector<Ruling>& kept) {
  for (const Ruling& ruling : all) {
    if (std::any_of(kept.begin(), kept.end(), [&](const Ruling& k) { return k.first == ruling.first; }))
      continue;
    if (horizontal)
      pixRasterop(lines, 0, ruling.first, static_cast<int>(pixGetWidth(lines)), ruling.Width(), PIX_CLR,
                  nullptr, 0, 0);
    else
      pixRasterop(lines, ruling.first, 0, ruling.Width(), static_cast<int>(pixGetHeight(lines)), PIX_CLR,
                  nullptr, 0, 0);
  }
}

int InkIn(PIX* pix, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = std::max(top, 0); y <= bottom && y < static_cast<int>(pixGetHeight(pix)); ++y)
    for (int x = std::max(left, 0); x <= right && x < static_cast<int>(pixGetWidth(pix)); ++x)
      count += On(pix, x, y) ? 1 : 0;
  return count;
}

void DeleteGrid(TableGrid* grid) {
  if (grid == nullptr) return;
  if (grid->rowCells != nullptr)
    for (int32_t r = 0; r < grid->rows; ++r) delete[] grid->rowCells[r];
  delete[] grid->rowCells;
  delete[] grid->cellsPerRow;
  delete grid;
}

// The grid of a table whose rulings are `rows` and `columns` (at least two each), the ruled lines in
// `horizontalLines` and `verticalLines`, the text in `clean`.
TableGrid* BuildGrid(const std::vector<Ruling>& rows, const std::vector<Ruling>& columns,
                     PIX* horizontalLines, PIX* verticalLines, PIX* clean) {
  const int bands = static_cast<int>(rows.size()) - 1;
  std::vector<std::vector<TableCell>> cells(static_cast<size_t>(bands));
  for (int r = 0; r < bands; ++r) {
    const Ruling& above = rows[static_cast<size_t>(r)];
    const Ruling& below = rows[static_cast<size_t>(r) + 1];
    for (size_t c = 0; c + 1 < columns.size();) {
      // The cell reaches to the next column line that is ruled down this band.
      size_t end = c + 1;
      while (end + 1 < columns.size() &&
             !Ruled(verticalLines, false, columns[end], above.last + 1, below.first - 1))
        ++end;
      const Ruling& left = columns[c];
      const Ruling& right = columns[end];
      TableCell cell{};
      cell.firstColumn = static_cast<int32_t>(c);
      cell.lastColumn = static_cast<int32_t>(end);
      cell.firstRow = r;
      cell.lastRow = r + 1;
      cell.left = left.last + 1;
      cell.right = right.first - 1;
      cell.top = above.last + 1;
      cell.bottom = below.first - 1;
      cell.leftRule = Ruled(verticalLines, false, left, cell.top, cell.bottom) ? 1 : 0;
      cell.rightRule = Ruled(verticalLines, false, right, cell.top, cell.bottom) ? 1 : 0;
      cell.topRule = Ruled(horizontalLines, true, above, cell.left, cell.right) ? 1 : 0;
      cell.bottomRule = Ruled(horizontalLines, true, below, cell.left, cell.right) ? 1 : 0;
      cell.topRuleWidth = above.Width();
      cell.bottomRuleWidth = below.Width();
      cell.formstrip48 = left.Width();
      cell.formstrip56 = right.Width();
      cells[static_cast<size_t>(r)].push_back(cell);
      c = end;
    }
  }
  // A cell whose top is not ruled and that lies under a cell of the same span continues that cell: only
  // the first cell of such a chain may start a text cell, when the chain holds ink.
  for (int r = 0; r < bands; ++r) {
    for (TableCell& cell : cells[static_cast<size_t>(r)]) {
      bool continues = false;
      if (r > 0 && cell.topRule == 0) {
        for (const TableCell& upper : cells[static_cast<size_t>(r) - 1])
          continues = continues || (upper.firstColumn == cell.firstColumn &&
                                    upper.lastColumn == cell.lastColumn && upper.bottomRule == 0);
      }
      cell.textFlag = continues ? 2 : 0;  // 2 marks a continuation until the chains are walked
    }
  }
  for (int r = 0; r < bands; ++r) {
    for (TableCell& head : cells[static_cast<size_t>(r)]) {
      if (head.textFlag == 2) continue;
      int ink = InkIn(clean, head.left, head.top, head.right, head.bottom);
      for (int below = r + 1; below < bands; ++below) {
        auto& row = cells[static_cast<size_t>(below)];
        auto next = std::find_if(row.begin(), row.end(), [&](const TableCell& c) {
          return c.textFlag == 2 && c.firstColumn == head.firstColumn && c.lastColumn == head.lastColumn;
        });
        if (next == row.end()) break;
        ink += InkIn(clean, next->left, next->top, next->right, next->bottom);
        next->textFlag = 3;  // walked
      }
      head.textFlag = ink >= kInkPixels ? 1 : 0;
    }
  }
  auto* grid = new TableGrid{};
  grid->rows = bands;
  grid->columns = static_cast<int32_t>(columns.size()) - 1;
  grid->cellsPerRow = new int32_t[static_cast<size_t>(bands)]();
  grid->rowCells = new TableCell*[static_cast<size_t>(bands)]();
  try {
    for (int r = 0; r < bands; ++r) {
      std::vector<TableCell>& row = cells[static_cast<size_t>(r)];
      for (TableCell& cell : row)
        if (cell.textFlag > 1) cell.textFlag = 0;
      grid->rowCells[r] = new TableCell[row.size()];
      std::copy(row.begin(), row.end(), grid->rowCells[r]);
      grid->cellsPerRow[r] = static_cast<int32_t>(row.size());
    }
  } catch (...) {
    DeleteGrid(grid);
    throw;
  }
  return grid;
}

}  // namespace

int FormstripAnalyzeTable(uint8_t* bits, int width, int height, int, TableGrid** grid) {
  try {
    if (grid == nullptr) return 0;
    *grid = nullptr;
    if (bits == nullptr) return 0;
    leptpix::SilenceLeptonica();
    PixPtr table = leptpix::PixFromPageBits(bits, width, height);
    if (!table) return 0;
    // A ruling runs at least a sixth of the table (at most 90 pixels, at least 15) without a break.
    const int horizontalLength = std::clamp(width / 6, 15, 90);
    const int verticalLength = std::clamp(height / 6, 15, 90);
    PixPtr horizontalLines = LinePixels(table.get(), true, horizontalLength);
    PixPtr verticalLines = LinePixels(table.get(), false, verticalLength);
    if (!horizontalLines || !verticalLines) return 0;
    const std::vector<Ruling> rowRuns = RulingsOf(horizontalLines.get(), true);
    const std::vector<Ruling> columnRuns = RulingsOf(verticalLines.get(), false);
    // Only the runs drawn along a whole band of the grid are its rulings (taken until no more drop out): a
    // long stroke of a character is no rule, and it stays with its character.
    std::vector<Ruling> rows = rowRuns, columns = columnRuns;
    for (size_t count = 0; count != rows.size() + columns.size();) {
      count = rows.size() + columns.size();
      rows = DrawnAlongABand(horizontalLines.get(), true, rows, columns);
      columns = DrawnAlongABand(verticalLines.get(), false, columns, rows);
    }
    if (rows.size() < 2 || columns.size() < 2) return 0;
    ClearDropped(horizontalLines.get(), true, rowRuns, rows);
    ClearDropped(verticalLines.get(), false, columnRuns, columns);
    // The table without its rulings.
    PixPtr clean(pixSubtract(nullptr, table.get(), horizontalLines.get()));
    if (!clean || pixSubtract(clean.get(), clean.get(), verticalLines.get()) == nullptr) return 0;
    TableGrid* built = BuildGrid(rows, columns, horizontalLines.get(), verticalLines.get(), clean.get());
    leptpix::PageBitsFromPix(clean.get(), bits);
    *grid = built;
    return 1;
  } catch (...) {
    return 0;
  }
}

void FormstripFreeGrid(TableGrid** grid) {
  if (grid == nullptr) return;
  DeleteGrid(*grid);
  *grid = nullptr;
}

}  // namespace kvx
