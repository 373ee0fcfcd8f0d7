// A pdfraster library with one-page documents: page 1 renders as a 2 x 2 white 24-bit DIB.
#include <cstring>

#include "pdfraster.h"

struct PdfRasterDocument {
  int pages;
};

extern "C" int process6(void) { return 1; }
extern "C" PdfRasterDocument* process5(const char*, int* status, int, int) {
  *status = PDFRASTER_OK;
  return new PdfRasterDocument{1};
}
extern "C" int process2(PdfRasterDocument* document) { return document->pages; }
extern "C" win::HGLOBAL process7(PdfRasterDocument* document, int page, int, int, int, int, int* status) {
  if (page < 1 || page > document->pages) __builtin_trap();  // the caller checks the count first
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, 40 + 2 * 8);
  auto* p = static_cast<unsigned char*>(win::GlobalLock(block));
  const int header[] = {40, 2, 2};
  std::memcpy(p, header, sizeof header);
  p[12] = 1;   // planes
  p[14] = 24;  // bits
  std::memset(p + 40, 0xFF, 16);
  win::GlobalUnlock(block);
  *status = PDFRASTER_OK;
  return block;
}
extern "C" void process4(PdfRasterDocument* document) { delete document; }
extern "C" void process3(void) {}
