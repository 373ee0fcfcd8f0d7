// PdfSimHeiFontDef: the values of the family and its styles.
#include "pdflib/PdfSimHeiFontDef.h"

void PdfSimHeiFontDef::Init() {
  SetName("SimHei");
  SetCommonMetrics();
  SetFlags(5);
  // Each of the three ranges gets width 500. The first covers 34 values, 666 through 699.
  AddWidthRange(666, 699, 500);
  AddWidthRange(814, 939, 500);
  AddWidthRange(7716, 7716, 500);
}

void PdfSimHeiBoldFontDef::Init() {
  // Each style runs the base Init first, so it starts from the family's name, metrics, flags and
  // widths before ApplyStyle changes them.
  PdfSimHeiFontDef::Init();
  ApplyStyle("SimHei", kBold);
}

void PdfSimHeiItalicFontDef::Init() {
  PdfSimHeiFontDef::Init();
  ApplyStyle("SimHei", kItalic);
}

void PdfSimHeiBoldItalicFontDef::Init() {
  PdfSimHeiFontDef::Init();
  ApplyStyle("SimHei", kBoldItalic);
}
