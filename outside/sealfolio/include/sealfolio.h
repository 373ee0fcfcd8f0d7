// sealfolio: tells an image-only PDF (scanned pages, no text) from other PDFs, and encrypts a PDF with an
// open password, a permission password and a set of permissions (RC4, 40 or 128 bits).
#pragma once

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Result codes of fnSealfolio.
enum {
  SEALFOLIO_OK = 0,            // the encrypted file is in place
  SEALFOLIO_BAD_ARGUMENT = 1,  // a null or empty path, a key length other than 40 or 128, or a password
                               // with a character that PDF passwords of these key lengths cannot hold
  SEALFOLIO_READ_FAILED = 2,   // the input is missing, is not a readable PDF, or needs a password to open
  SEALFOLIO_WRITE_FAILED = 3,  // the output could not be written (it is left as it was)
};

// The permission mask of fnSealfolio: a set bit allows the operation. Bits 0x10 to 0x80 apply to 128-bit
// keys only; a 40-bit key ignores them.
enum {
  SEALFOLIO_ALLOW_PRINT = 0x01,           // print (at full quality with a 128-bit key)
  SEALFOLIO_ALLOW_COPY = 0x02,            // copy text and images
  SEALFOLIO_ALLOW_MODIFY = 0x04,          // change the document
  SEALFOLIO_ALLOW_COMMENTS = 0x08,        // add and change comments (annotations) and fill in forms
  SEALFOLIO_ALLOW_PRINT_LOW = 0x10,       // print at low resolution, when SEALFOLIO_ALLOW_PRINT is clear
  SEALFOLIO_ALLOW_SCREEN_READERS = 0x20,  // extract text for accessibility
  SEALFOLIO_ALLOW_FILL_FORMS = 0x40,      // fill in form fields
  SEALFOLIO_ALLOW_ASSEMBLY = 0x80,        // insert, rotate and delete pages
};

// Returns 1 when the PDF at `path` (UTF-16) is image-only: it has at least one page, every page paints at
// least one raster image (directly, inline or inside a form XObject), and no page shows text, visible or
// not (a searchable PDF with an invisible text layer is not image-only: it already holds its text).
// Returns 0 otherwise, and for a file that is missing, unreadable, password-protected against opening or
// whose page content cannot be read through. `pages` must be -1 (every page); other values give 0.
__attribute__((visibility("default"))) int ts_IsImagePdf(const char16_t* path, int pages);

// Encrypts the PDF at `inPath` into `outPath` (both UTF-16; they may name the same file). The output is
// written beside its target and renamed over it when complete, so on any failure the target, and the
// input, are left as they were. `openPassword` is needed to open the result (empty or null: anyone may
// open it); `permissionPassword` lifts the restrictions (empty or null: the open password does, as PDF
// readers treat it). `keyBits` is 40 (RC4, revision 2) or 128 (RC4, revision 3). `permissions` is a mask
// of the SEALFOLIO_ALLOW_ bits (higher bits are ignored). `reserved` is ignored.
// Returns one of the SEALFOLIO_ codes above.
__attribute__((visibility("default"))) int fnSealfolio(const char16_t* inPath, const char16_t* outPath,
                                                       const char16_t* openPassword,
                                                       const char16_t* permissionPassword, int keyBits,
                                                       int permissions, int reserved);

#ifdef __cplusplus
}
#endif
