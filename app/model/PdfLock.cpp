#include "PdfLock.h"

#include <poppler/cpp/poppler-document.h>

#include <exception>
#include <memory>

#include "pdfcommon/PopplerPages.h"

namespace vtlocr {

bool PdfNeedsPassword(const std::string& path) {
  try {
    pdfcommon::SilencePoppler();
    // Poppler opens an encrypted file with the empty password and reports it locked when that is not
    // enough to read it.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    return document != nullptr && document->is_locked();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vtlocr
