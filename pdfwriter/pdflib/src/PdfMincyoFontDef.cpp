// PdfMincyoFontDef: the values of the family and its styles.
#include "pdflib/PdfMincyoFontDef.h"

// Sets the family's base values; each styled subclass below runs this first and then applies its
// own style with ApplyStyle.
void PdfMincyoFontDef::Init() {
  SetName("Mincyo");
  SetCommonMetrics();
  SetFlags(7);
  AddWidthRange(231, 631, 500);
}

void PdfMincyoBoldFontDef::Init() {
  PdfMincyoFontDef::Init();
  ApplyStyle("Mincyo", kBold);
}

void PdfMincyoItalicFontDef::Init() {
  PdfMincyoFontDef::Init();
  ApplyStyle("Mincyo", kItalic);
}

void PdfMincyoBoldItalicFontDef::Init() {
  PdfMincyoFontDef::Init();
  ApplyStyle("Mincyo", kBoldItalic);
}
