// 1-bit pages drawn from boxes of ink for the block and table rule tests, at 300 dpi or scaled up.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Drawn.h"
#include "GeneratedPages.h"
#include "PageCases.h"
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

// A page drawn at `dpiAcross` x `dpiDown` (a fax is drawn at half its resolution down) as the rules take
// it: brought to 300 dpi both ways and cut at half grey into a 1-bit page (at grey `level`: above half
// grey the strokes thicken as a blurred scan's). Null when it could not be.
inline leptpix::PixPtr PixAt300Dpi(imaging::Image image, int dpiAcross, int dpiDown, int level = 128) {
  constexpr int kDpi = 300;
  if (!image.GrayScale() ||
      !image.Resample(image.Width() * kDpi / dpiAcross, image.Height() * kDpi / dpiDown))
    return nullptr;
  return leptpix::BinaryPixOf(image, level);
}

// A page generated from its options with the boxes of its printed lines on its copy at 300 dpi
// (PixAt300Dpi), in the page's order. A page that could not be generated fails the test; `pix` is null when
// the page could not be made or brought there.
struct PageAt300Dpi {
  pagegen::GeneratedPage page;
  leptpix::PixPtr pix;
  std::vector<Box> lines;
};

inline PageAt300Dpi GeneratedAt300Dpi(const pagegen::PageOptions& options) {
  constexpr int kDpi = 300;
  PageAt300Dpi at;
  at.page = pagegen::GeneratePage(options);
  EXPECT_TRUE(at.page.ok()) << at.page.error;
  if (!at.page.ok()) return at;
  const int dpiAcross = options.dpi, dpiDown = options.fax ? options.dpi / 2 : options.dpi;
  at.pix = PixAt300Dpi(at.page.image, dpiAcross, dpiDown);
  if (!at.pix) return at;
  for (const pagegen::TruthLine& line : at.page.lines) {
    at.lines.push_back({line.box.left * kDpi / dpiAcross, line.box.top * kDpi / dpiDown,
                        line.box.right * kDpi / dpiAcross - 1, line.box.bottom * kDpi / dpiDown - 1});
  }
  return at;
}

// A picture drawn at `dpi` across (and half of it down for a `fax`) as the line and cell rules see it: the
// ink of its copy at 300 dpi (PixAt300Dpi).
inline InkPicture InkAt300Dpi(const imaging::Image& image, int dpi, bool fax, int level = 128) {
  const leptpix::PixPtr pix = PixAt300Dpi(image, dpi, fax ? dpi / 2 : dpi, level);
  EXPECT_TRUE(pix);
  if (!pix) return {};
  const int width = static_cast<int>(pixGetWidth(pix.get())),
            height = static_cast<int>(pixGetHeight(pix.get()));
  InkPicture ink(width, height);
  for (int y = 0; y < height; ++y) {
    const l_uint32* row = pixGetData(pix.get()) + static_cast<size_t>(y) * pixGetWpl(pix.get());
    for (int x = 0; x < width; ++x)
      if (GET_DATA_BIT(row, x)) ink.Set(x, y);
  }
  return ink;
}

// A page 3 inches square of three paragraphs of the vertical print of `print` (its columnSpacing set).
inline pagegen::PageOptions SmallVerticalPage(const pagegen::PageCase& print) {
  pagegen::PageOptions options = pagegen::OptionsOf(print);
  options.paragraphs = 3;
  options.widthInches = 3;
  options.heightInches = 3;
  return options;
}

// A small page (`widthInches` by `heightInches`) holding the one line `text` in the print of `print`.
inline pagegen::PageOptions OneLinePage(const pagegen::PageCase& print, const std::string& text,
                                        double widthInches, double heightInches) {
  pagegen::PageOptions options = pagegen::OptionsOf(print);
  options.paragraphs = 1;
  options.paragraphLines = {text};
  options.widthInches = widthInches;
  options.heightInches = heightInches;
  return options;
}

// `ink` with each inked pixel grown a pixel right, down and both: print a scan's blur thickened.
inline InkPicture Thickened(const InkPicture& ink) {
  InkPicture grown(ink.Width(), ink.Height());
  for (int y = 0; y < ink.Height(); ++y)
    for (int x = 0; x < ink.Width(); ++x)
      if (ink.At(x, y) || ink.At(x - 1, y) || ink.At(x, y - 1) || ink.At(x - 1, y - 1)) grown.Set(x, y);
  return grown;
}

}  // namespace pagerules::test
