// Split and merge over qpdf. Pages are copied with everything they use; the sources are only read.
#include "SpliceJobs.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "foliosplice.h"
#include "pdfcommon/QpdfFiles.h"

namespace foliosplice {
namespace {

std::string PartName(const std::string& base, int number) {
  return pdfcommon::WithoutPdfExtension(base) + std::to_string(number) + ".pdf";
}

// Writes the one filter of a stream listed as an array of one ("/Filter [/FlateDecode]", as the PDF
// writer gives its images) as a name, with its parameters beside it, which PDF readers take the same way.
// qpdf's writer leaves a stream already deflated as it is only when its filter is a name; a listed one it
// inflates and deflates again, which cost a merge of scanned pages some 70 ms of processor time a page (an
// A4 grey page at 300 dpi) and changed none of its pixels.
void NameSingleFilters(QPDF& pdf) {
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (!filter.isArray() || filter.getArrayNItems() != 1 || !filter.getArrayItem(0).isName()) continue;
    QPDFObjectHandle parameters = dict.getKey("/DecodeParms");
    if (parameters.isArray()) {
      if (parameters.getArrayNItems() > 1) continue;
      QPDFObjectHandle only =
          parameters.getArrayNItems() == 1 ? parameters.getArrayItem(0) : QPDFObjectHandle::newNull();
      if (only.isNull()) {
        dict.removeKey("/DecodeParms");
      } else {
        dict.replaceKey("/DecodeParms", only);
      }
    }
    dict.replaceKey("/Filter", filter.getArrayItem(0));
  }
}

}  // namespace

int SplitPdf(const std::string& source, const std::string& base, int& pageCount) {
  pageCount = 0;
  std::vector<std::string> written;
  auto removeWritten = [&written] {
    for (const std::string& file : written) std::remove(file.c_str());
  };
  try {
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFPageObjectHelper> pages;
    try {
      pdf = pdfcommon::OpenPdf(source);
      pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    } catch (const std::exception&) {
      return FOLIOSPLICE_READ_FAILED;
    }
    const std::string version = pdf->getPDFVersion();
    for (size_t i = 0; i < pages.size(); ++i) {
      std::unique_ptr<QPDF> single = pdfcommon::NewQuietPdf();
      single->emptyPDF();
      QPDFPageDocumentHelper(*single).addPage(pages[i], false);
      const std::string name = PartName(base, static_cast<int>(i) + 1);
      if (!pdfcommon::WritePdfAtomically(
              *single, name, [&version](QPDFWriter& writer) { writer.setMinimumPDFVersion(version); })) {
        removeWritten();
        return FOLIOSPLICE_WRITE_FAILED;
      }
      written.push_back(name);
    }
    pageCount = static_cast<int>(pages.size());
    return FOLIOSPLICE_OK;
  } catch (const std::exception&) {
    removeWritten();
    return FOLIOSPLICE_WRITE_FAILED;
  }
}

int MergePdfs(const std::string& target, const std::string& partsBase, int count) {
  if (count < 1) return FOLIOSPLICE_BAD_ARGUMENT;
  try {
    std::unique_ptr<QPDF> merged = pdfcommon::NewQuietPdf();
    merged->emptyPDF();
    QPDFPageDocumentHelper mergedPages(*merged);
    // The parts stay open until the merged file is written: their pages are copied from them lazily.
    std::vector<std::unique_ptr<QPDF>> parts;
    std::vector<std::string> versions;
    for (int number = 1; number <= count; ++number) {
      try {
        // Parts are reopened only while read, so a long job does not hold a file open per part.
        std::unique_ptr<QPDF> part = pdfcommon::OpenPdf(PartName(partsBase, number), false);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*part).getAllPages()) {
          mergedPages.addPage(page, false);
        }
        versions.push_back(part->getPDFVersion());
        parts.push_back(std::move(part));
      } catch (const std::exception&) {
        return FOLIOSPLICE_READ_FAILED;
      }
    }
    NameSingleFilters(*merged);
    // The writer keeps the highest of the minimum versions it is given. Packing the many small objects of
    // the pages' text layers into object streams keeps a merged document small (it raises the version
    // to 1.5).
    const bool written = pdfcommon::WritePdfAtomically(*merged, target, [&versions](QPDFWriter& writer) {
      for (const std::string& version : versions) writer.setMinimumPDFVersion(version);
      writer.setObjectStreamMode(qpdf_o_generate);
    });
    return written ? FOLIOSPLICE_OK : FOLIOSPLICE_WRITE_FAILED;
  } catch (const std::exception&) {
    return FOLIOSPLICE_WRITE_FAILED;
  }
}

}  // namespace foliosplice
