// Conversions between the kit's page and a Leptonica grey image.
#include "leptpix/LeptonicaPix.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace leptpix {

PixPtr GreyPixOf(const imaging::Image& page) {
  if (!page.IsValid()) return nullptr;
  const int width = page.Width();
  const int height = page.Height();
  PixPtr pix(pixCreate(width, height, 8));
  if (!pix) return nullptr;
  pixSetResolution(pix.get(), page.XDpi(), page.YDpi());
  const int bpp = page.BitsPerPixel();
  // Indexed pages go through a grey table of their palette.
  std::array<uint8_t, 256> paletteGrey{};
  for (int i = 0; i < page.PaletteSize() && i < 256; ++i)
    paletteGrey[i] = imaging::GreyOf(page.GetPaletteColor(i));
  const l_int32 wordsPerLine = pixGetWpl(pix.get());
  l_uint32* data = pixGetData(pix.get());
  for (int row = 0; row < height; ++row) {
    // Leptonica's rows run from the top; the kit's rows from the bottom.
    const uint8_t* source = page.Row(height - 1 - row);
    l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    for (int x = 0; x < width; ++x) {
      uint8_t grey = 0;
      switch (bpp) {
        case 1:
          grey = paletteGrey[(source[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          grey = paletteGrey[(source[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
          break;
        case 8:
          grey = paletteGrey[source[x]];
          break;
        case 24:
          grey = imaging::GreyOf(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
          break;
        default:  // 32 bits: blue, green, red, alpha
          grey = imaging::GreyOf(source[4 * x + 2], source[4 * x + 1], source[4 * x]);
          break;
      }
      SET_DATA_BYTE(line, x, grey);
    }
  }
  return pix;
}

bool GreyImageOf(PIX* pix, imaging::Image& image) {
  if (pix == nullptr || pixGetDepth(pix) != 8) return false;
  const int width = pixGetWidth(pix);
  const int height = pixGetHeight(pix);
  if (!image.Create(width, height, 8)) return false;
  image.SetGreyPalette();
  image.SetXDpi(pixGetXRes(pix));
  image.SetYDpi(pixGetYRes(pix));
  const l_int32 wordsPerLine = pixGetWpl(pix);
  const l_uint32* data = pixGetData(pix);
  for (int row = 0; row < height; ++row) {
    const l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    uint8_t* target = image.Row(height - 1 - row);
    for (int x = 0; x < width; ++x) target[x] = static_cast<uint8_t>(GET_DATA_BYTE(line, x));
  }
  return true;
}

void SilenceLeptonica() {
  // Once for the process: page workers would otherwise set the library's one setting side by side.
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

}  // namespace leptpix
