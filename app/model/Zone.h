// Zone: a rectangle the user drew on the page (or a layout command added), in page pixels with columns
// from the left and rows from the BOTTOM row, so top >= bottom and left <= right. Zones keep the
// coordinates they were drawn with, also where they reach past the page; every pixel access clips.
#pragma once

#include <cstdint>

namespace vtlocr {

struct Zone {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Zone&, const Zone&) = default;

  // The point lies strictly inside (borders excluded): the rule of Crop, Cut, Copy and the context menu.
  bool StrictlyHolds(int x, int y) const { return left < x && x < right && bottom < y && y < top; }
  // The point lies inside or on the border: the rule of Clear Selection.
  bool Holds(int x, int y) const { return left <= x && x <= right && bottom <= y && y <= top; }
};

}  // namespace vtlocr
