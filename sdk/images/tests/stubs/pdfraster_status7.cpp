// A pdfraster library whose documents never open: process5 reports status 7.
#include "pdfraster.h"

extern "C" int process6(void) { return 1; }
extern "C" PdfRasterDocument* process5(const char*, int* status, int, int) {
  *status = PDFRASTER_FAILED;
  return nullptr;
}
extern "C" int process2(PdfRasterDocument*) { __builtin_trap(); }
extern "C" win::HGLOBAL process7(PdfRasterDocument*, int, int, int, int, int, int*) { __builtin_trap(); }
extern "C" void process4(PdfRasterDocument*) {}
extern "C" void process3(void) {}
