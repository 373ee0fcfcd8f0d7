// foliosplice: splits a PDF into one file per page, merges numbered PDF files into one, and renders one
// page of a PDF to a BMP file at the resolution of the page's scanned image.
#pragma once

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Result codes of fnPdfMergeSplite and fnPdfMergeSpliteX.
enum {
  FOLIOSPLICE_OK = 0,
  FOLIOSPLICE_BAD_ARGUMENT = 1,   // a null or empty path, a null count, an unknown mode, or a merge count
                                  // below 1
  FOLIOSPLICE_READ_FAILED = 2,    // a PDF is missing, unreadable, or needs a password to open
  FOLIOSPLICE_NO_SUCH_PAGE = 3,   // the page to render is beyond the document's last page
  FOLIOSPLICE_WRITE_FAILED = 4,   // an output file could not be written
  FOLIOSPLICE_RENDER_FAILED = 5,  // the page could not be rendered
};

// The modes.
enum {
  FOLIOSPLICE_MERGE = 1,
  FOLIOSPLICE_SPLIT_OR_RENDER = 2,
};

// fnPdfMergeSplite(a, b, count, mode, reserved): paths are UTF-8 ("ANSI"); fnPdfMergeSpliteX takes them
// in UTF-16. Both accept '\' as a folder separator. `reserved` is ignored.
//
// Mode 1, merge: joins every page of the files named `b` without its ".pdf" (any case) followed by 1, 2,
// ... *count and ".pdf", in that order, into the PDF `a`. `a` is replaced only when the whole merge was
// written; a missing or unreadable part leaves it as it was. *count is not changed.
//
// Mode 2 with *count below 1, split: writes page p of the PDF `b` as its own PDF named `a` without its
// ".pdf" followed by p and ".pdf", for every page, and sets *count to the number of pages. On failure
// *count is 0 and none of the page files this call wrote remains.
//
// Mode 2 with *count of 1 or more, render: renders that page (1-based) of the PDF `b` to the BMP file
// named `a` followed by the page number and ".bmp" (`a` is used as it stands), at the resolution of the
// largest image the page paints (its pixels over its placed size; 200 dpi for a page without images;
// limited to 72..1200 dpi and 64 million pixels), in 8-bit grey when every image of the page is grey and
// in 24-bit colour otherwise, with the resolution in the file. *count is then the document's page count,
// whatever else failed, or 0 when the document could not be read (or a path was null or empty). A page
// that paints an image beyond the imaging kit's limits (2^30 pixels, 1 GiB decoded) or placed over more
// pixels than a rendered page may have, or that takes more than 4 seconds of processor time to render,
// gives FOLIOSPLICE_RENDER_FAILED (with *count 0 when the time ran out).
//
// Returns one of the FOLIOSPLICE_ codes.
__attribute__((visibility("default"))) int fnPdfMergeSplite(const char* a, const char* b, int* count,
                                                            int mode, int reserved);
__attribute__((visibility("default"))) int fnPdfMergeSpliteX(const char16_t* a, const char16_t* b, int* count,
                                                             int mode, int reserved);

#ifdef __cplusplus
}
#endif
