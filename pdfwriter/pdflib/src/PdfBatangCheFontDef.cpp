// PdfBatangCheFontDef: the values of the family and its styles.
#include "pdflib/PdfBatangCheFontDef.h"

// Sets the fixed family metrics and flags 7, and gives CIDs 8094..8189 the single width 500.
void PdfBatangCheFontDef::Init() {
  SetName("BatangChe");
  SetCommonMetrics();
  SetFlags(7);
  AddWidthRange(8094, 8189, 500);
}

// Each style runs the base Init first, and ApplyStyle then renames the definition and adjusts its
// flags, italic angle and stem width.
void PdfBatangCheBoldFontDef::Init() {
  PdfBatangCheFontDef::Init();
  ApplyStyle("BatangChe", kBold);
}

void PdfBatangCheItalicFontDef::Init() {
  PdfBatangCheFontDef::Init();
  ApplyStyle("BatangChe", kItalic);
}

void PdfBatangCheBoldItalicFontDef::Init() {
  PdfBatangCheFontDef::Init();
  ApplyStyle("BatangChe", kBoldItalic);
}
