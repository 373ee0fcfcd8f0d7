// What one page of a PDF file paints, read with qpdf. A source of its own: qpdf's headers compile only as
// C++17 under clang, while the renderer and the imaging kit need C++20.
#pragma once

#include <string>

#include "pdfcommon/PageContent.h"

namespace foliosplice {

// The content of page `pageNumber` (1-based) of the PDF at `path`; an empty answer (no image: the default
// resolution) when qpdf cannot read the file although Poppler could, or the page does not exist.
pdfcommon::PageContent ScanPdfPage(const std::string& path, int pageNumber);

}  // namespace foliosplice
