// Table text: a recognised table drawn into the result text. CollectTableText gathers a table's cells,
// their recognised lines and where those lie on the page; TableToText draws the ruling lines in frame
// characters of the output character set and places each cell's lines inside its cell, aligning the
// lines of a row's cells by their height on the page. Every character drawn is an escape again, so the
// text export can read the table back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvsdk {

class COCREditor;
class CTable;

// One text cell of the grid.
struct TableTextCell {
  int32_t width = 0;   // pixel width of the grid cell
  int32_t height = 0;  // pixel height down to the bottom of the last cell of its run
  int32_t reserved = 0;
  int32_t firstColumn = 0;  // grid column and row lines where the cell starts and ends
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  int32_t lineCount = 0;  // text lines of the cell
  std::string text;       // the lines, expanded, each ending with CR LF
};

// Where a text line lies across the writing direction: the line's top and extent from the record of its
// first recognised character; 0 and 0 for a line without one.
struct LinePosition {
  int32_t top = 0;
  int32_t extent = 0;
};

struct TableTextInput {
  std::vector<TableTextCell> cells;
  std::vector<LinePosition> linePositions;  // one per line of all cells, in cell order then line order
  std::vector<int32_t> rowLines;            // page row of each grid row line 0..rows
  int32_t columns = 0;
  int32_t rows = 0;
};

// Collects the text cells of a table with a grid, taking each cell column's region value of lines of
// the editor's text from `readingPos` on; advances `readingPos` past them.
TableTextInput CollectTableText(const CTable& table, const COCREditor& editor, size_t& readingPos);

// TableToText's answer when a cell's line count is negative or a cell lies outside the grid.
inline constexpr int kTableTextRefused = 2;

// Draws the table into `out` as text rows ending with CR LF, followed by a NUL. Returns the number of
// rows written, or kTableTextRefused (nothing written). Whole rows that do not fit in `out` (with the
// NUL) are left out. `length`, when given, receives the bytes written before the NUL.
int TableToText(std::span<const TableTextCell> cells, int32_t columns, int32_t rows,
                std::span<const LinePosition> linePositions, std::span<const int32_t> rowLines,
                std::span<uint8_t> out, char outputCode, size_t* length = nullptr);

}  // namespace kvsdk
