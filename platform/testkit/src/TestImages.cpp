/*
 * Builds the test images through imaging::Image: seeded random pixels, a colour gradient, a
 * coordinate pattern, and white grey pages with black text. The text pages take positions measured
 * from the top and turn them into the kit's rows, which count from the bottom, before calling
 * DrawText or DrawTextWithFont. PageBitsOf reads such a page back into top-first 1-bit rows, so a
 * test can compare it with the bits a recogniser gets.
 */
#include "testkit/TestImages.h"

#include <random>

namespace testkit {

imaging::Image RandomImage(int width, int height, int bpp, uint32_t seed, bool grey) {
  std::mt19937 rng(seed);
  imaging::Image image;
  image.SetXDpi(300);
  image.SetYDpi(200);
  // A failed Create returns the invalid image as it stands.
  if (!image.Create(width, height, bpp)) return image;
  if (!grey) {
    // The palette takes its values from the generator before the pixels do, so one seed always
    // gives the same palette and pixels; with grey set, the palette is left as Create made it.
    for (int i = 0; i < image.PaletteSize(); ++i)
      image.SetPaletteColor(i, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                            static_cast<uint8_t>(rng()));
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    // Every byte of the stride is filled, padding included, each with the low 8 bits of one
    // generator draw.
    for (size_t i = 0; i < image.Stride(); ++i) row[i] = static_cast<uint8_t>(rng());
  }
  return image;
}

imaging::Image GradientImage(int width, int height) {
  imaging::Image image;
  if (!image.Create(width, height, 24)) return image;
  // Red runs 0..254 across and green down; for example, with width 100, x 50 gives red 50 * 255 /
  // 100 = 127, and blue stays below 127.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixelColor(
          x, y,
          imaging::MakeRgb(static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                           static_cast<uint8_t>((x + y) * 127 / (width + height))));
  return image;
}

imaging::Image PatternImage(int w, int h, int bpp, int dpi) {
  imaging::Image image;
  image.Create(w, h, bpp == 24 ? 24 : bpp);
  image.SetXDpi(dpi);
  image.SetYDpi(dpi);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The casts wrap at 256, so at 8 bits x 300 gives grey 44; at 1 bit, even columns are black
      // and odd ones white.
      if (bpp == 24)
        image.SetPixelColor(x, y, imaging::MakeRgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
      else if (bpp == 8)
        image.SetPixelColor(
            x, y,
            imaging::MakeRgb(static_cast<uint8_t>(x), static_cast<uint8_t>(x), static_cast<uint8_t>(x)));
      else
        image.SetPixelColor(x, y, x % 2 ? imaging::MakeRgb(255, 255, 255) : imaging::MakeRgb(0, 0, 0));
    }
  return image;
}

void DrawTextLines(imaging::Image& page, const std::vector<std::string>& lines, int left, int top) {
  // For example, height 3508 and top 100 put the first line at kit row 3408 and the next at 3328,
  // 80 rows further down the page.
  int row = page.Height() - top;
  for (const std::string& line : lines) {
    page.DrawText(left, row, line, 50, false, imaging::MakeRgb(0, 0, 0));
    row -= 80;
  }
}

imaging::Image TextPage(const std::vector<std::string>& lines, int width, int height) {
  imaging::Image page;
  page.Create(width, height, 8);
  page.SetXDpi(300);
  page.SetYDpi(300);
  page.Clear(255);
  DrawTextLines(page, lines, 100, 100);
  return page;
}

imaging::Image FontTextPage(const std::vector<std::string>& lines, int width, int height,
                            const std::string& fontPath, int faceIndex, int pixelHeight, bool vertical) {
  imaging::Image page;
  // pixelHeight is checked first, so a size below 1 also gives an invalid image.
  if (pixelHeight < 1 || !page.Create(width, height, 8)) return page;
  page.SetXDpi(300);
  page.SetYDpi(300);
  page.Clear(255);
  // For example, pixelHeight 40 gives a step of 60 pixels between lines or columns.
  const int lineStep = pixelHeight * 3 / 2;
  for (size_t n = 0; n < lines.size(); ++n) {
    const int offset = static_cast<int>(n) * lineStep;
    // The kit's rows count from the bottom.
    const bool drawn =
        vertical ? page.DrawTextWithFont(width - 100 - pixelHeight - offset, height - 1 - 100, lines[n],
                                         pixelHeight, fontPath, faceIndex, true, imaging::MakeRgb(0, 0, 0))
                 : page.DrawTextWithFont(100, height - 1 - 100 - offset, lines[n], pixelHeight, fontPath,
                                         faceIndex, false, imaging::MakeRgb(0, 0, 0));
    // One line the font cannot draw makes the whole page invalid, not a partly written one.
    if (!drawn) return imaging::Image();
  }
  return page;
}

std::vector<uint8_t> PageBitsOf(const imaging::Image& page) {
  const int width = page.Width(), height = page.Height();
  // For example, width 10 gives 2 bytes a row, the last 6 bits always 0.
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  // A negative height gives an empty result rather than a huge size.
  std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height > 0 ? height : 0));
  // Output row y is read from kit row height - 1 - y, so the top row comes first; x 9 sets bit
  // 0x40 of byte 1.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (imaging::GreyOf(page.GetPixelColor(x, height - 1 - y)) < 128)
        bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  return bits;
}

}  // namespace testkit
