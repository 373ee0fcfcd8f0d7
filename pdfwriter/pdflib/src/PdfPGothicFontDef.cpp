// PdfPGothicFontDef: the values of the family and its styles.
#include "pdflib/PdfPGothicFontDef.h"

#include "generated/PdfJapan1Widths.h"

// Sets the base values with a default width of 1000, then one width array per kPGothicWidths table
// covering codes first to last; the three styled subclasses start from this.
void PdfPGothicFontDef::Init() {
  SetName("PGothic");
  SetCommonMetrics();
  SetFlags(4);
  SetDW(1000);
  for (const PdfJapan1WidthTable& table : kPGothicWidths)
    AddWidthArray(table.first, table.last, table.widths);
}

void PdfPGothicBoldFontDef::Init() {
  PdfPGothicFontDef::Init();
  ApplyStyle("PGothic", kBold);
}

void PdfPGothicItalicFontDef::Init() {
  PdfPGothicFontDef::Init();
  ApplyStyle("PGothic", kItalic);
}

void PdfPGothicBoldItalicFontDef::Init() {
  PdfPGothicFontDef::Init();
  ApplyStyle("PGothic", kBoldItalic);
}
