// The predefined encoding definitions: PDF's three standard one-byte encodings (StandardEncoding,
// MacRomanEncoding, WinAnsiEncoding over the codes 32 to 255) and the two font-specific stand-ins for
// the built-in encodings of Symbol and ZapfDingbats. Each is a small subclass of PdfEncodingDef, kept
// together here since each differs from the base only in its constructor.
#pragma once

#include "pdflib/PdfEncodingDef.h"

// Adobe's StandardEncoding (base 0).
class PdfStandardEncodingDef : public PdfEncodingDef {
 public:
  PdfStandardEncodingDef();
};

// PDF's MacRomanEncoding (base 1): Mac OS Roman without the characters PDF leaves out.
class PdfMacRomanEncodingDef : public PdfEncodingDef {
 public:
  PdfMacRomanEncodingDef();
};

// PDF's WinAnsiEncoding (base 2): Windows code page 1252 without the codes PDF leaves empty.
class PdfWinAnsiEncodingDef : public PdfEncodingDef {
 public:
  PdfWinAnsiEncodingDef();
};

// The built-in encoding of Symbol: codes 32 to 254, base 3, no characters; writes no Encoding entry.
class PdfSymbolEncodingDef : public PdfEncodingDef {
 public:
  PdfSymbolEncodingDef();
  // Always null: the font keeps its own encoding.
  PdfObject* CreateEncoding(PdfXref* xref) override;
};

// The built-in encoding of ZapfDingbats, as PdfSymbolEncodingDef.
class PdfZapfDingbatsEncodingDef : public PdfEncodingDef {
 public:
  PdfZapfDingbatsEncodingDef();
  // Always null: the font keeps its own encoding.
  PdfObject* CreateEncoding(PdfXref* xref) override;
};
