/*
 * Opens the PDF with qpdf and scans its pages in order, returning true at the first page that
 * shows text or could not be read in full, so later pages are left unscanned.
 */
#include "pdfcommon/DocumentText.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <memory>

#include "pdfcommon/PageScanner.h"
#include "pdfcommon/QpdfFiles.h"

namespace pdfcommon {

std::optional<bool> PdfShowsText(const std::string& path) {
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(path);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
      const PageContent content = PageScanner::Scan(page);
      // An incomplete scan counts as text, since the part left unread might show some.
      if (content.showsText || !content.complete) return true;
    }
    return false;
  } catch (const std::exception&) {
    // OpenPdf throws for a missing, unrepairable or password-locked file, which lands here.
    return std::nullopt;
  }
}

}  // namespace pdfcommon
