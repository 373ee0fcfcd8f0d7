// The definitions of the 14 standard PDF fonts, which every viewer supplies without embedding: four
// Courier, four Times and four Helvetica faces, Symbol and ZapfDingbats. Each constructor fills the
// definition with Adobe's published metrics (name, glyph rows, ascender, descender, and for Symbol and
// ZapfDingbats codes 32..254 and their own encoding) and sets the built-in mark. The classes differ only in
// their data, so they are kept together here.
#pragma once

#include "pdflib/PdfType1FontDef.h"

class PdfCourierFontDef : public PdfType1FontDef {
 public:
  PdfCourierFontDef();
};

class PdfCourierBoldFontDef : public PdfType1FontDef {
 public:
  PdfCourierBoldFontDef();
};

class PdfCourierBoldObliqueFontDef : public PdfType1FontDef {
 public:
  PdfCourierBoldObliqueFontDef();
};

class PdfCourierObliqueFontDef : public PdfType1FontDef {
 public:
  PdfCourierObliqueFontDef();
};

class PdfTimesRomanFontDef : public PdfType1FontDef {
 public:
  PdfTimesRomanFontDef();
};

class PdfTimesBoldFontDef : public PdfType1FontDef {
 public:
  PdfTimesBoldFontDef();
};

class PdfTimesBoldItalicFontDef : public PdfType1FontDef {
 public:
  PdfTimesBoldItalicFontDef();
};

class PdfTimesItalicFontDef : public PdfType1FontDef {
 public:
  PdfTimesItalicFontDef();
};

class PdfHelveticaFontDef : public PdfType1FontDef {
 public:
  PdfHelveticaFontDef();
};

class PdfHelveticaBoldFontDef : public PdfType1FontDef {
 public:
  PdfHelveticaBoldFontDef();
};

class PdfHelveticaBoldObliqueFontDef : public PdfType1FontDef {
 public:
  PdfHelveticaBoldObliqueFontDef();
};

class PdfHelveticaObliqueFontDef : public PdfType1FontDef {
 public:
  PdfHelveticaObliqueFontDef();
};

class PdfSymbolFontDef : public PdfType1FontDef {
 public:
  PdfSymbolFontDef();
};

class PdfZapfDingbatsFontDef : public PdfType1FontDef {
 public:
  PdfZapfDingbatsFontDef();
};
