// Write2Pdf and Write2PdfCodePage: the exports that write a page image and its recognised characters as a
// searchable PDF.
#include "InvisibleText.h"
#include "PdfFontCache.h"
#include "folioforge.h"

extern "C" int Write2Pdf(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                         int count, const char* outputPath) {
  return WriteSearchablePage(imagePath, imageWidth, imageHeight, items, count, outputPath, "Helvetica",
                             kEncodingGb);
}

namespace {

// The composite font whose CMap reads the codes of a CJK code page; Helvetica for any other.
struct LayerFont {
  const char* name;
  int kind;
};

LayerFont LayerFontOf(int codePage) {
  switch (codePage) {
    case 936:
      return {"SimSun", kEncodingGb};
    case 950:
      return {"Ming", kEncodingBig5};
    case 932:
      return {"Gothic", kEncodingJapanese};
    case 949:
      return {"BatangChe", kEncodingKorean};
    default:
      return {"Helvetica", kEncodingGb};
  }
}

}  // namespace

extern "C" int Write2PdfCodePage(const char* imagePath, int imageWidth, int imageHeight,
                                 const CharItem* items, int count, const char* outputPath, int codePage) {
  return Write2PdfCodePageVertical(imagePath, imageWidth, imageHeight, items, count, outputPath, codePage,
                                   nullptr);
}

extern "C" int Write2PdfCodePageVertical(const char* imagePath, int imageWidth, int imageHeight,
                                         const CharItem* items, int count, const char* outputPath,
                                         int codePage, const uint8_t* vertical) {
  const LayerFont font = LayerFontOf(codePage);
  return WriteSearchablePage(imagePath, imageWidth, imageHeight, items, count, outputPath, font.name,
                             font.kind, vertical);
}
