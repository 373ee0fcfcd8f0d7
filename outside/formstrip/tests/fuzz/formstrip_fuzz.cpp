// Arbitrary pixels as a table: the first two bytes give its width and height (1 to 256), the rest its
// rows. Every grid found must be consistent and free cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kvexchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = data[0] + 1, height = data[1] + 1;
  std::vector<uint8_t> bits(static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height));
  for (size_t i = 0; i < bits.size() && i + 2 < size; ++i) bits[i] = data[i + 2];
  kvx::TableGrid* grid = nullptr;
  if (kvx::FormstripAnalyzeTable(bits.data(), width, height, 0, &grid) != 0) {
    if (grid == nullptr || grid->rows < 1 || grid->columns < 1) std::abort();
    for (int32_t r = 0; r < grid->rows; ++r)
      for (int32_t c = 0; c < grid->cellsPerRow[r]; ++c) {
        const kvx::TableCell& cell = grid->rowCells[r][c];
        if (cell.firstColumn < 0 || cell.lastColumn > grid->columns || cell.firstColumn >= cell.lastColumn)
          std::abort();
      }
    kvx::FormstripFreeGrid(&grid);
  } else if (grid != nullptr) {
    std::abort();
  }
  return 0;
}
