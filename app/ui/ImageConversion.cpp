/*
 * Copies a rectangle of an imaging::Image into a new 32-bit RGB QImage, pixel by pixel. Rows of 24
 * and 32 bits are read as blue, green, red bytes, and lower depths through the image's palette.
 */
#include "ImageConversion.h"

#include <array>

namespace vtlocr {

QImage ToQImage(const imaging::Image& image, QRect source) {
  // Clipping here lets callers pass any rectangle; an invalid image or empty overlap gives a null
  // QImage.
  source = source.intersected(QRect(0, 0, image.Width(), image.Height()));
  if (!image.IsValid() || source.isEmpty()) return QImage();
  QImage out(source.width(), source.height(), QImage::Format_RGB32);
  if (out.isNull()) return out;
  const int bpp = image.BitsPerPixel();
  // The palette is zero-filled and capped at 256 entries, so an index past the image's palette
  // maps to black.
  std::array<QRgb, 256> palette{};
  for (int i = 0; i < image.PaletteSize() && i < 256; ++i) {
    const imaging::Rgb c = image.GetPaletteColor(i);
    palette[i] = qRgb(c.red, c.green, c.blue);
  }
  for (int row = 0; row < source.height(); ++row) {
    // With height 100 and source top 10, output row 0 reads stored row y = 89.
    const int y = image.Height() - 1 - (source.top() + row);  // the kit's rows count from the bottom
    const uint8_t* in = image.Row(y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(row));
    for (int col = 0; col < source.width(); ++col) {
      const int x = source.left() + col;
      switch (bpp) {
        case 24:
          line[col] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
          break;
        case 32:
          line[col] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
          break;
        case 8:
          line[col] = palette[in[x]];
          break;
        case 4:
          // Two pixels per byte, with even x in the high nibble: x = 5 reads the low nibble of
          // byte 2.
          line[col] = palette[(in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
          break;
        default:
          // Any other depth is read as 1 bit per pixel, with the leftmost pixel in the most
          // significant bit.
          line[col] = palette[(in[x / 8] >> (7 - x % 8)) & 1];
          break;
      }
    }
  }
  return out;
}

}  // namespace vtlocr
