// PdfSimSunFontDef: the values of the family and its styles.
#include "pdflib/PdfSimSunFontDef.h"

void PdfSimSunFontDef::Init() {
  SetName("SimSun");
  SetCommonMetrics();
  // Same width ranges as SimHei. The two families differ here only in the flags value.
  SetFlags(7);
  AddWidthRange(666, 699, 500);
  AddWidthRange(814, 939, 500);
  AddWidthRange(7716, 7716, 500);
}

void PdfSimSunBoldFontDef::Init() {
  // Each style runs the base Init first, then ApplyStyle for its own style.
  PdfSimSunFontDef::Init();
  ApplyStyle("SimSun", kBold);
}

void PdfSimSunItalicFontDef::Init() {
  PdfSimSunFontDef::Init();
  ApplyStyle("SimSun", kItalic);
}

void PdfSimSunBoldItalicFontDef::Init() {
  PdfSimSunFontDef::Init();
  ApplyStyle("SimSun", kBoldItalic);
}
