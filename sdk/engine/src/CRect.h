// CRect: a rectangle of page pixels {left, top, right, bottom}, top counted from the top row, with the
// rectangle tests the layout code uses. Which edges count as inside is said at each test.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kvsdk {

// Edge codes of hit tests: bits of the edges hit; 255 inside but on no edge; 0 a miss.
enum EdgeBits : int { kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 4, kEdgeLeft = 8, kInside = 255 };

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
  // The edges `p` lies on within tolerance `t` (EdgeBits); 0 when it is near an edge's line but beyond the
  // edge's end plus the tolerance, or near no edge.
  int EdgeCode(CPoint p, int32_t t) const {
    int code = 0;
    if (std::abs(p.y - top) < t) {
      if (p.x < left - t || p.x > right + t) return 0;
      code |= kEdgeTop;
    } else if (std::abs(p.y - bottom) < t) {
      if (p.x < left - t || p.x > right + t) return 0;
      code |= kEdgeBottom;
    }
    if (std::abs(p.x - left) < t) {
      if (p.y < top - t || p.y > bottom + t) return 0;
      code |= kEdgeLeft;
    } else if (std::abs(p.x - right) < t) {
      if (p.y < top - t || p.y > bottom + t) return 0;
      code |= kEdgeRight;
    }
    return code;
  }
  friend bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace kvsdk
