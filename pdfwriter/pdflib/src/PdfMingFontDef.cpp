// PdfMingFontDef: the values of the family and its styles.
#include "pdflib/PdfMingFontDef.h"

void PdfMingFontDef::Init() {
  SetName("Ming");
  SetCommonMetrics();
  SetFlags(5);
  AddWidthRange(13648, 13742, 500);
}

void PdfMingBoldFontDef::Init() {
  PdfMingFontDef::Init();
  ApplyStyle("Ming", kBold);
}

void PdfMingItalicFontDef::Init() {
  PdfMingFontDef::Init();
  ApplyStyle("Ming", kItalic);
}

void PdfMingBoldItalicFontDef::Init() {
  PdfMingFontDef::Init();
  ApplyStyle("Ming", kBoldItalic);
}
