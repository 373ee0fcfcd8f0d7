// Collecting a table's text and drawing it in frame characters.
#include "TableText.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "CColumn.h"
#include "COCREditor.h"
#include "CTable.h"
#include "EscapedText.h"
#include "FrameSet.h"

namespace kvsdk {
namespace {

// Grids and line counts beyond these are refused: no table comes near them, and the drawing stays
// bounded whatever the input.
constexpr int32_t kMaxGridLines = 32767;
constexpr size_t kMaxTableLines = 65535;
constexpr int64_t kNoGap = 998;
constexpr size_t kUnitBytes = 6;

// The line position of the escaped line text[pos..end).
LinePosition PositionOfLine(const COCREditor& editor, TextBytes text, size_t pos, size_t end) {
  for (size_t p = pos; p < end && WholeElementAt(text, p); p += ElementLength(text[p])) {
    if (const std::optional<Escape> escape = EscapeAt(text, p)) {
      if (const std::optional<CharRecord> record = editor.RecordFor(escape->index)) {
        return LinePosition{record->lineTop, record->lineExtent};
      }
      break;
    }
  }
  return LinePosition{};
}

// The first `count` lines of `text`, each without its LF; missing lines are empty.
std::vector<std::string_view> SplitLines(const std::string& text, int32_t count) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (pos >= text.size()) {
      lines.emplace_back();
      continue;
    }
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string::npos ? text.size() : lf;
    lines.emplace_back(text.data() + pos, end - pos);
    pos = end + 1;
  }
  return lines;
}

struct Slot {
  int64_t top;
  int64_t extent;
  int64_t gap;  // to the next slot
};

int64_t Centre(int64_t top, int64_t extent) { return top + extent / 2; }

// The shared line slots of all cells and the slot of every line.
class SlotList {
 public:
  explicit SlotList(size_t lines) : slotOf_(lines, -1) {}

  bool empty() const { return slots_.empty(); }
  size_t size() const { return slots_.size(); }
  const Slot& operator[](size_t i) const { return slots_[i]; }
  int64_t SlotOf(size_t line) const { return slotOf_[line]; }

  // The first cell's lines: one slot each, gaps between them as they come.
  void Start(std::span<const LinePosition> lines, size_t firstLine) {
    for (size_t k = 0; k < lines.size(); ++k) {
      slots_.push_back(Slot{lines[k].top, lines[k].extent, kNoGap});
      slotOf_[firstLine + k] = static_cast<int64_t>(k);
    }
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      slots_[k].gap = slots_[k + 1].top - slots_[k].top - slots_[k].extent;
    }
  }

  void Take(size_t slot, size_t line, const LinePosition& position) {
    slots_[slot].top = position.top;
    slots_[slot].extent = position.extent;
    slotOf_[line] = static_cast<int64_t>(slot);
    RecomputeGaps(slot);
  }

  // Inserts a slot at `at`; the lines placed at or after it move down by one. Returns `at`.
  size_t Insert(size_t at, int64_t top, int64_t extent) {
    ShiftLines(static_cast<int64_t>(at));
    slots_.insert(slots_.begin() + static_cast<ptrdiff_t>(at), Slot{top, extent, kNoGap});
    RecomputeGaps(at);
    return at;
  }

  void SetSlot(size_t line, size_t slot) { slotOf_[line] = static_cast<int64_t>(slot); }

  // Every line in slot `from` or later moves down by one.
  void ShiftLines(int64_t from) {
    for (int64_t& slot : slotOf_) {
      if (slot >= from) ++slot;
    }
  }

 private:
  void RecomputeGap(size_t s) {
    if (s >= slots_.size()) return;
    slots_[s].gap = s + 1 == slots_.size()
                        ? kNoGap
                        : std::max<int64_t>(0, slots_[s + 1].top - slots_[s].top - slots_[s].extent);
  }
  void RecomputeGaps(size_t s) {
    RecomputeGap(s);
    if (s > 0) RecomputeGap(s - 1);
  }

  std::vector<Slot> slots_;
  std::vector<int64_t> slotOf_;
};

// Places a later cell's lines into the slots, each line after the slots that end above it.
void PlaceLines(SlotList& slots, std::span<const LinePosition> lines, size_t firstLine) {
  size_t p = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int64_t y = lines[k].top, h = lines[k].extent;
    const size_t line = firstLine + k;
    while (p < slots.size() && slots[p].top + slots[p].extent < y) ++p;
    const int64_t centre = Centre(y, h);
    if (p < slots.size() &&
        std::llabs(centre - Centre(slots[p].top, slots[p].extent)) < std::max(slots[p].extent, h) / 2) {
      slots.Take(p, line, lines[k]);
    } else if (p + 1 < slots.size() && slots[p].gap < h - 3 && slots[p].top < y + h) {
      const bool next = std::llabs(centre - Centre(slots[p + 1].top, slots[p + 1].extent)) <
                        std::llabs(centre - Centre(slots[p].top, slots[p].extent));
      slots.Take(next ? p + 1 : p, line, lines[k]);
    } else {
      const bool after = p < slots.size() && Centre(slots[p].top, slots[p].extent) < y + h;
      const size_t at = p < slots.size() ? (after ? p + 1 : p) : slots.size();
      slots.SetSlot(line, slots.Insert(at, y, h));
    }
  }
}

// The text canvas: rows of units, six bytes each (room for one escape); writes outside are dropped.
class Canvas {
 public:
  Canvas(int64_t rows, int64_t units)
      : rows_(rows), units_(units), bytes_(static_cast<size_t>(rows * units) * kUnitBytes, ' ') {}

  int64_t rows() const { return rows_; }
  int64_t units() const { return units_; }
  uint8_t* Unit(int64_t row, int64_t unit) {
    if (row < 0 || row >= rows_ || unit < 0 || unit >= units_) return nullptr;
    return bytes_.data() + static_cast<size_t>(row * units_ + unit) * kUnitBytes;
  }
  // A frame character takes two units, each filled with one of its bytes.
  void DrawFrame(int64_t row, int64_t unit, FrameChar c) {
    if (uint8_t* u = Unit(row, unit)) std::fill_n(u, kUnitBytes, c.lead);
    if (uint8_t* u = Unit(row, unit + 1)) std::fill_n(u, kUnitBytes, c.trail);
  }
  void PutEscape(int64_t row, int64_t unit, uint8_t first, uint8_t second, uint16_t index) {
    if (uint8_t* u = Unit(row, unit)) {
      const uint8_t escape[kUnitBytes] = {
          kEscapeMark, first, second, static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8),
          kEscapeMark};
      std::copy_n(escape, kUnitBytes, u);
    }
  }

  // One canvas row as text, ending with CR LF.
  std::string RowText(int64_t row) {
    std::string text;
    for (int64_t u = 0; u < units_;) {
      const uint8_t* unit = Unit(row, u);
      if (unit[0] == kEscapeMark) {
        text.append(reinterpret_cast<const char*>(unit), kUnitBytes);
        u += unit[1] != 0 ? 2 : 1;
      } else if (unit[0] < kEscapeMark) {
        text.push_back(static_cast<char>(unit[0]));
        u += 1;
      } else {
        text.push_back(static_cast<char>(unit[0]));
        if (const uint8_t* next = Unit(row, u + 1)) text.push_back(static_cast<char>(next[0]));
        u += 2;
      }
    }
    text += "\r\n";
    return text;
  }

 private:
  int64_t rows_;
  int64_t units_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

TableTextInput CollectTableText(const CTable& table, const COCREditor& editor, size_t& readingPos) {
  TableTextInput input;
  const kvx::TableGrid* grid = table.grid();
  if (!grid || grid->rows <= 0) return input;
  input.columns = grid->columns;
  input.rows = grid->rows;
  const TextBytes text = editor.text();
  int columnIndex = 0;
  for (int32_t row = 0; row < grid->rows; ++row) {
    for (const kvx::TableCell& cell : CTable::RowCells(*grid, row)) {
      if (cell.textFlag != 1) continue;
      const auto* column = dynamic_cast<const CColumn*>(table.GetAt(columnIndex++));
      if (!column) continue;
      const kvx::TableCell& last = CTable::RunEnd(*grid, row, cell);
      TableTextCell out;
      out.width = cell.right - cell.left + 1;
      out.height = last.bottom - cell.top + 1;
      out.firstColumn = cell.firstColumn;
      out.firstRow = cell.firstRow;
      out.lastColumn = cell.lastColumn;
      out.lastRow = last.lastRow;
      out.lineCount = column->regionValue();
      const size_t start = std::min(readingPos, text.size());
      size_t bytes = 0;
      out.text = GetLinesText(text.subspan(start), 0, out.lineCount, bytes);
      // Each of the cell's lines gets a position, a line the text lacks 0 and 0.
      size_t pos = start;
      for (int32_t k = 0; k < out.lineCount; ++k) {
        const size_t end = pos + OffsetAfterLines(text.subspan(pos), 1);
        input.linePositions.push_back(PositionOfLine(editor, text, pos, end));
        pos = end;
      }
      readingPos = start + bytes;
      input.cells.push_back(std::move(out));
    }
  }
  // Row lines: the average of the cells' edges less (above) or plus (below the last row) half the rule.
  int64_t previous = table.top;
  for (int32_t r = 0; r <= grid->rows; ++r) {
    const bool bottomLine = r == grid->rows;
    int64_t sum = 0, count = 0;
    for (const kvx::TableCell& cell : CTable::RowCells(*grid, bottomLine ? r - 1 : r)) {
      sum += bottomLine ? int64_t{cell.bottom} + (cell.bottomRuleWidth + int64_t{1}) / 2
                        : int64_t{cell.top} - (cell.topRuleWidth + int64_t{1}) / 2;
      ++count;
    }
    // A row without cells has no edges to average: its line stays where the line before it is.
    const int64_t position = count ? sum / count + table.top : previous;
    input.rowLines.push_back(static_cast<int32_t>(position));
    previous = position;
  }
  return input;
}

namespace {

// The number of lines of all cells, or nothing when a cell or the grid is out of bounds.
std::optional<size_t> CheckedLineCount(std::span<const TableTextCell> cells, int32_t columns, int32_t rows,
                                       std::span<const int32_t> rowLines) {
  size_t totalLines = 0;
  for (const TableTextCell& cell : cells) {
    if (cell.lineCount < 0) return std::nullopt;
    if (cell.firstColumn < 0 || cell.firstColumn > cell.lastColumn || cell.lastColumn > columns ||
        cell.firstRow < 0 || cell.firstRow > cell.lastRow || cell.lastRow > rows) {
      return std::nullopt;
    }
    totalLines += static_cast<size_t>(cell.lineCount);
  }
  if (columns < 1 || rows < 1 || columns > kMaxGridLines || rows > kMaxGridLines ||
      rowLines.size() < static_cast<size_t>(rows) + 1 || totalLines > kMaxTableLines) {
    return std::nullopt;
  }
  return totalLines;
}

// The cells' lines, numbered through all cells, with their positions on the page.
struct TableLines {
  std::vector<std::vector<std::string_view>> ofCell;
  std::vector<size_t> firstOfCell;
  std::vector<LinePosition> positions;
};

TableLines SplitTableLines(std::span<const TableTextCell> cells, std::span<const LinePosition> linePositions,
                           size_t totalLines) {
  TableLines lines;
  lines.positions.resize(totalLines);
  for (size_t i = 0; i < totalLines && i < linePositions.size(); ++i) lines.positions[i] = linePositions[i];
  size_t lineBase = 0;
  for (const TableTextCell& cell : cells) {
    lines.ofCell.push_back(SplitLines(cell.text, cell.lineCount));
    lines.firstOfCell.push_back(lineBase);
    lineBase += static_cast<size_t>(cell.lineCount);
  }
  return lines;
}

// 1-2. The unit where each column rule stands: each cell as wide as its longest line (CR included), at
// least 2, even.
std::vector<int64_t> ColumnUnits(std::span<const TableTextCell> cells, int32_t columns,
                                 const TableLines& lines) {
  std::vector<int64_t> x(static_cast<size_t>(columns) + 1);
  for (int32_t i = 0; i <= columns; ++i) x[i] = 4 * int64_t{i};
  for (int32_t i = 0; i < columns; ++i) {
    if (i > 0 && x[i] < x[i - 1] + 4) x[i] = x[i - 1] + 4;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].firstColumn != i) continue;
      int64_t width = 2;
      for (std::string_view line : lines.ofCell[c])
        width = std::max<int64_t>(width, static_cast<int64_t>(line.size()));
      width += width & 1;
      int64_t& last = x[cells[c].lastColumn];
      last = std::max(last, x[i] + 2 + width);
    }
  }
  return x;
}

// 3. Line slots shared by all cells, column by column.
void PlaceCellLines(std::span<const TableTextCell> cells, int32_t columns, const TableLines& lines,
                    SlotList& slots) {
  for (int32_t i = 0; i < columns; ++i) {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].firstColumn != i || cells[c].lineCount == 0) continue;
      const std::span<const LinePosition> cellLines(lines.positions.data() + lines.firstOfCell[c],
                                                    cells[c].lineCount);
      if (slots.empty()) {
        slots.Start(cellLines, lines.firstOfCell[c]);
      } else {
        PlaceLines(slots, cellLines, lines.firstOfCell[c]);
      }
    }
  }
}

// 4-5. The text row of each row rule: row rules take slots of their own among the lines, and a grid row
// without lines still gets one text row between its rules.
std::vector<int64_t> RowRuleSlots(std::span<const int32_t> rowLines, int32_t rows, SlotList& slots) {
  std::vector<int64_t> y(static_cast<size_t>(rows) + 1);
  size_t cursor = 0;
  for (int32_t r = 0; r <= rows; ++r) {
    while (cursor < slots.size() && slots[cursor].top < rowLines[r]) ++cursor;
    y[r] = static_cast<int64_t>(slots.Insert(cursor, rowLines[r], 0));
    cursor += 1;
  }
  for (int32_t r = 1; r <= rows; ++r) {
    if (y[r] - y[r - 1] < 2) {
      slots.ShiftLines(y[r]);
      for (int32_t s = r; s <= rows; ++s) ++y[s];
    }
  }
  return y;
}

// 7. The arms of the junction at each grid point, from each cell's edges.
class Junctions {
 public:
  Junctions(std::span<const TableTextCell> cells, int32_t columns, int32_t rows)
      : stride_(static_cast<size_t>(columns) + 1), arms_(stride_ * (static_cast<size_t>(rows) + 1), 0) {
    for (const TableTextCell& cell : cells) {
      for (int32_t c = cell.firstColumn + 1; c < cell.lastColumn; ++c) {
        At(c, cell.firstRow) |= kArmLeft | kArmRight;
        At(c, cell.lastRow) |= kArmLeft | kArmRight;
      }
      for (int32_t r = cell.firstRow + 1; r < cell.lastRow; ++r) {
        At(cell.firstColumn, r) |= kArmUp | kArmDown;
        At(cell.lastColumn, r) |= kArmUp | kArmDown;
      }
      At(cell.firstColumn, cell.firstRow) |= kArmRight | kArmDown;
      At(cell.lastColumn, cell.firstRow) |= kArmLeft | kArmDown;
      At(cell.firstColumn, cell.lastRow) |= kArmRight | kArmUp;
      At(cell.lastColumn, cell.lastRow) |= kArmLeft | kArmUp;
    }
  }
  uint8_t Arms(int32_t c, int32_t r) const { return arms_[static_cast<size_t>(r) * stride_ + c]; }

 private:
  uint8_t& At(int32_t c, int32_t r) { return arms_[static_cast<size_t>(r) * stride_ + c]; }
  size_t stride_;
  std::vector<uint8_t> arms_;
};

// 8-9. Junction characters, then the rules running right and down from them.
void DrawRules(Canvas& canvas, const Junctions& junctions, const std::vector<int64_t>& x,
               const std::vector<int64_t>& y, int32_t columns, int32_t rows, const FrameSet& frames) {
  for (int32_t r = 0; r <= rows; ++r) {
    for (int32_t c = 0; c <= columns; ++c) {
      const uint8_t arms = junctions.Arms(c, r);
      if (frames.Has(arms)) canvas.DrawFrame(y[r], x[c], frames.byArms[arms]);
    }
  }
  for (int32_t r = 0; r <= rows; ++r) {
    for (int32_t c = 0; c <= columns; ++c) {
      const uint8_t arms = junctions.Arms(c, r);
      if ((arms & kArmRight) && c < columns) {
        for (int64_t u = x[c] + 2; u < x[c + 1]; u += 2)
          canvas.DrawFrame(y[r], u, frames.byArms[kArmLeft | kArmRight]);
      }
      if ((arms & kArmDown) && r < rows) {
        for (int64_t row = y[r] + 1; row < y[r + 1]; ++row)
          canvas.DrawFrame(row, x[c], frames.byArms[kArmUp | kArmDown]);
      }
    }
  }
}

// 10. The text: each character an escape numbered by a running 16-bit counter, the counter of the record
// it had. A byte above 0x80 leads a two-byte character only in a set with lead bytes: a Windows-1252
// letter taken with the byte after it ("¢2") named one record for two characters, and every character
// after it in the table the record of the one before.
void DrawCellText(Canvas& canvas, std::span<const TableTextCell> cells, const TableLines& lines,
                  const SlotList& slots, const std::vector<int64_t>& x, bool leadBytes) {
  uint16_t counter = 0;
  for (size_t c = 0; c < cells.size(); ++c) {
    for (size_t k = 0; k < lines.ofCell[c].size(); ++k) {
      const std::string_view line = lines.ofCell[c][k];
      const int64_t row = slots.SlotOf(lines.firstOfCell[c] + k);
      int64_t unit = x[cells[c].firstColumn] + 2;
      for (size_t i = 0; i < line.size() && line[i] != '\r';) {
        const auto byte = static_cast<uint8_t>(line[i]);
        if (byte == ' ') {
          ++unit;
          ++i;
        } else if (leadBytes && byte > kEscapeMark && i + 1 < line.size() && line[i + 1] != '\r') {
          canvas.PutEscape(row, unit, byte, static_cast<uint8_t>(line[i + 1]), counter++);
          unit += 2;
          i += 2;
        } else {
          canvas.PutEscape(row, unit, 0, byte, counter++);
          unit += 1;
          i += 1;
        }
      }
    }
  }
}

// 11. The canvas rows 0 ... lastRow as text, whole rows only, then a NUL; returns the rows written.
int WriteCanvasRows(Canvas& canvas, int64_t lastRow, std::span<uint8_t> out, size_t* length) {
  if (out.empty()) return 0;
  size_t written = 0;
  int rowsWritten = 0;
  for (int64_t row = 0; row <= lastRow && row < canvas.rows(); ++row) {
    const std::string text = canvas.RowText(row);
    if (written + text.size() + 1 > out.size()) break;
    std::copy(text.begin(), text.end(), out.begin() + static_cast<ptrdiff_t>(written));
    written += text.size();
    ++rowsWritten;
  }
  out[written] = 0;
  if (length) *length = written;
  return rowsWritten;
}

}  // namespace

int TableToText(std::span<const TableTextCell> cells, int32_t columns, int32_t rows,
                std::span<const LinePosition> linePositions, std::span<const int32_t> rowLines,
                std::span<uint8_t> out, char outputCode, size_t* length) {
  if (length) *length = 0;
  const std::optional<size_t> totalLines = CheckedLineCount(cells, columns, rows, rowLines);
  if (!totalLines) return kTableTextRefused;
  const TableLines lines = SplitTableLines(cells, linePositions, *totalLines);
  const std::vector<int64_t> x = ColumnUnits(cells, columns, lines);
  SlotList slots(*totalLines);
  PlaceCellLines(cells, columns, lines, slots);
  const std::vector<int64_t> y = RowRuleSlots(rowLines, rows, slots);

  // 6. The canvas; rows that could never fit in `out` are not made.
  const int64_t units = x[columns] + 2;
  const int64_t rowsThatFit = static_cast<int64_t>(out.size() / static_cast<size_t>(units + 2)) + 1;
  Canvas canvas(std::min(y[rows] + 10, rowsThatFit), units);
  DrawRules(canvas, Junctions(cells, columns, rows), x, y, columns, rows, GetFrameSet(outputCode));
  DrawCellText(canvas, cells, lines, slots, x, HasLeadBytes(outputCode));
  return WriteCanvasRows(canvas, y[rows], out, length);
}

}  // namespace kvsdk
