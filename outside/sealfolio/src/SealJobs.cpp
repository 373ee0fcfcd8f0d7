// Image-only test and encryption, over qpdf.
#include "SealJobs.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QUtil.hh>

#include <exception>
#include <memory>
#include <vector>

#include "PdfPermissions.h"
#include "pdfcommon/PageScanner.h"
#include "pdfcommon/QpdfFiles.h"
#include "sealfolio.h"

namespace sealfolio {

bool IsImageOnlyPdf(const std::string& path) {
  std::unique_ptr<QPDF> pdf = pdfcommon::OpenPdf(path);
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
  if (pages.empty()) return false;
  for (QPDFPageObjectHelper& page : pages) {
    pdfcommon::PageContent content = pdfcommon::PageScanner::Scan(page);
    if (!content.complete || content.showsText || content.imageCount == 0) return false;
  }
  return true;
}

int EncryptPdf(const std::string& inPath, const std::string& outPath, const std::string& openPassword,
               const std::string& permissionPassword, int keyBits, int permissions) {
  if (keyBits != 40 && keyBits != 128) return SEALFOLIO_BAD_ARGUMENT;
  // Passwords of revisions 2 and 3 are PDFDocEncoding bytes; refuse rather than change a character.
  std::string userBytes;
  std::string ownerBytes;
  if (!QUtil::utf8_to_pdf_doc(openPassword, userBytes) ||
      !QUtil::utf8_to_pdf_doc(permissionPassword, ownerBytes)) {
    return SEALFOLIO_BAD_ARGUMENT;
  }
  std::unique_ptr<QPDF> pdf;
  try {
    pdf = pdfcommon::OpenPdf(inPath);
    // Read every page now, so that a damaged file fails here, as a read failure.
    QPDFPageDocumentHelper(*pdf).getAllPages();
  } catch (const std::exception&) {
    return SEALFOLIO_READ_FAILED;
  }
  const PdfPermissions permissionsToSet = PdfPermissions::FromMask(permissions, keyBits);
  const bool written = pdfcommon::WritePdfAtomically(
      *pdf, outPath, [&](QPDFWriter& writer) { permissionsToSet.Apply(writer, userBytes, ownerBytes); });
  return written ? SEALFOLIO_OK : SEALFOLIO_WRITE_FAILED;
}

}  // namespace sealfolio
