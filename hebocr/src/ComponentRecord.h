// The record of one connected component of ink, indexed by its label in the page's component table.
#pragma once

#include <cstdint>

namespace textmill {

struct ComponentRecord {
  int32_t x1 = 0;          // smallest column
  int32_t y1 = 0;          // smallest row
  int32_t x2 = 0;          // largest column
  int32_t y2 = 0;          // largest row
  int32_t pixelCount = 0;  // pixels labelled with this record's label
  int32_t height = 0;      // y2 - y1, set by the size filter
  int32_t width = 0;       // x2 - x1, set by the size filter
  int32_t alias = 0;       // label this record was merged into; its own while a root; 0 once dropped
};

// Records in a page's component table; labels run from 0 (no component) to kComponentCapacity - 1.
inline constexpr uint32_t kComponentCapacity = 100000;

}  // namespace textmill
