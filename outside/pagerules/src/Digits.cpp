// The rules that tell a digit by its ink.
#include "pagerules/Digits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pagerules {

namespace {

// The box of each hole of the ink of `bounds`, in the picture's coordinates: each 4-connected region of
// blank pixels of `bounds` that does not reach its edge.
std::vector<Box> Holes(const InkPicture& picture, const Box& bounds) {
  const int width = bounds.Width(), height = bounds.Height();
  // 0 unvisited blank, 1 ink or visited.
  std::vector<uint8_t> seen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const auto index = [width](int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (picture.At(bounds.left + x, bounds.top + y)) seen[index(x, y)] = 1;
  std::vector<Box> holes;
  std::vector<std::pair<int, int>> stack;
  for (int y0 = 0; y0 < height; ++y0) {
    for (int x0 = 0; x0 < width; ++x0) {
      if (seen[index(x0, y0)] != 0) continue;
      bool reachesEdge = false;
      int top = y0, bottom = y0, left = x0, right = x0;
      seen[index(x0, y0)] = 1;
      stack.assign(1, {x0, y0});
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) reachesEdge = true;
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
          if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[index(nx, ny)] != 0) continue;
          seen[index(nx, ny)] = 1;
          stack.emplace_back(nx, ny);
        }
      }
      if (!reachesEdge)
        holes.push_back({bounds.left + left, bounds.top + top, bounds.left + right, bounds.top + bottom});
    }
  }
  return holes;
}

// The holes of the ink of `area` at least kLeastHolePercentOfHeight of its height, and the ink's bounds;
// nothing where the ink is wider than tall.
std::vector<Box> DigitHoles(const InkPicture& picture, const Box& area, Box& bounds) {
  bounds = InkBounds(picture, area);
  if (bounds.Empty() || bounds.Width() > bounds.Height()) return {};
  std::vector<Box> holes;
  for (const Box& hole : Holes(picture, bounds)) {
    if (int64_t{hole.Height()} * 100 >= int64_t{bounds.Height()} * kLeastHolePercentOfHeight)
      holes.push_back(hole);
  }
  return holes;
}

}  // namespace

bool IsSlashedZero(const InkPicture& picture, const Box& area) {
  Box bounds;
  const std::vector<Box> holes = DigitHoles(picture, area, bounds);
  if (holes.size() != 2) return false;
  const Box& a = holes[0];
  const Box& b = holes[1];
  const int sharedRows = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
  if (sharedRows >= 1) return true;
  // Slivers either side of a steep slash that a scan thickened: each hole much taller than wide.
  const auto sliver = [](const Box& hole) {
    return int64_t{hole.Height()} * 100 >= int64_t{hole.Width()} * kSliverHolePercentOfWidth;
  };
  return sliver(a) && sliver(b);
}

bool IsZeroRing(const InkPicture& picture, const Box& area) {
  Box bounds;
  const std::vector<Box> holes = DigitHoles(picture, area, bounds);
  return holes.size() == 1 &&
         int64_t{holes[0].Height()} * 100 >= int64_t{bounds.Height()} * kZeroHoleLeastPercentOfHeight;
}

}  // namespace pagerules
