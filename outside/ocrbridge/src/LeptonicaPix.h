// Leptonica images for the bridge's analysis: an owner for PIX and the conversion of the imaging kit's
// page into the 8-bit grey image that the skew finder, the orientation detector and Tesseract read.
#pragma once

#include <leptonica/allheaders.h>

#include <memory>

#include "imaging/Image.h"

namespace ocrbridge {

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Returns an 8-bit grey image of `page` (grey levels by the kit's grey formula, rows top-down, the page's
// resolution), or null for an empty page or when memory runs out.
PixPtr GreyPixOf(const imaging::Image& page);

// Silences Leptonica's messages for the process (a library never prints).
void SilenceLeptonica();

}  // namespace ocrbridge
