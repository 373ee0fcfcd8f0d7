// 1-bit pages drawn from boxes of ink for the block and table rule tests, at 300 dpi or scaled up.
#pragma once

#include <ostream>
#include <vector>

#include "GeneratedPages.h"
#include "leptpix/LeptonicaPix.h"
#include "pagerules/Blocks.h"

namespace pagerules {

// Blocks print as their edges and kind in failure messages.
inline void PrintTo(const Block& block, std::ostream* out) {
  *out << "{" << block.box.left << ", " << block.box.top << ", " << block.box.right << ", "
       << block.box.bottom << " kind " << static_cast<int>(block.kind) << "}";
}

}  // namespace pagerules

namespace pagerules::test {

// The boxes of `parts`, one after the other.
inline std::vector<Box> Together(const std::vector<std::vector<Box>>& parts) {
  std::vector<Box> all;
  for (const std::vector<Box>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// `box` of a page drawn at 300 dpi as it lies on the same page drawn `scale` times as finely.
inline Box Scaled(const Box& box, int scale) {
  return {box.left * scale, box.top * scale, box.right * scale + scale - 1, box.bottom * scale + scale - 1};
}

inline std::vector<Block> Scaled(std::vector<Block> blocks, int scale) {
  for (Block& block : blocks) block.box = Scaled(block.box, scale);
  return blocks;
}

// A blank 1-bit page of `width` x `height` pixels with `ink` inked, all scaled by `scale`.
inline leptpix::PixPtr DrawnPage(int width, int height, const std::vector<Box>& ink, int scale = 1) {
  leptpix::PixPtr page(pixCreate(width * scale, height * scale, 1));
  for (const Box& box : ink) {
    const Box drawn = Scaled(box, scale);
    pixRasterop(page.get(), drawn.left, drawn.top, drawn.Width(), drawn.Height(), PIX_SET, nullptr, 0, 0);
  }
  return page;
}

// A generated page as the block rules take it: brought to 300 dpi both ways from `dpiAcross` x `dpiDown`
// (a fax is drawn at half its resolution down) and cut at half grey, with the boxes of its printed lines on
// that copy, in the page's order. `pix` is null when the page could not be brought there.
struct PageAt300Dpi {
  leptpix::PixPtr pix;
  std::vector<Box> lines;
};

inline PageAt300Dpi At300Dpi(const pagegen::GeneratedPage& page, int dpiAcross, int dpiDown) {
  constexpr int kDpi = 300;
  PageAt300Dpi at;
  imaging::Image image = page.image;
  if (!image.GrayScale() ||
      !image.Resample(image.Width() * kDpi / dpiAcross, image.Height() * kDpi / dpiDown))
    return at;
  at.pix = leptpix::BinaryPixOf(image, 128);
  for (const pagegen::TruthLine& line : page.lines) {
    at.lines.push_back({line.box.left * kDpi / dpiAcross, line.box.top * kDpi / dpiDown,
                        line.box.right * kDpi / dpiAcross - 1, line.box.bottom * kDpi / dpiDown - 1});
  }
  return at;
}

}  // namespace pagerules::test
