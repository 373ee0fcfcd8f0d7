// PdfGothicFontDef: the values of the family and its styles.
#include "pdflib/PdfGothicFontDef.h"

void PdfGothicFontDef::Init() {
  // Every styled variant below starts from these regular values.
  SetName("Gothic");
  SetCommonMetrics();
  SetFlags(5);
  AddWidthRange(231, 631, 500);
}

void PdfGothicBoldFontDef::Init() {
  // The base Init runs first, so ApplyStyle changes the regular values instead of starting from an
  // empty definition; the italic and bold-italic variants follow the same order.
  PdfGothicFontDef::Init();
  ApplyStyle("Gothic", kBold);
}

void PdfGothicItalicFontDef::Init() {
  PdfGothicFontDef::Init();
  ApplyStyle("Gothic", kItalic);
}

void PdfGothicBoldItalicFontDef::Init() {
  PdfGothicFontDef::Init();
  ApplyStyle("Gothic", kBoldItalic);
}
