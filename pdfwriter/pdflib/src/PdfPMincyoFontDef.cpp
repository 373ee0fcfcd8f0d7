// PdfPMincyoFontDef: the values of the family and its styles.
#include "pdflib/PdfPMincyoFontDef.h"

#include "generated/PdfJapan1Widths.h"

// Sets the base values with a default width of 1000, then one width array per kPMincyoWidths table
// covering codes first to last; the styled subclasses call this before ApplyStyle.
void PdfPMincyoFontDef::Init() {
  SetName("PMincyo-Medium");
  SetCommonMetrics();
  SetFlags(6);
  SetDW(1000);
  for (const PdfJapan1WidthTable& table : kPMincyoWidths)
    AddWidthArray(table.first, table.last, table.widths);
}

void PdfPMincyoBoldFontDef::Init() {
  PdfPMincyoFontDef::Init();
  ApplyStyle("PMincyo", kBold);
}

void PdfPMincyoItalicFontDef::Init() {
  PdfPMincyoFontDef::Init();
  ApplyStyle("PMincyo", kItalic);
}

void PdfPMincyoBoldItalicFontDef::Init() {
  PdfPMincyoFontDef::Init();
  ApplyStyle("PMincyo", kBoldItalic);
}
