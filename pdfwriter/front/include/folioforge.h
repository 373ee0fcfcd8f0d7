// folioforge: the exported interface of the PDF writer library. Write2Pdf turns a page image file and the
// characters recognised on it into a one-page searchable PDF: the image fills the page and each character
// is written at its place as invisible text.
#pragma once

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

// One recognised character: a NUL-terminated multibyte string in the code page of its script (at most
// three bytes and the NUL; the bytes are written unchanged), then its place in image pixels: x from the left
// edge and y from the top edge, the point where the character starts on its baseline (the left end of the
// glyph's baseline, its origin, where the glyph of the layer's font is set).
// Write2Pdf and Append2Pdf read the text as Windows-1252 (code page 1252): a character of another code
// page must be converted first. UTF-8 is not decoded: its bytes read back as the Windows-1252 characters
// they encode ("é" as "Ã©"), and a character of four UTF-8 bytes does not fit. Write2PdfCodePage reads the
// code page it is given.
typedef struct CharItem {
  char text[4];
  int32_t x;
  int32_t y;
} CharItem;

// A rectangle in image pixels, y growing downward, as the platform's RECT.
typedef struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} RECT;

// Writes outputPath as a PDF of one page: the image at imagePath (JPEG, PNG, TIFF or JPEG 2000, chosen by
// the extension, in any case) at the size its resolution gives, and the count items of items, in array
// order, as invisible Helvetica text at their places scaled from imageWidth x imageHeight pixels to the
// page. Consecutive items on one baseline, left to right, form a line; each line's text is sized to the
// printed text (from the items' spacing along the line and the distance to the next line of its column,
// or, for a line that gives neither, 8 points at 300 pixels per inch, scaled with the page), so that text
// extraction reads the page in the same order and with the same spaces at any resolution, and each glyph
// is stretched to reach the next item when that follows closely on the same line. Items are best given
// in reading order, with a space item between words. The page's content is compressed. The caller keeps
// ownership of everything it passes. Returns 1 when the file was written. Returns 0, and
// leaves no output file behind (an existing one stays as it was), when an argument is unusable (a null
// path, a null items array with a count above 0, an image size below 1), the image cannot be made into a
// page, the page cannot be written (for instance a position beyond what a PDF number can hold), or the
// file cannot be written. A negative count places no item.
__attribute__((visibility("default"))) int Write2Pdf(const char* imagePath, int imageWidth, int imageHeight,
                                                     const CharItem* items, int count,
                                                     const char* outputPath);

// Write2Pdf for items that hold the multibyte codes of code page codePage: 936 (GBK), 950 (Big5), 932
// (Shift-JIS) or 949 (Unified Hangul Code) write the text under that script's composite font (SimSun,
// Ming, Gothic, BatangChe) with a CMap that covers the whole code page (GBK-EUC-H, ETen-B5-H, 90ms-RKSJ-H,
// KSCms-UHC-H), so that a reader maps every code back to its character; any other code page writes exactly
// as Write2Pdf does. Arguments, result and failures as Write2Pdf.
__attribute__((visibility("default"))) int Write2PdfCodePage(const char* imagePath, int imageWidth,
                                                             int imageHeight, const CharItem* items,
                                                             int count, const char* outputPath, int codePage);

// Write2PdfCodePage with vertical writing: `vertical`, when not null, holds one byte per item, and an item
// whose byte is nonzero is set down the page. Its (x, y) is then the middle of its column across and the
// top of its character down the page; consecutive such items, each lower in one column, form one vertical
// line, sized to its characters' steps and to the next column as a horizontal line is to its neighbours.
// The line's text runs down the page (turned a quarter turn clockwise), so that text extraction reads the
// column top to bottom as one line, the columns of a page from right to left, and finds each character
// where it is printed. A null `vertical` writes exactly as Write2PdfCodePage. Arguments, result and
// failures as Write2Pdf; the caller keeps `vertical`, which must hold `count` bytes.
__attribute__((visibility("default"))) int Write2PdfCodePageVertical(const char* imagePath, int imageWidth,
                                                                     int imageHeight, const CharItem* items,
                                                                     int count, const char* outputPath,
                                                                     int codePage, const uint8_t* vertical);

// Rewrites page 1 of the PDF at pdfPath: the page is re-created from its own text strings and images, the
// strings inside the frame round region (region scaled from imageWidth x imageHeight pixels to the page,
// grown by 5 points left and top, 15 right and 10 bottom) are dropped, the frame is drawn in red, and the
// count items are written as invisible text placed as Write2Pdf places them (Helvetica, 36 points). The
// other pages are kept unchanged. The file is replaced only once the new one is complete. Returns 1 when the
// file was rewritten; 0, leaving it as it was, for an unusable argument, a file that does not open as a PDF
// or has no page 1, a page that cannot be re-created or drawn on, or a file that cannot be written.
__attribute__((visibility("default"))) int Append2Pdf(const RECT* region, int imageWidth, int imageHeight,
                                                      const CharItem* items, int count, const char* pdfPath);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(CharItem) == 12, "CharItem is a 12-byte record");
#else
_Static_assert(sizeof(CharItem) == 12, "CharItem is a 12-byte record");
#endif
