// Write2Pdf: the export that writes a page image and its recognised characters as a searchable PDF.
#include "InvisibleText.h"
#include "PdfFontCache.h"
#include "folioforge.h"

extern "C" int Write2Pdf(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                         int count, const char* outputPath) {
  return WriteSearchablePage(imagePath, imageWidth, imageHeight, items, count, outputPath, "Helvetica",
                             kEncodingGb);
}
