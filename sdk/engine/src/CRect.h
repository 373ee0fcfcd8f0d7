// CRect: a rectangle of page pixels {left, top, right, bottom}, top counted from the top row, with the
// rectangle tests the layout code uses. Which edges count as inside is said at each test.
#pragma once

#include <cstdint>

namespace kvsdk {

struct CPoint {
  int32_t x;
  int32_t y;
};

struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // left <= x <= right and top <= y <= bottom.
  bool ContainsPoint(CPoint p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
  // `r` lies inside, edges included.
  bool ContainsRect(const CRect& r) const {
    return left <= r.left && r.right <= right && top <= r.top && r.bottom <= bottom;
  }
  // Strict overlap: the rectangles share more than an edge line.
  bool Intersects(const CRect& r) const {
    return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
  }
  friend bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace kvsdk
