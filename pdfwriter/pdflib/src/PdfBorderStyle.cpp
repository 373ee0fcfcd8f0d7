// PdfBorderStyle: the entries written from the style, width and dash values.
#include "pdflib/PdfBorderStyle.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfReal.h"

PdfBorderStyle::PdfBorderStyle(PdfXref* owner) : PdfDictionary(owner) { SetType("Border"); }

PdfBorderStyle::~PdfBorderStyle() = default;

void PdfBorderStyle::SetDash(int first, int second, int third) {
  dash_[0] = first;
  dash_[1] = second;
  dash_[2] = third;
}

// S, W and D are rebuilt from the stored values at each write, so they follow the latest setters;
// the defaults (width 1, dash 3 0 0) remove their entries.
void PdfBorderStyle::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // The style value is the index, and slot 0 has no name, so only kBorderDashed..kBorderUnderline
  // write S.
  static const char* const kStyles[] = {nullptr, "D", "B", "I", "U"};
  if (style_ >= kBorderDashed && style_ <= kBorderUnderline) {
    AddElement("S", new PdfName(kStyles[style_]));
  } else {
    RemoveElement("S");
  }
  if (width_ == 1) {
    RemoveElement("W");
  } else {
    AddElement("W", new PdfReal(width_));
  }
  if (dash_[0] == 3 && dash_[1] == 0 && dash_[2] == 0) {
    RemoveElement("D");
  } else {
    auto* dash = new PdfArray(GetXref());
    AddElement("D", dash);
    dash->Add(new PdfNumber(dash_[0]));
    // The second dash value is written only when the third is nonzero too: (3, 2, 0) writes [3],
    // (3, 0, 1) writes [3 1] and (3, 2, 1) writes [3 2 1].
    if (dash_[1] != 0 && dash_[2] != 0) dash->Add(new PdfNumber(dash_[1]));
    if (dash_[2] != 0) dash->Add(new PdfNumber(dash_[2]));
  }
  PdfDictionary::WriteValue(out, encrypt);
}
