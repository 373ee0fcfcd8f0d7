// The page image a searchable PDF page shows, encoded the way the PDF is to store it.
#pragma once

#include <optional>
#include <string>

#include "imaging/Image.h"

namespace ocrbridge {

struct PdfPageImage {
  std::string extension;  // ".tif", ".png" or ".jpg": Write2Pdf takes an image's kind from its file name
  std::string bytes;
};

// The cleaned page encoded for Write2Pdf, as what it is: a black-and-white page as a Group 4 TIFF; a page
// without colour (grey, or grey saved as colour) with one grey component; a colour page in colour. A grey
// or colour page is stored losslessly (a PNG, which the PDF keeps deflated) when that takes no more bytes
// than the JPEG (of the page's own quality, the imaging kit's 90, as the bridge has always stored its
// pages; the tesseract command uses 85): a clean typeset or rendered page, whose even white compresses to
// little, stays sharp and small, while the noise of a scan or a photograph goes as JPEG. Empty when the page
// cannot be encoded.
std::optional<PdfPageImage> EncodePdfPageImage(const imaging::Image& page);

}  // namespace ocrbridge
