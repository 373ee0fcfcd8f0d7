// A scripted formstrip for the tests: records every call and returns the grid the test sets up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CTable.h"
#include "Formstrip.h"

namespace kvsdk::testing {

struct AnalyzeCall {
  std::vector<uint8_t> bits;  // the pixels as handed over
  int width;
  int height;
  int reserved;
};

class ScriptedFormstrip {
 public:
  // Installs the script as the formstrip of every table; the destructor takes it out again.
  ScriptedFormstrip();
  ~ScriptedFormstrip();

  // The next analysis succeeds with a grid of these rows (the script owns the grid until it is freed)
  // and clears every pixel of the block, as if all of it were ruling lines; without rows it fails.
  void WillReturn(int32_t columns, std::vector<std::vector<kvx::TableCell>> rows);
  void WillFail() { rows_.clear(), succeed_ = false; }

  std::vector<AnalyzeCall> analyzeCalls;
  std::vector<const kvx::TableGrid*> freedGrids;
  // Grids handed out and not freed yet.
  int liveGrids = 0;

 private:
  static int Analyze(uint8_t* bits, int width, int height, int reserved, kvx::TableGrid** grid);
  static void Free(kvx::TableGrid** grid);

  bool succeed_ = false;
  int32_t columns_ = 0;
  std::vector<std::vector<kvx::TableCell>> rows_;
};

// A cell record with the fields the engine reads.
kvx::TableCell Cell(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow, CRect edges,
                    int32_t textFlag, int32_t bottomRule = 1);

}  // namespace kvsdk::testing
