// Leptonica images for the outside libraries that analyse and clean pages (the OCR bridge, tintpeel): an
// owner for PIX and the conversions between the imaging kit's page and Leptonica's 8-bit grey image.
#pragma once

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/Image.h"

namespace leptpix {

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Returns an 8-bit grey image of `page` (grey levels by the kit's grey formula, rows top-down, the page's
// resolution), or null for an empty page or when memory runs out.
PixPtr GreyPixOf(const imaging::Image& page);

// Returns GreyPixOf's image halved as pixScaleAreaMap2 halves it: each pixel the mean of a 2x2 block,
// rounded down, an odd last row or column left out, the resolution halved. Null as GreyPixOf, or for a page
// under 2 pixels wide or high. The page is reduced directly, two rows at a time, without the full-size grey
// copy.
PixPtr HalfGreyPixOf(const imaging::Image& page);

// Returns a 1-bit image of `page` whose set pixels are those darker than `threshold` in GreyPixOf's image
// (as pixConvertTo1 gives it), or null as GreyPixOf. No full-size grey copy is made: a 1-bit page is mapped
// directly, another thresholded row by row.
PixPtr BinaryPixOf(const imaging::Image& page, int threshold);

// Returns pixThresholdToBinary's image of the 8-bit `grey`: set where a pixel is darker than `threshold`, pad
// bits clear, the resolution and input format kept; in a few instructions a pixel where Leptonica takes
// some 20. Another depth or a colour map goes to Leptonica itself. Null for a null `grey`.
PixPtr ThresholdToBinary(PIX* grey, int threshold);

// Returns ThresholdToBinary's image of the 8-bit `grey` evened out by Leptonica's background normalisation
// (pixBackgroundNormSimple: each tile of the page scaled so that its background comes to one level), bit for
// bit, without the full-size evened-out copy: Leptonica's map of the background is taken as it is, and each
// pixel is scaled by its tile's factor and thresholded as it comes. Where Leptonica makes no map (it finds
// no background) the grey page itself is thresholded, as the normalisation then hands back a copy of it.
// Another depth or a colour map goes to Leptonica itself. Null for a null `grey`.
PixPtr EvenedOutBinary(PIX* grey, int threshold);

// Fills `image` with an 8-bit grey-ramp image of the 8-bit `pix` at its resolution. False for a pix of
// another depth or when memory runs out.
bool GreyImageOf(PIX* pix, imaging::Image& image);

// Page bits: the 1-bit rows that kvsdk exchanges with its outside libraries, top row first, each row
// (width + 7) / 8 bytes, the most significant bit the leftmost pixel, a set bit black.
inline size_t PageBitsSize(int width, int height) {
  return width > 0 && height > 0 ? static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height) : 0;
}

// A 1-bit PIX (set bit black, as Leptonica's) of `width` x `height` page bits; null when a size is below 1
// or memory runs out. The caller guarantees PageBitsSize(width, height) readable bytes at `bits`.
PixPtr PixFromPageBits(const uint8_t* bits, int width, int height);

// Writes a 1-bit `pix` of the same size back into page bits at `bits`. False for another depth.
bool PageBitsFromPix(PIX* pix, uint8_t* bits);

// The part of `pix` from (left, top) to (right, bottom), edges inclusive, clipped to the image; null when
// nothing of it lies on the image.
PixPtr ClipPix(PIX* pix, int left, int top, int right, int bottom);

// The ink of a 1-bit `pix` that lies in runs of at least `length` set pixels across (`across`) or down:
// what Leptonica's opening by a line of `length` pixels gives (pixOpenBrick with its default boundary
// condition, pixels off the image unset), pixel for pixel. The opening shifts and combines the page once
// per pixel of the line; this takes twice the logarithm of `length` shifts. Null for another depth, a
// length below 1 or when memory runs out.
PixPtr OpenByLine(PIX* pix, int length, bool across);

// Silences Leptonica's messages for the process (a library never prints).
void SilenceLeptonica();

}  // namespace leptpix
