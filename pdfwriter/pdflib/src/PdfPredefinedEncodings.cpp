// The predefined encoding definitions over the generated code tables.
#include "pdflib/PdfPredefinedEncodings.h"

#include "PdfFontTables.h"

PdfStandardEncodingDef::PdfStandardEncodingDef() {
  // Codes 32 through 255 come from the generated table, and the matching base encoding is
  // recorded.
  SetRange(32, 255, kPdfStandardEncodingTable);
  SetBaseEncoding(kBaseEncodingStandard);
}

PdfMacRomanEncodingDef::PdfMacRomanEncodingDef() {
  SetRange(32, 255, kPdfMacRomanEncodingTable);
  SetBaseEncoding(kBaseEncodingMacRoman);
}

PdfWinAnsiEncodingDef::PdfWinAnsiEncodingDef() {
  SetRange(32, 255, kPdfWinAnsiEncodingTable);
  SetBaseEncoding(kBaseEncodingWinAnsi);
}

PdfSymbolEncodingDef::PdfSymbolEncodingDef() {
  // Symbol and ZapfDingbats get an empty range over 32 to 254 and a font-specific base encoding
  // instead of a table.
  SetEmptyRange(32, 254);
  SetBaseEncoding(kBaseEncodingFontSpecific);
}

// Builds no encoding object: the result is always null, and the xref is not touched.
PdfObject* PdfSymbolEncodingDef::CreateEncoding(PdfXref*) { return nullptr; }

PdfZapfDingbatsEncodingDef::PdfZapfDingbatsEncodingDef() {
  SetEmptyRange(32, 254);
  SetBaseEncoding(kBaseEncodingFontSpecific);
}

// Same as Symbol: always null, with no object created.
PdfObject* PdfZapfDingbatsEncodingDef::CreateEncoding(PdfXref*) { return nullptr; }
