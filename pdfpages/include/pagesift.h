// pagesift: the exported interface of the PDF page extractor. ts_pdf_extract saves every raster image drawn
// on a range of pages as an image file of its own; ts_pdf_export renders each page of a range at a chosen
// resolution and saves it as an image file. Both return 0 when the document opened (even when single images
// or pages could not be saved), 1 when it did not open (missing, unreadable or damaged file, including one
// whose last 1024 bytes hold no "%%EOF"), 2 when it is encrypted and the password is missing or wrong, and 3
// when the output folder does not exist (nothing is written).
// Output files are named <folder><prefix><counter>.<ext>, the counter from 0000 (five digits from 10000) in
// the order the files are made; an existing file of that name is replaced. Calls must not overlap.
#pragma once

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

// Called once after each page of the range, whether or not the page gave a file.
typedef void (*ProgressCallback)();

// Image format numbers of the option arrays.
enum ImageFormatCode {
  kFormatBmp = 1,
  kFormatJpeg = 2,
  kFormatPng = 3,
  kFormatTiff = 4,
  kFormatJpeg2000 = 5
};

// Saves the images drawn on pages options[0]..options[1] of pdfPath (password, or null: none).
// options: seven integers, or null for seven zeros: first page (below 1: 1), last page (below 1 or beyond
// the document: the last), format of 1-bit images (0, 2 or 5: TIFF with CCITT Group 4), format of grey
// images (0: JPEG, quality 78), JPEG quality of grey images (0: 78, above 100: 100), format of colour images
// and their JPEG quality (the same rules). outDir: the output folder (null: the PDF's folder); prefix: the
// start of each file name (null: the PDF's file name without its extension). Reader settings come from a
// file "xpdfrc" (beside the program, else ~/.xpdfrc, else /etc/xpdfrc).
__attribute__((visibility("default"))) int ts_pdf_extract(const char* pdfPath, const char* password,
                                                          const int32_t* options, const char* outDir,
                                                          const char* prefix, ProgressCallback progress);

// Renders pages options[0]..options[1] of pdfPath at dpi (kept within 7..3600) on white paper, one file a
// page. options: four integers, or null for four zeros: first page, last page (as above), format (0: JPEG,
// quality 78) and JPEG quality (0: 78, above 100: 100). cfgPath: the reader's settings file in xpdfrc
// syntax (null: "pdf.cfg" beside the program). A page too large to be held in memory is skipped.
__attribute__((visibility("default"))) int ts_pdf_export(const char* pdfPath, const char* password,
                                                         const char* cfgPath, uint32_t dpi,
                                                         const int32_t* options, const char* outDir,
                                                         const char* prefix, ProgressCallback progress);

#ifdef __cplusplus
}  // extern "C"
#endif
