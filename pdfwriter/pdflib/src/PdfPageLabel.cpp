// PdfPageLabel: entries and writing.
#include "pdflib/PdfPageLabel.h"

#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfText.h"

PdfPageLabel::PdfPageLabel(PdfXref* owner) : PdfDictionary(owner) {}

PdfPageLabel::~PdfPageLabel() = default;

void PdfPageLabel::SetPrefix(const char* prefix) {
  // hasPrefix_ tells an empty prefix from no prefix, which prefix_ alone cannot, so WriteValue
  // knows whether to write P.
  hasPrefix_ = prefix != nullptr;
  prefix_ = prefix != nullptr ? prefix : "";
}

// Rebuilds S, P and St from the fields before every write: a style outside 0 to 4 leaves S as it
// was, and a start of 1 omits St.
void PdfPageLabel::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  static const char* const kStyles[] = {"D", "R", "r", "A", "a"};
  if (style_ >= 0 && style_ <= 4) AddElement("S", new PdfName(kStyles[style_]));
  if (hasPrefix_) {
    AddElement("P", new PdfText(prefix_.c_str()));
  } else {
    RemoveElement("P");
  }
  if (start_ == 1) {
    RemoveElement("St");
  } else {
    AddElement("St", new PdfNumber(start_));
  }
  PdfDictionary::WriteValue(out, encrypt);
}
