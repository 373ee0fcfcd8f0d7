// Pictures of boxes of ink for the rule tests: a line of writing drawn as a row of square characters.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "imaging/Image.h"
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

// A generated page drawn at `dpi` across (and half of it down for a `fax`) as the rules see it: brought to
// 300 dpi, thresholded at mid-grey, rows top-down.
inline InkPicture InkAt300Dpi(imaging::Image image, int dpi, bool fax) {
  const int down = fax ? dpi / 2 : dpi;
  EXPECT_TRUE(image.GrayScale());
  EXPECT_TRUE(image.Resample(image.Width() * 300 / dpi, image.Height() * 300 / down));
  EXPECT_TRUE(image.Threshold(128));
  EXPECT_TRUE(image.GrayScale());
  InkPicture ink(image.Width(), image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(image.Height() - 1 - y);
    for (int x = 0; x < image.Width(); ++x)
      if (row[x] < 128) ink.Set(x, y);
  }
  return ink;
}

// The boxes of `a` and `b` together.
inline std::vector<Box> Joined(std::vector<Box> a, const std::vector<Box>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace pagerules::test
