// The scripted formstrip.
#include "ScriptedFormstrip.h"

#include <cstring>

namespace kvsdk::testing {
namespace {
// Analyze and Free are static callbacks with no context argument, so they reach the script through
// this pointer; it is set only while a ScriptedFormstrip exists.
ScriptedFormstrip* g_script = nullptr;
}

ScriptedFormstrip::ScriptedFormstrip() {
  g_script = this;
  SetFormstripFunctions(FormstripFunctions{&Analyze, &Free});
}

ScriptedFormstrip::~ScriptedFormstrip() {
  // Installing empty functions before the pointer is cleared leaves no callback that could read a
  // null g_script.
  SetFormstripFunctions(FormstripFunctions{});
  g_script = nullptr;
}

void ScriptedFormstrip::WillReturn(int32_t columns, std::vector<std::vector<kvx::TableCell>> rows) {
  succeed_ = true;
  columns_ = columns;
  rows_ = std::move(rows);
}

int ScriptedFormstrip::Analyze(uint8_t* bits, int width, int height, int reserved, kvx::TableGrid** grid) {
  ScriptedFormstrip& s = *g_script;
  // Same packing as the page rows, one bit per pixel padded to bytes: width 17 and height 3 give 3
  // × 3 = 9 bytes.
  const size_t bytes = (static_cast<size_t>(width) + 7) / 8 * static_cast<size_t>(height);
  s.analyzeCalls.push_back(AnalyzeCall{std::vector<uint8_t>(bits, bits + bytes), width, height, reserved});
  // A failing script still records the call but leaves the pixels as they were and makes no grid.
  if (!s.succeed_) return 0;
  std::vector<int32_t> counts;
  for (const auto& row : s.rows_) counts.push_back(static_cast<int32_t>(row.size()));
  kvx::TableGrid* made = CTable::NewGrid(s.columns_, counts);
  for (size_t r = 0; r < s.rows_.size(); ++r) {
    std::memcpy(made->rowCells[r], s.rows_[r].data(), s.rows_[r].size() * sizeof(kvx::TableCell));
  }
  // Clearing the caller's buffer is what makes the table's rectangle turn white on the page in the
  // tests.
  std::memset(bits, 0, bytes);
  ++s.liveGrids;
  *grid = made;
  return 1;
}

void ScriptedFormstrip::Free(kvx::TableGrid** grid) {
  ScriptedFormstrip& s = *g_script;
  s.freedGrids.push_back(*grid);
  // Counting down on each free lets a test check that every grid handed out came back.
  --s.liveGrids;
  CTable::FreeGrid(*grid);
  *grid = nullptr;
}

kvx::TableCell Cell(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, CRect edges,
                    int32_t textFlag, int32_t bottomRule) {
  kvx::TableCell cell{};
  cell.firstColumn = firstColumn;
  cell.firstRow = firstRow;
  cell.lastColumn = lastColumn;
  cell.lastRow = lastRow;
  cell.left = edges.left;
  cell.top = edges.top;
  cell.right = edges.right;
  cell.bottom = edges.bottom;
  // Left, top and right are always ruled; only the bottom rule varies, and the cells with 0 there
  // are the ones the tests treat as continuing into the next row.
  cell.leftRule = cell.topRule = cell.rightRule = 1;
  cell.bottomRule = bottomRule;
  cell.topRuleWidth = cell.bottomRuleWidth = 1;
  cell.textFlag = textFlag;
  return cell;
}

}  // namespace kvsdk::testing
