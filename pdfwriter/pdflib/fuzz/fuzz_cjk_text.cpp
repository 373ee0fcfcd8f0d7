// Fuzz target: multibyte text through every predefined CMap and a composite font on it: byte classes,
// conversion to UTF-16BE into a buffer of any size, encoded text and measuring. The first input byte
// chooses the buffer size; the rest is the text (up to its first NUL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pdflib/Pdf90msRksjHCMap.h"
#include "pdflib/Pdf90msRksjVCMap.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfEncodedText.h"
#include "pdflib/PdfEtenB5VCMap.h"
#include "pdflib/PdfGbEucHCMap.h"
#include "pdflib/PdfGbEucVCMap.h"
#include "pdflib/PdfGbkEucHCMap.h"
#include "pdflib/PdfGothicFontDef.h"
#include "pdflib/PdfKscEucHCMap.h"
#include "pdflib/PdfKscmsUhcHCMap.h"
#include "pdflib/PdfType0Font.h"

namespace {

struct Fonts {
  PdfDoc doc;
  std::vector<PdfType0Font*> fonts;
  Fonts() {
    doc.NewDoc();
    PdfCMap* cmaps[] = {new PdfGbEucHCMap,    new PdfGbEucVCMap,  new PdfEtenB5VCMap, new Pdf90msRksjHCMap,
                        new Pdf90msRksjVCMap, new PdfKscEucHCMap, new PdfGbkEucHCMap, new PdfKscmsUhcHCMap};
    auto* def = new PdfGothicFontDef;
    char name[] = "F0";
    for (PdfCMap* cmap : cmaps) {
      ++name[1];
      fonts.push_back(doc.AddType0Font(def, name, cmap));
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fonts fonts;
  if (data == nullptr || size == 0) return 0;
  int bufferSize = data[0];
  std::vector<char> text(data + 1, data + size);
  text.push_back('\0');
  std::size_t length = std::strlen(text.data());
  for (PdfType0Font* font : fonts.fonts) {
    PdfCMap* cmap = font->GetCMap();
    std::vector<int> classes(length + 1, -1);
    if (cmap->ParseText(text.data(), classes.data()) != static_cast<int>(length)) std::abort();
    // An exact-size buffer, so any write past it is caught.
    std::unique_ptr<unsigned char[]> out(new unsigned char[bufferSize == 0 ? 1 : bufferSize]);
    int written = bufferSize;
    int result = cmap->ToUnicodeBE(text.data(), bufferSize == 0 ? nullptr : out.get(), &written);
    if (result > bufferSize || (result >= 0 && result % 2 != 0)) std::abort();
    PdfEncodedText encoded(cmap);
    encoded.SetText(text.data());
    if (encoded.GetCount() < 2 || encoded.GetCount() > static_cast<int>(2 * length + 2)) std::abort();
    std::vector<int> widths(length + 1);
    TextMetrics metrics = font->MeasureChars(text.data(), widths.data());
    if (metrics.byteCount != static_cast<int>(length) || metrics.count > metrics.byteCount) std::abort();
  }
  return 0;
}
