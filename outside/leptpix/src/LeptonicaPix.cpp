// Conversions between the kit's page and a Leptonica grey image.
#include "leptpix/LeptonicaPix.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "imaging/HugePages.h"

namespace leptpix {

namespace {

// The grey level of each palette entry of an indexed page (zero for the rest).
std::array<uint8_t, 256> PaletteGreys(const imaging::Image& page) {
  std::array<uint8_t, 256> greys{};
  for (int i = 0; i < page.PaletteSize() && i < 256; ++i) greys[i] = imaging::GreyOf(page.GetPaletteColor(i));
  return greys;
}

// Whether every index is its own grey level, as in an 8-bit page with a full grey ramp.
bool IsEachItsOwnGrey(const std::array<uint8_t, 256>& paletteGrey) {
  for (size_t i = 0; i < paletteGrey.size(); ++i) {
    if (paletteGrey[i] != i) return false;
  }
  return true;
}

// Leptonica keeps a row's bytes in 32-bit words, the first pixel in the most significant byte: four grey
// levels in reading order as one word.
constexpr l_uint32 WordOf(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth) {
  return static_cast<l_uint32>(first) << 24 | static_cast<l_uint32>(second) << 16 |
         static_cast<l_uint32>(third) << 8 | fourth;
}

// Writes the grey levels of one row of `page` (`width` pixels of `bpp` bits) to `line`. Whole words are
// written at once (the copy of an A4 page at 300 dpi went from some 18 instructions a pixel to a few); the
// pixels after the last whole word one at a time.
void GreyRow(const uint8_t* source, int width, int bpp, const std::array<uint8_t, 256>& paletteGrey,
             bool greyRamp, l_uint32* line) {
  int x = 0;
  switch (bpp) {
    case 1:
      for (; x < width; ++x) SET_DATA_BYTE(line, x, paletteGrey[(source[x >> 3] >> (7 - (x & 7))) & 1]);
      break;
    case 4:
      for (; x < width; ++x) SET_DATA_BYTE(line, x, paletteGrey[(source[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]);
      break;
    case 8:
      if (greyRamp) {
        // Each byte is its own grey level.
        for (; x + 4 <= width; x += 4)
          line[x >> 2] = WordOf(source[x], source[x + 1], source[x + 2], source[x + 3]);
      } else {
        for (; x + 4 <= width; x += 4) {
          line[x >> 2] = WordOf(paletteGrey[source[x]], paletteGrey[source[x + 1]],
                                paletteGrey[source[x + 2]], paletteGrey[source[x + 3]]);
        }
      }
      for (; x < width; ++x) SET_DATA_BYTE(line, x, paletteGrey[source[x]]);
      break;
    default: {  // 24 bits (blue, green, red) or 32 (and alpha)
      const int step = bpp / 8;
      const auto grey = [source, step](int i) {
        const uint8_t* pixel = source + static_cast<ptrdiff_t>(step) * i;
        return imaging::GreyOf(pixel[2], pixel[1], pixel[0]);
      };
      for (; x + 4 <= width; x += 4) line[x >> 2] = WordOf(grey(x), grey(x + 1), grey(x + 2), grey(x + 3));
      for (; x < width; ++x) SET_DATA_BYTE(line, x, grey(x));
      break;
    }
  }
}

// Sets in `binary` (a 1-bit row, zeroed) the pixels of the 8-bit row `grey` darker than their cut,
// `cutOf(x)` for pixel x, as pixThresholdToBinary does: 32 pixels to a word, from 8 words of grey levels.
template <typename CutOf>
void ThresholdRowBy(const l_uint32* grey, int width, CutOf cutOf, l_uint32* binary) {
  const int wholeWords = width / 32;
  const auto dark = [&cutOf](l_uint32 word, int byte, int x) {
    return static_cast<l_uint32>(static_cast<int>((word >> (24 - 8 * byte)) & 0xFF) < cutOf(x));
  };
  for (int w = 0; w < wholeWords; ++w) {
    l_uint32 bits = 0;
    for (int k = 0; k < 8; ++k) {
      const l_uint32 word = grey[8 * w + k];
      const int x = 32 * w + 4 * k;
      bits = bits << 4 | dark(word, 0, x) << 3 | dark(word, 1, x + 1) << 2 | dark(word, 2, x + 2) << 1 |
             dark(word, 3, x + 3);
    }
    binary[w] = bits;
  }
  for (int x = 32 * wholeWords; x < width; ++x) {
    if (static_cast<int>(GET_DATA_BYTE(grey, x)) < cutOf(x)) SET_DATA_BIT(binary, x);
  }
}

// The pixels of the 8-bit row `grey` darker than `threshold`, as ThresholdRowBy sets them.
void ThresholdRow(const l_uint32* grey, int width, int threshold, l_uint32* binary) {
  ThresholdRowBy(
      grey, width, [threshold](int) { return threshold; }, binary);
}

// A PIX of `depth` bits with the size and resolution of `page`, each of its rows (top-down, `wordsPerLine`
// words) made by `fill(greyRow, line, wordsPerLine)`, where `greyRow(target)` writes the grey levels of the
// page's row into `target`, as GreyPixOf has them.
template <typename Fill>
PixPtr PixFromGreyRows(const imaging::Image& page, int depth, Fill fill) {
  if (!page.IsValid()) return nullptr;
  const int width = page.Width();
  const int height = page.Height();
  // An 8-bit copy has every word written; a 1-bit one sets bits in a cleared image.
  PixPtr pix(depth == 8 ? pixCreateNoInit(width, height, 8) : pixCreate(width, height, depth));
  if (!pix) return nullptr;
  pixSetResolution(pix.get(), page.XDpi(), page.YDpi());
  const int bpp = page.BitsPerPixel();
  // Indexed pages go through a grey table of their palette.
  const std::array<uint8_t, 256> paletteGrey = PaletteGreys(page);
  const bool greyRamp = bpp == 8 && IsEachItsOwnGrey(paletteGrey);
  const l_int32 wordsPerLine = pixGetWpl(pix.get());
  l_uint32* data = pixGetData(pix.get());
  // The rows below are the copy's first touch.
  imaging::AdviseHugePages(data, static_cast<size_t>(wordsPerLine) * 4 * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Leptonica's rows run from the top; the kit's rows from the bottom.
    const uint8_t* source = page.Row(height - 1 - row);
    const auto greyRow = [&](l_uint32* target) {
      GreyRow(source, width, bpp, paletteGrey, greyRamp, target);
    };
    fill(greyRow, data + static_cast<size_t>(row) * wordsPerLine, wordsPerLine);
  }
  return pix;
}

}  // namespace

PixPtr GreyPixOf(const imaging::Image& page) {
  return PixFromGreyRows(page, 8, [](const auto& greyRow, l_uint32* line, l_int32 wordsPerLine) {
    // The padding of a row is zeroed, as pixCreate leaves it.
    line[wordsPerLine - 1] = 0;
    greyRow(line);
  });
}

namespace {

// Fills `half` with the grey levels of `page` halved, each pixel a 2x2 block's mean rounded down as
// pixScaleAreaMap2 takes it, made from two rows of the page at a time: a grey or colour page is halved
// without its full-size grey copy (8.7 MB for a grey A4 page at 300 dpi) beside it.
void HalveGreyRows(const imaging::Image& page, PIX* half) {
  const int width = page.Width();
  const int bpp = page.BitsPerPixel();
  const std::array<uint8_t, 256> paletteGrey = PaletteGreys(page);
  const bool greyRamp = bpp == 8 && IsEachItsOwnGrey(paletteGrey);
  const size_t rowWords = (static_cast<size_t>(width) + 3) / 4;
  std::vector<l_uint32> upper(rowWords), lower(rowWords);
  const int halfWidth = static_cast<int>(pixGetWidth(half));
  const int halfHeight = static_cast<int>(pixGetHeight(half));
  const l_int32 wordsPerLine = pixGetWpl(half);
  l_uint32* data = pixGetData(half);
  for (int row = 0; row < halfHeight; ++row) {
    // Leptonica's rows run from the top; the kit's rows from the bottom.
    GreyRow(page.Row(page.Height() - 1 - 2 * row), width, bpp, paletteGrey, greyRamp, upper.data());
    GreyRow(page.Row(page.Height() - 2 - 2 * row), width, bpp, paletteGrey, greyRamp, lower.data());
    l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    for (int x = 0; x < halfWidth; ++x) {
      const int sum = GET_DATA_BYTE(upper.data(), 2 * x) + GET_DATA_BYTE(upper.data(), 2 * x + 1) +
                      GET_DATA_BYTE(lower.data(), 2 * x) + GET_DATA_BYTE(lower.data(), 2 * x + 1);
      SET_DATA_BYTE(line, x, sum >> 2);
    }
  }
}

}  // namespace

PixPtr HalfGreyPixOf(const imaging::Image& page) {
  if (!page.IsValid()) return nullptr;
  const int width = page.Width() / 2;
  const int height = page.Height() / 2;
  if (width == 0 || height == 0) return nullptr;
  PixPtr pix(pixCreate(width, height, 8));
  if (!pix) return nullptr;
  pixSetResolution(pix.get(), page.XDpi(), page.YDpi());
  pixScaleResolution(pix.get(), 0.5f, 0.5f);
  if (page.BitsPerPixel() != 1) {
    HalveGreyRows(page, pix.get());
    return pix;
  }
  // A block's mean depends only on how many of its four pixels have colour 1.
  const std::array<uint8_t, 256> paletteGrey = PaletteGreys(page);
  std::array<uint8_t, 5> mean{};
  for (int ones = 0; ones <= 4; ++ones)
    mean[ones] = static_cast<uint8_t>((ones * paletteGrey[1] + (4 - ones) * paletteGrey[0]) >> 2);
  // For each byte, the number of ones in each of its four bit pairs, one pair per byte of the word (first
  // pair in the lowest byte); the counts of an upper and a lower byte add without carries.
  std::array<uint32_t, 256> pairOnes{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (int pair = 0; pair < 4; ++pair)
      pairOnes[byte] |= static_cast<uint32_t>(std::popcount((byte >> (6 - 2 * pair)) & 3u)) << (8 * pair);
  }
  const l_int32 wordsPerLine = pixGetWpl(pix.get());
  l_uint32* data = pixGetData(pix.get());
  for (int row = 0; row < height; ++row) {
    // Leptonica's rows run from the top; the kit's rows from the bottom.
    const uint8_t* upper = page.Row(page.Height() - 1 - 2 * row);
    const uint8_t* lower = page.Row(page.Height() - 2 - 2 * row);
    l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    const int wholeBytes = width / 4;  // source bytes whose four pairs all lie inside the page
    for (int i = 0; i < wholeBytes; ++i) {
      const uint32_t ones = pairOnes[upper[i]] + pairOnes[lower[i]];
      for (int pair = 0; pair < 4; ++pair)
        SET_DATA_BYTE(line, 4 * i + pair, mean[(ones >> (8 * pair)) & 0xFF]);
    }
    for (int x = 4 * wholeBytes; x < width; ++x) {
      // Pixels 2x and 2x + 1 are one bit pair of byte x / 4, the first pixel in the high bit.
      const int shift = 6 - 2 * (x & 3);
      const unsigned pairs = ((upper[x >> 2] >> shift) & 3u) | (((lower[x >> 2] >> shift) & 3u) << 2);
      SET_DATA_BYTE(line, x, mean[std::popcount(pairs)]);
    }
  }
  return pix;
}

PixPtr BinaryPixOf(const imaging::Image& page, int threshold) {
  if (!page.IsValid()) return nullptr;
  if (page.BitsPerPixel() != 1) {
    // Each row's grey levels thresholded as they come, without a full-size grey copy.
    std::vector<l_uint32> grey(static_cast<size_t>(page.Width() + 3) / 4);
    return PixFromGreyRows(page, 1, [&](const auto& greyRow, l_uint32* line, l_int32 /*wordsPerLine*/) {
      greyRow(grey.data());
      ThresholdRow(grey.data(), page.Width(), threshold, line);
    });
  }
  // A 1-bit page maps byte for byte: each of its two colours is ink or not.
  const int width = page.Width();
  const int height = page.Height();
  PixPtr pix(pixCreate(width, height, 1));
  if (!pix) return nullptr;
  pixSetResolution(pix.get(), page.XDpi(), page.YDpi());
  const std::array<uint8_t, 256> paletteGrey = PaletteGreys(page);
  const bool ink0 = paletteGrey[0] < threshold, ink1 = paletteGrey[1] < threshold;
  const int bytes = (width + 7) / 8;
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
  const l_int32 wordsPerLine = pixGetWpl(pix.get());
  l_uint32* data = pixGetData(pix.get());
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = page.Row(height - 1 - row);
    l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    for (int i = 0; i < bytes; ++i) {
      const uint8_t bits = source[i];
      uint8_t ink = ink0 && ink1 ? 0xFF : ink1 ? bits : ink0 ? static_cast<uint8_t>(~bits) : 0;
      if (i == bytes - 1) ink &= lastMask;  // no ink beyond the page's width
      SET_DATA_BYTE(line, i, ink);
    }
  }
  return pix;
}

namespace {

// A blank 1-bit PIX of the size, resolution and input format of `grey`; null when memory runs out.
PixPtr BlankBinaryLike(PIX* grey) {
  PixPtr pix(pixCreate(pixGetWidth(grey), pixGetHeight(grey), 1));
  if (!pix) return nullptr;
  pixCopyResolution(pix.get(), grey);
  pixCopyInputFormat(pix.get(), grey);
  return pix;
}

}  // namespace

PixPtr ThresholdToBinary(PIX* grey, int threshold) {
  if (grey == nullptr || pixGetDepth(grey) != 8 || pixGetColormap(grey) != nullptr)
    return PixPtr(pixThresholdToBinary(grey, threshold));
  const int width = pixGetWidth(grey);
  const int height = pixGetHeight(grey);
  PixPtr pix = BlankBinaryLike(grey);
  if (!pix) return nullptr;
  const l_int32 greyWords = pixGetWpl(grey), wordsPerLine = pixGetWpl(pix.get());
  const l_uint32* source = pixGetData(grey);
  l_uint32* data = pixGetData(pix.get());
  for (int row = 0; row < height; ++row) {
    ThresholdRow(source + static_cast<size_t>(row) * greyWords, width, threshold,
                 data + static_cast<size_t>(row) * wordsPerLine);
  }
  return pix;
}

namespace {

// pixBackgroundNormSimple's settings, as Leptonica passes them on to pixBackgroundNorm: tiles of 10 x 15
// pixels, foreground darker than 60, a tile's background measured on at least 40 of its pixels, brought to
// 200, the map smoothed over 2 tiles across and 1 down.
constexpr l_int32 kTileWidth = 10;
constexpr l_int32 kTileHeight = 15;
constexpr l_int32 kForegroundBelow = 60;
constexpr l_int32 kMinBackgroundPixels = 40;
constexpr l_int32 kBackgroundLevel = 200;
constexpr l_int32 kSmoothTilesAcross = 2;
constexpr l_int32 kSmoothTilesDown = 1;

// The grey levels below which a pixel of a tile with the inverse map's `factor` comes out darker than
// `threshold`: the normalisation makes a level v into min(v * factor / 256, 255) (integer division), which
// is below a threshold t of 1..255 exactly when v * factor < 256 t. 256 sets every level, 0 none.
int EvenedOutCut(unsigned factor, int threshold) {
  if (threshold <= 0) return 0;
  if (threshold > 255 || factor == 0) return 256;
  const unsigned limit = 256u * static_cast<unsigned>(threshold);
  return static_cast<int>(std::min((limit + factor - 1) / factor, 256u));
}

}  // namespace

PixPtr EvenedOutBinary(PIX* grey, int threshold) {
  if (grey == nullptr || pixGetDepth(grey) != 8 || pixGetColormap(grey) != nullptr) {
    PixPtr even(grey ? pixBackgroundNormSimple(grey, nullptr, nullptr) : nullptr);
    return even ? ThresholdToBinary(even.get(), threshold) : nullptr;
  }
  PIX* rawMap = nullptr;
  pixGetBackgroundGrayMap(grey, nullptr, kTileWidth, kTileHeight, kForegroundBelow, kMinBackgroundPixels,
                          &rawMap);
  const PixPtr map(rawMap);
  const PixPtr inverse(
      map ? pixGetInvBackgroundMap(map.get(), kBackgroundLevel, kSmoothTilesAcross, kSmoothTilesDown)
          : nullptr);
  if (!inverse) return ThresholdToBinary(grey, threshold);
  const int width = pixGetWidth(grey);
  const int height = pixGetHeight(grey);
  PixPtr pix = BlankBinaryLike(grey);
  if (!pix) return nullptr;
  // Leptonica scales the pixels its map's tiles cover; those beyond them it leaves black (level 0).
  const int tilesAcross = pixGetWidth(inverse.get());
  const int tilesDown = pixGetHeight(inverse.get());
  const int covered = std::min(width, tilesAcross * kTileWidth);
  std::vector<uint16_t> cuts(static_cast<size_t>(width), static_cast<uint16_t>(EvenedOutCut(0, threshold)));
  const l_int32 greyWords = pixGetWpl(grey), wordsPerLine = pixGetWpl(pix.get());
  const l_int32 mapWords = pixGetWpl(inverse.get());
  const l_uint32* source = pixGetData(grey);
  const l_uint32* factors = pixGetData(inverse.get());
  l_uint32* data = pixGetData(pix.get());
  for (int row = 0; row < height; ++row) {
    const int tileRow = row / kTileHeight;
    if (row % kTileHeight == 0) {
      // The cuts of this band of tiles, a pixel each; a band below the map's is left black.
      const l_uint32* factorLine =
          tileRow < tilesDown ? factors + static_cast<size_t>(tileRow) * mapWords : nullptr;
      for (int tile = 0; tile * kTileWidth < covered; ++tile) {
        const unsigned factor = factorLine && tile < tilesAcross ? GET_DATA_TWO_BYTES(factorLine, tile) : 0;
        const auto cut = static_cast<uint16_t>(EvenedOutCut(factor, threshold));
        std::fill(cuts.begin() + tile * kTileWidth, cuts.begin() + std::min(covered, (tile + 1) * kTileWidth),
                  cut);
      }
    }
    ThresholdRowBy(
        source + static_cast<size_t>(row) * greyWords, width, [&cuts](int x) { return cuts[x]; },
        data + static_cast<size_t>(row) * wordsPerLine);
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

PixPtr PixFromPageBits(const uint8_t* bits, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  PixPtr pix(pixCreate(width, height, 1));
  if (!pix) return nullptr;
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  const l_int32 wordsPerLine = pixGetWpl(pix.get());
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = bits + rowBytes * static_cast<size_t>(y);
    l_uint32* line = pixGetData(pix.get()) + static_cast<size_t>(y) * wordsPerLine;
    // Leptonica keeps pixels in 32-bit words, most significant bit leftmost: the byte order depends on
    // the machine, which its byte accessors take care of.
    for (size_t i = 0; i < rowBytes; ++i) SET_DATA_BYTE(line, i, source[i]);
  }
  // Bits past the right edge of the last byte are not pixels.
  if (width % 8 != 0) pixSetPadBits(pix.get(), 0);
  return pix;
}

bool PageBitsFromPix(PIX* pix, uint8_t* bits) {
  if (pix == nullptr || pixGetDepth(pix) != 1) return false;
  const int width = static_cast<int>(pixGetWidth(pix));
  const int height = static_cast<int>(pixGetHeight(pix));
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  pixSetPadBits(pix, 0);
  const l_int32 wordsPerLine = pixGetWpl(pix);
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * wordsPerLine;
    uint8_t* target = bits + rowBytes * static_cast<size_t>(y);
    for (size_t i = 0; i < rowBytes; ++i) target[i] = static_cast<uint8_t>(GET_DATA_BYTE(line, i));
  }
  return true;
}

PixPtr ClipPix(PIX* pix, int left, int top, int right, int bottom) {
  if (pix == nullptr) return nullptr;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<int>(pixGetWidth(pix)) - 1);
  bottom = std::min(bottom, static_cast<int>(pixGetHeight(pix)) - 1);
  if (right < left || bottom < top) return nullptr;
  BOX* box = boxCreate(left, top, right - left + 1, bottom - top + 1);
  if (box == nullptr) return nullptr;
  PixPtr clipped(pixClipRectangle(pix, box, nullptr));
  boxDestroy(&box);
  return clipped;
}

namespace {

// `window` combined (`op` PIX_SRC & PIX_DST or PIX_SRC | PIX_DST) with itself shifted by `by` pixels across
// or down (towards the end for a positive `by`), the pixels shifted in unset. `scratch`, of the same size,
// takes the copy that is shifted, so that the steps of a window reuse one buffer instead of each making
// (and clearing, and the kernel zeroing) a page of its own. False when memory runs out.
bool CombineShifted(PIX* window, PIX* scratch, int by, bool across, l_int32 op) {
  if (pixCopy(scratch, window) == nullptr) return false;
  const l_int32 width = pixGetWidth(window);
  const l_int32 height = pixGetHeight(window);
  const l_int32 dx = across ? by : 0;
  const l_int32 dy = across ? 0 : by;
  // Rasterop clips the shifted copy to the image.
  if (pixRasterop(window, dx, dy, width, height, op, scratch, 0, 0) != 0) return false;
  if (op == (PIX_SRC | PIX_DST)) return true;
  // The unset pixels shifted in clear the strip they cover.
  const l_int32 step = std::abs(by);
  const l_int32 stripLeft = across && by < 0 ? width - step : 0;
  const l_int32 stripTop = !across && by < 0 ? height - step : 0;
  return pixRasterop(window, stripLeft, stripTop, across ? step : width, across ? height : step, PIX_CLR,
                     nullptr, 0, 0) == 0;
}

// Pixel x of the result is set when pixels x, x + 1, ..., x + length - 1 of `pix` all are (x - 1, ... when
// `backwards`), `op` PIX_SRC & PIX_DST; or when any is, `op` PIX_SRC | PIX_DST. Windows double in length at
// each step; the last step joins two windows of the longest length that fits, which overlap.
PixPtr CombineWindow(PIX* pix, int length, bool across, bool backwards, l_int32 op) {
  PixPtr window(pixCopy(nullptr, pix));
  PixPtr scratch(window && length > 1 ? pixCreateTemplateNoInit(pix) : nullptr);
  if (length > 1 && !scratch) return nullptr;
  int covered = 1;
  while (window && covered < length) {
    const int step = std::min(covered, length - covered);
    if (!CombineShifted(window.get(), scratch.get(), backwards ? step : -step, across, op)) return nullptr;
    covered += step;
  }
  return window;
}

}  // namespace

PixPtr OpenByLine(PIX* pix, int length, bool across) {
  if (pix == nullptr || pixGetDepth(pix) != 1 || length < 1) return nullptr;
  // The erosion marks each run's pixels that begin a full line's length of ink; the dilation spreads each
  // mark back over the line it begins.
  PixPtr starts = CombineWindow(pix, length, across, false, PIX_SRC & PIX_DST);
  return starts ? CombineWindow(starts.get(), length, across, true, PIX_SRC | PIX_DST) : nullptr;
}

}  // namespace leptpix
