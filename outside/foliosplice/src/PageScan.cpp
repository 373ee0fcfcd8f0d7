/*
 * Opens the PDF with qpdf and scans the requested 1-based page; a page number out of range or any
 * qpdf exception gives a default-constructed PageContent.
 */
#include "PageScan.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <memory>
#include <vector>

#include "pdfcommon/PageScanner.h"
#include "pdfcommon/QpdfFiles.h"

namespace foliosplice {

pdfcommon::PageContent ScanPdfPage(const std::string& path, int pageNumber) {
  try {
    std::unique_ptr<QPDF> pdf = pdfcommon::OpenPdf(path);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    if (pageNumber < 1 || static_cast<size_t>(pageNumber) > pages.size()) return {};
    // The page list is zero-based, so page 1 is index 0.
    return pdfcommon::PageScanner::Scan(pages[static_cast<size_t>(pageNumber) - 1]);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace foliosplice
