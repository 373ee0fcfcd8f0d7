// The box of a column, a text line, a glyph or an area that the engine examines: inclusive corners plus
// the height and width (one less than the pixel counts). Callers sometimes build boxes whose height and
// width do not agree with their corners; every user reads exactly the fields it names.
#pragma once

#include <cstdint>

namespace textmill {

struct LayoutBox {
  int32_t x1 = 0;      // left column
  int32_t y1 = 0;      // top row
  int32_t x2 = 0;      // right column
  int32_t y2 = 0;      // bottom row
  int32_t height = 0;  // normally y2 - y1
  int32_t width = 0;   // normally x2 - x1
};

// A box whose height and width follow from its corners.
constexpr LayoutBox BoxFromCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return LayoutBox{x1, y1, x2, y2, y2 - y1, x2 - x1};
}

}  // namespace textmill
