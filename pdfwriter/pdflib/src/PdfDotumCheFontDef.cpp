// PdfDotumCheFontDef: the values of the family and its styles.
#include "pdflib/PdfDotumCheFontDef.h"

void PdfDotumCheFontDef::Init() {
  SetName("DotumChe");
  SetCommonMetrics();
  SetFlags(5);
  AddWidthRange(8094, 8189, 500);
}

void PdfDotumCheBoldFontDef::Init() {
  // Each style runs the plain Init first and then applies its style to the same family name, so a
  // change to the base values reaches all four styles.
  PdfDotumCheFontDef::Init();
  ApplyStyle("DotumChe", kBold);
}

void PdfDotumCheItalicFontDef::Init() {
  PdfDotumCheFontDef::Init();
  ApplyStyle("DotumChe", kItalic);
}

void PdfDotumCheBoldItalicFontDef::Init() {
  PdfDotumCheFontDef::Init();
  ApplyStyle("DotumChe", kBoldItalic);
}
