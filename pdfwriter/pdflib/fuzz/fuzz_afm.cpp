// Fuzz target for the AFM reader: the input is read as an AFM file; a definition that loads is made into
// a font of a new document, which measures a text and is written out, so that whatever the header and
// rows held reaches the widths table, the font descriptor and the writers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInputFile.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfType1Font.h"
#include "pdflib/PdfType1FontDef.h"

namespace {

// Counts the bytes and forgets them.
class NullOut : public PdfOutputStream {
 public:
  int Write(const char*, int count) override {
    if (count > 0) AddTotal(count);
    return count;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzInputFile input("afm", data, size);
  if (input.path().empty()) return 0;
  auto def = std::make_unique<PdfType1FontDef>();
  bool loaded = false;
  try {
    def->LoadAfm(input.path().c_str());
    loaded = true;
  } catch (const PdfException&) {
  }
  if (!loaded) return 0;
  try {
    PdfDoc doc;
    doc.NewDoc();
    PdfType1Font* font = doc.AddType1Font(def.release(), "Fuzz", nullptr);
    font->TextWidth("The quick brown fox \x80\xFF");
    font->MeasureText("The quick brown fox", 100, 12, 1, 2, nullptr);
    NullOut out;
    doc.WriteToStream(out);
  } catch (const PdfException&) {
  }
  return 0;
}
