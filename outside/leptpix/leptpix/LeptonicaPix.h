// Leptonica images for the outside libraries that analyse and clean pages (the OCR bridge, tintpeel): an
// owner for PIX and the conversions between the imaging kit's page and Leptonica's 8-bit grey image.
#pragma once

#include <leptonica/allheaders.h>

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
// under 2 pixels wide or high. A 1-bit page is reduced directly, without the full-size grey copy.
PixPtr HalfGreyPixOf(const imaging::Image& page);

// Returns a 1-bit image of `page` whose set pixels are those darker than `threshold` in GreyPixOf's image
// (as pixConvertTo1 gives it), or null as GreyPixOf. A 1-bit page is mapped directly, without the grey copy.
PixPtr BinaryPixOf(const imaging::Image& page, int threshold);

// Fills `image` with an 8-bit grey-ramp image of the 8-bit `pix` at its resolution. False for a pix of
// another depth or when memory runs out.
bool GreyImageOf(PIX* pix, imaging::Image& image);

// Silences Leptonica's messages for the process (a library never prints).
void SilenceLeptonica();

}  // namespace leptpix
