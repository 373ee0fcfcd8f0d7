// Draws a printed page of text for the benchmark scripts: the lines of a UTF-8 text file on an A4 page at
// 300 dpi in 8-bit grey, in face <face> of a font file (a collection holds several) at <points> pt, an inch
// in from the top and left edges and 1.5 lines apart, with the soft edges of print: the page is drawn at
// four times the resolution and each pixel is the mean of the 16 it stands for. Saved as PNG.
//   draw_text_page <font file> <face> <points> <lines.txt> <page.png>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace {

constexpr int kDpi = 300;
constexpr int kWidth = 2480, kHeight = 3508;  // A4 at 300 dpi
constexpr int kScale = 4;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: draw_text_page <font file> <face> <points> <lines.txt> <page.png>\n");
    return 2;
  }
  const std::string font = argv[1];
  const int face = std::atoi(argv[2]);
  const double points = std::atof(argv[3]);
  std::ifstream text(argv[4]);
  if (!text || points <= 0) {
    std::fprintf(stderr, "draw_text_page: cannot read %s (or the size %s is not a size)\n", argv[4], argv[3]);
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);

  const int em = static_cast<int>(points * kDpi * kScale / 72 + 0.5);
  imaging::Image big;
  if (!big.Create(kWidth * kScale, kHeight * kScale, 8)) {
    std::fprintf(stderr, "draw_text_page: no memory for the page\n");
    return 1;
  }
  big.Clear(255);
  const int margin = kDpi * kScale;  // an inch
  for (size_t n = 0; n < lines.size(); ++n) {
    // The kit's rows count from the bottom.
    const int top = big.Height() - 1 - margin - static_cast<int>(n) * em * 3 / 2;
    if (!big.DrawTextWithFont(margin, top, lines[n], em, font, face, false, imaging::MakeRgb(0, 0, 0))) {
      std::fprintf(stderr, "draw_text_page: cannot draw with %s (face %d)\n", font.c_str(), face);
      return 1;
    }
  }

  imaging::Image page;
  if (!page.Create(kWidth, kHeight, 8)) return 1;
  page.SetXDpi(kDpi);
  page.SetYDpi(kDpi);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* out = page.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      int sum = 0;
      for (int dy = 0; dy < kScale; ++dy) {
        const uint8_t* in = big.Row(y * kScale + dy) + x * kScale;
        for (int dx = 0; dx < kScale; ++dx) sum += in[dx];
      }
      out[x] = static_cast<uint8_t>(sum / (kScale * kScale));
    }
  }
  if (!page.Save(argv[5], imaging::ImageFormat::Png)) {
    std::fprintf(stderr, "draw_text_page: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
