// Looks through what a PDF page draws: the raster images it paints (image XObjects, inline images, and both
// inside form XObjects), with their pixel size and the size they are placed at, and whether it shows text.
// The page renderer picks its resolution from it; the image-only test reads the image and text facts.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdfcommon/PageContent.h"

namespace pdfcommon {

class PageScanner {
 public:
  // Scans the content of `page` with its (possibly inherited) resources, descending into form XObjects.
  // Never throws: content that cannot be parsed ends that stream's scan and clears `complete`.
  static PageContent Scan(QPDFPageObjectHelper page);

  // Scans a content stream (or an array of them) with the given resources dictionary, as a page would.
  static PageContent ScanContent(QPDFObjectHandle contents, QPDFObjectHandle resources);
};

}  // namespace pdfcommon
