// Table regions: the grid from formstrip and the cell columns built from it.
#include "CTable.h"

#include <new>

#include "CColumn.h"
#include "Formstrip.h"

namespace kvsdk {

// Frees the grid and the cell columns through ReleaseContent, so the grid is given back the same
// way as on every other path.
CTable::~CTable() { ReleaseContent(); }

void CTable::SetRect(const CRect& rect) {
  // The old grid and columns are released before the new rectangle is taken, so no cell column is
  // left lying outside the new bounds.
  ReleaseContent();
  kind_ = kKindTable;
  AssignRect(rect);
}

void CTable::ReleaseContent() {
  if (grid_) {
    // A grid that AttachGrid took is freed with FreeGrid; a grid from DetectGrid is handed back to
    // formstrip, whose freeGrid takes the pointer's address.
    if (ownGrid_) {
      FreeGrid(grid_);
    } else if (const auto freeGrid = Formstrip().freeGrid) {
      freeGrid(&grid_);
    }
    // The pointer is cleared, so a second call leaves the grid alone and frees only the columns.
    grid_ = nullptr;
  }
  RemoveAll();
  selected_ = -1;
}

int CTable::HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) {
  // Any earlier selection is cleared before the point is tested.
  Deselect();
  return LeafHitTestSelect(point, container, hit, tolerance);
}

std::unique_ptr<CRectRoot> CTable::CreateChild(const CRect& rect, int32_t /*kind*/) {
  return std::unique_ptr<CRectRoot>(new (std::nothrow) CColumn(rect, kKindHorizontal));
}

std::span<const kvx::TableCell> CTable::RowCells(const kvx::TableGrid& grid, int32_t row) {
  // A row outside 0..rows-1, a missing array, a null row or a count of zero or less gives an empty
  // span, so callers can loop over any row without checks of their own.
  if (row < 0 || row >= grid.rows || !grid.cellsPerRow || !grid.rowCells || !grid.rowCells[row] ||
      grid.cellsPerRow[row] <= 0) {
    return {};
  }
  return {grid.rowCells[row], static_cast<size_t>(grid.cellsPerRow[row])};
}

int CTable::DetectGrid(const PageBits& page) {
  page_ = page;
  const FormstripFunctions& formstrip = Formstrip();
  // Edges are inclusive and are subtracted in 64 bits: left 0, right 99 gives a width of 100, and
  // extreme edges cannot overflow.
  const int64_t width = int64_t{right} - left + 1, height = int64_t{bottom} - top + 1;
  // A grid that could not be given back is never taken; the sides travel as int.
  if (!formstrip.analyzeTable || !formstrip.freeGrid || width <= 0 || height <= 0 || width > INT32_MAX ||
      height > INT32_MAX) {
    return 0;
  }
  // formstrip works on a copy of the pixels, so the page changes only after a grid is found.
  std::vector<uint8_t> block = CopyRectBits(page, *this);
  kvx::TableGrid* grid = nullptr;
  if (formstrip.analyzeTable(block.data(), static_cast<int>(width), static_cast<int>(height), 0, &grid) ==
          0 ||
      !grid) {
    // A grid that comes back with a failure code is still freed.
    if (grid) formstrip.freeGrid(&grid);
    return 0;
  }
  PutRectBits(page, *this, block);
  grid_ = grid;
  // Marked as formstrip's, so ReleaseContent hands it back through freeGrid.
  ownGrid_ = false;
  if (!BuildCells()) {
    // The page keeps the pixels without ruling lines even here; only the grid and the columns are
    // released.
    ReleaseContent();
    return 0;
  }
  return 1;
}

int CTable::AttachGrid(const PageBits& page, kvx::TableGrid* grid) {
  ReleaseContent();
  page_ = page;
  grid_ = grid;
  ownGrid_ = true;
  // The grid counts as owned even on failure, so ReleaseContent frees it with FreeGrid; it must
  // come from NewGrid.
  if (!grid_ || !BuildCells()) {
    ReleaseContent();
    return 0;
  }
  return 1;
}

const kvx::TableCell& CTable::RunEnd(const kvx::TableGrid& grid, int32_t row, const kvx::TableCell& cell) {
  const kvx::TableCell* last = &cell;
  // Each row is matched against the starting cell's column span, not the last cell found. For
  // example, a text cell spanning columns 1..2 in row 2, continued by flag-0 cells spanning 1..2
  // in rows 3 and 4 but not in row 5, ends at the row-4 cell.
  for (int32_t below = row + 1; below < grid.rows; ++below) {
    const kvx::TableCell* continuation = nullptr;
    for (const kvx::TableCell& candidate : RowCells(grid, below)) {
      if (candidate.textFlag == 0 && candidate.firstColumn == cell.firstColumn &&
          candidate.lastColumn == cell.lastColumn) {
        continuation = &candidate;
        break;
      }
    }
    if (!continuation) break;
    last = continuation;
  }
  return *last;
}

int CTable::BuildCells() {
  // visited_ stays 0 unless the whole build succeeds.
  visited_ = 0;
  if (!grid_) return 1;
  int32_t visited = 0;
  for (int32_t row = 0; row < grid_->rows; ++row) {
    for (const kvx::TableCell& cell : RowCells(*grid_, row)) {
      // Every cell is counted, not only the text cells.
      ++visited;
      // Only flag 1 starts a column; flag-0 cells are reached through RunEnd instead.
      if (cell.textFlag != 1) continue;
      const kvx::TableCell* last = &RunEnd(*grid_, row, cell);
      // Cell edges are relative to the table's top-left corner. With the table at (100,50), a cell
      // of left 10, top 5, right 40 and a run ending at bottom 60 gives the column
      // {110,55,140,110}.
      const CRect column{left + cell.left, top + cell.top, left + cell.right, top + last->bottom};
      // Columns added before the failure stay in place; callers release them.
      if (!AppendRegion(column, kKindHorizontal)) return 0;
    }
  }
  visited_ = visited;
  return 1;
}

kvx::TableGrid* CTable::NewGrid(int32_t columns, std::span<const int32_t> cellsPerRow) {
  auto* grid = new (std::nothrow) kvx::TableGrid{};
  if (!grid) return nullptr;
  const size_t rows = cellsPerRow.size();
  grid->rows = static_cast<int32_t>(rows);
  grid->columns = columns;
  // The arrays are value-initialised, so counts start at zero and row pointers start null, and
  // FreeGrid can run on a grid that is only partly built.
  grid->cellsPerRow = new (std::nothrow) int32_t[rows]();
  grid->rowCells = new (std::nothrow) kvx::TableCell*[rows]();
  bool complete = grid->cellsPerRow && grid->rowCells;
  for (size_t r = 0; complete && r < rows; ++r) {
    // A negative count becomes 0; a zero-length new[] still returns a pointer, so that row counts
    // as allocated.
    const int32_t cells = std::max<int32_t>(cellsPerRow[r], 0);
    grid->rowCells[r] = new (std::nothrow) kvx::TableCell[static_cast<size_t>(cells)]();
    grid->cellsPerRow[r] = cells;
    complete = grid->rowCells[r] != nullptr;
  }
  if (!complete) {
    FreeGrid(grid);
    return nullptr;
  }
  return grid;
}

void CTable::FreeGrid(kvx::TableGrid* grid) {
  if (!grid) return;
  if (grid->rowCells) {
    // Rows not reached are still null, and delete[] of null does nothing.
    for (int32_t r = 0; r < grid->rows; ++r) delete[] grid->rowCells[r];
  }
  delete[] grid->rowCells;
  delete[] grid->cellsPerRow;
  delete grid;
}

}  // namespace kvsdk
