// Pictures of boxes of ink for the rule tests: a line of writing drawn as a row of square characters.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "pagerules/InkPicture.h"

namespace pagerules {

// Boxes print as their edges in failure messages.
inline void PrintTo(const Box& box, std::ostream* out) {
  *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
}

}  // namespace pagerules

namespace pagerules::test {

// A blank picture of `width` x `height` with `boxes` inked.
inline InkPicture Drawn(int width, int height, const std::vector<Box>& boxes) {
  InkPicture picture(width, height);
  for (const Box& box : boxes) picture.Fill(box);
  return picture;
}

// `count` square characters `size` pixels high, `gap` apart, from (`left`, `top`): one line of CJK print.
inline std::vector<Box> LineOfCharacters(int left, int top, int count, int size, int gap) {
  std::vector<Box> characters;
  for (int i = 0; i < count; ++i) {
    const int x = left + i * (size + gap);
    characters.push_back({x, top, x + size - 1, top + size - 1});
  }
  return characters;
}

// A ring `size` across with its top left corner at (x, y), strokes 2 thick: a full stop.
inline std::vector<Box> Ring(int x, int y, int size) {
  return {{x, y, x + size - 1, y + 1},
          {x, y + size - 2, x + size - 1, y + size - 1},
          {x, y, x + 1, y + size - 1},
          {x + size - 2, y, x + size - 1, y + size - 1}};
}

// The boxes of `a`, `b` and any more lists of boxes, one list after the other.
inline std::vector<Box> Joined(std::vector<Box> a, const std::vector<Box>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
template <typename... More>
std::vector<Box> Joined(std::vector<Box> a, const std::vector<Box>& b, const More&... more) {
  return Joined(Joined(std::move(a), b), more...);
}

}  // namespace pagerules::test
