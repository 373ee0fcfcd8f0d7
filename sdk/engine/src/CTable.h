// CTable: a table region. formstrip analyses the table's pixels into a cell grid (and removes its ruling
// lines from them); every cell that starts a text cell becomes a text column (CColumn, kind 1) under the
// table, reaching down over the cells that continue it.
#pragma once

#include <memory>
#include <span>

#include "CRectRoot.h"
#include "PageBits.h"
#include "kvexchange.h"

namespace kvsdk {

class CTable : public CRectRoot {
 public:
  explicit CTable(const CRect& rect) : CRectRoot(rect, kKindTable) {}
  ~CTable() override;

  // The table becomes an empty table of the new rectangle: no grid, no cell columns.
  void SetRect(const CRect& rect) override;
  // Frees the grid (through formstrip when it came from there) and the cell columns.
  void ReleaseContent() override;
  int HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) override;
  int HitTest(CPoint point, int32_t tolerance) override { return EdgeCode(point, tolerance); }
  // Cell columns: a CColumn of kind 1 whatever the kind asked for.
  std::unique_ptr<CRectRoot> CreateChild(const CRect& rect, int32_t kind) override;

  // Hands the table's pixels to formstrip, writes the pixels without ruling lines back into `page` and
  // builds the cell columns. Returns 1, or 0 when formstrip finds no grid (the pixels stay as they were)
  // or a column cannot be added (the grid and columns are released then).
  int DetectGrid(const PageBits& page);
  // Builds a text column per text cell of the grid and counts the cells visited. Returns 1, or 0 when a
  // column cannot be added.
  int BuildCells();
  // Takes a grid that kvsdk built (see NewGrid) and builds the cell columns; on failure the table's
  // content is released and 0 returned.
  int AttachGrid(const PageBits& page, kvx::TableGrid* grid);

  const kvx::TableGrid* grid() const { return grid_; }
  kvx::TableGrid* grid() { return grid_; }
  bool ownsGrid() const { return ownGrid_; }
  int32_t visited() const { return visited_; }
  const PageBits& page() const { return page_; }

  // The last cell of the run that starts with `cell` in row `row`: each following row continues it with
  // a cell of text flag 0 and the same span values; the run stops at the first row without one.
  static const kvx::TableCell& RunEnd(const kvx::TableGrid& grid, int32_t row, const kvx::TableCell& cell);
  // The cells of row `row` of a grid; empty for a row the grid does not hold.
  static std::span<const kvx::TableCell> RowCells(const kvx::TableGrid& grid, int32_t row);
  // A zeroed grid that kvsdk owns, with `cellsPerRow.size()` rows; null when it cannot be allocated.
  static kvx::TableGrid* NewGrid(int32_t columns, std::span<const int32_t> cellsPerRow);
  // Frees a grid made by NewGrid.
  static void FreeGrid(kvx::TableGrid* grid);

 private:
  PageBits page_;
  int32_t visited_ = 0;
  kvx::TableGrid* grid_ = nullptr;
  bool ownGrid_ = false;
};

}  // namespace kvsdk
