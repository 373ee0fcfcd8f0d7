// pdfraster over the shared Poppler page renderer: a page at 300 dpi, 24 bits, handed over as a packed DIB.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <exception>
#include <memory>
#include <span>

#include "imaging/Image.h"
#include "pdfcommon/PopplerPages.h"
#include "pdfraster.h"

// process5 allocates this, and process4 deletes it, which releases the Poppler document.
struct PdfRasterDocument {
  std::unique_ptr<poppler::document> document;
};

namespace {

constexpr int kRenderDpi = 300;

// Callers may pass a null status, and process7 documents it as optional.
void SetStatus(int* status, int value) {
  if (status != nullptr) *status = value;
}

}  // namespace

extern "C" int process6(void) {
  pdfcommon::SilencePoppler();
  return 1;
}

extern "C" PdfRasterDocument* process5(const char* path, int* status, int, int) {
  // Failure is stored first, so every early return and caught exception reports PDFRASTER_FAILED;
  // only the success path overwrites it.
  SetStatus(status, PDFRASTER_FAILED);
  if (path == nullptr) return nullptr;
  try {
    auto opened = std::make_unique<PdfRasterDocument>();
    opened->document = pdfcommon::OpenPopplerDocument(path);
    if (!opened->document) return nullptr;
    SetStatus(status, PDFRASTER_OK);
    // release hands ownership to the caller, who must give it back through process4.
    return opened.release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

extern "C" int process2(PdfRasterDocument* document) {
  if (document == nullptr || !document->document) return 0;
  return document->document->pages();
}

extern "C" win::HGLOBAL process7(PdfRasterDocument* document, int page, int, int, int, int, int* status) {
  SetStatus(status, PDFRASTER_FAILED);
  // Callers number pages from 1: a 3-page document accepts 1 to 3, and create_page receives page -
  // 1.
  if (document == nullptr || !document->document || page < 1 || page > document->document->pages()) {
    return nullptr;
  }
  try {
    std::unique_ptr<poppler::page> pdfPage(document->document->create_page(page - 1));
    imaging::Image image;
    if (!pdfPage || !pdfcommon::RenderPopplerPage(*pdfPage, kRenderDpi, kRenderDpi, false, image))
      return nullptr;
    const size_t size = image.PackedDibSize();
    // The block is moveable, so it is locked for a writable pointer and unlocked before it is
    // returned to the caller.
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, size);
    if (block == nullptr) return nullptr;
    const bool written =
        image.WritePackedDib(std::span<uint8_t>(static_cast<uint8_t*>(win::GlobalLock(block)), size));
    win::GlobalUnlock(block);
    // The caller never sees a block whose DIB could not be written, so it is freed here.
    if (!written) {
      win::GlobalFree(block);
      return nullptr;
    }
    SetStatus(status, PDFRASTER_OK);
    return block;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Deleting null does nothing, which is how null is accepted.
extern "C" void process4(PdfRasterDocument* document) { delete document; }

extern "C" void process3(void) {}
