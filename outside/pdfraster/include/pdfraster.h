// pdfraster: renders PDF pages into packed DIBs, as the OCR SDK's PDF image class expects of the outside
// library "pdfraster.dll". Call order: process6, process5 (open), process2 (page count), process7 (render),
// process4 (close), process3.
#pragma once

#define PDFRASTER_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#include "win/globalmem.h"  // the allocator of the blocks, for C++ callers
extern "C" {
#endif

// A global-memory block of the suite's allocator (win::HGLOBAL of win/globalmem.h, which is a void*).
typedef void* PdfRasterGlobal;

// Status values of process5 and process7.
enum { PDFRASTER_OK = 0, PDFRASTER_FAILED = 7 };

// An open document (opaque).
typedef struct PdfRasterDocument PdfRasterDocument;

// Starts the library. Returns 1.
PDFRASTER_EXPORT int process6(void);

// Opens the PDF at `path` (UTF-8). Sets *status to PDFRASTER_OK and returns the document, or sets it to
// PDFRASTER_FAILED and returns null when the file cannot be read or is locked. The two integers are unused.
PDFRASTER_EXPORT PdfRasterDocument* process5(const char* path, int* status, int reserved1, int reserved2);

// The number of pages of an open document (0 for null).
PDFRASTER_EXPORT int process2(PdfRasterDocument* document);

// Renders page `page` (from 1) at 300 dpi into a 24-bit packed DIB in a moveable global block that the
// caller owns (resolution 11811 pixels per metre). Sets *status (when given) to PDFRASTER_OK, or to
// PDFRASTER_FAILED and returns null for a page outside the document or a failed rendering. The four
// integers are unused.
PDFRASTER_EXPORT PdfRasterGlobal process7(PdfRasterDocument* document, int page, int reserved1, int reserved2,
                                          int reserved3, int reserved4, int* status);

// Closes a document (null is accepted).
PDFRASTER_EXPORT void process4(PdfRasterDocument* document);

// Ends the library.
PDFRASTER_EXPORT void process3(void);
#ifdef __cplusplus
}
#endif
