// Renders one page of a PDF with Poppler at the resolution of the scanned image the page holds, so a
// page of an image-only PDF comes back as the image it was made from.
#pragma once

#include <string>

#include "imaging/Image.h"
#include "pdfcommon/PageContent.h"

namespace foliosplice {

// Resolution used for a page that paints no image, and the limits of any rendering.
inline constexpr int kDefaultDpi = 200;
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 1200;
inline constexpr double kMaxPixels = 64.0 * 1024 * 1024;
// The most device pixels an image may span as placed (the product of its two edges): Poppler scales an
// image to its placed size before it clips it, so an image stretched far beyond the page costs time and
// memory without bound. A whole-page image at the chosen resolution stays within it.
inline constexpr double kMaxPlacedPixels = kMaxPixels * 1.05;

class PageRenderer {
 public:
  // The horizontal and vertical resolution for a page of `content`, turned by `rotation` degrees (0, 90,
  // 180, 270) and `widthPt` x `heightPt` points large (unturned): the largest image's pixels over its
  // placed size, taken along the page's axes; kDefaultDpi without a measurable image; then limited to
  // kMinDpi..kMaxDpi and scaled down, both together, to at most kMaxPixels.
  static void ChooseResolution(const pdfcommon::PageContent& content, int rotation, double widthPt,
                               double heightPt, int& xDpi, int& yDpi);

  // True when a page of `content` may be rendered at xDpi x yDpi: no image it paints states more pixels or
  // decoded bytes than the imaging kit decodes from an image file, and none is placed over more than
  // kMaxPlacedPixels device pixels.
  static bool WithinLimits(const pdfcommon::PageContent& content, int xDpi, int yDpi);

  // Renders page `pageNumber` (1-based) of the PDF at `path` into `page`: 1-bit when every image of the
  // page is black and white, 8-bit grey when every image is grey, 24-bit otherwise, with the chosen
  // resolution; a page beyond WithinLimits gives FOLIOSPLICE_RENDER_FAILED before anything is decoded.
  // Sets `pageCount` to the document's
  // number of pages, or 0 when it cannot be read. Returns a FOLIOSPLICE_ code. Never throws.
  static int Render(const std::string& path, int pageNumber, int& pageCount, imaging::Image& page);
};

}  // namespace foliosplice
