// PdfBatangCheFontDef: the Korean CJK font family "BatangChe" and its styles Bold, Italic and BoldItalic,
// each a font definition whose Init fills in the name, the descriptor values and the width ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfBatangCheFontDef : public PdfCIDFontDef {
 public:
  PdfBatangCheFontDef() = default;
  ~PdfBatangCheFontDef() override = default;
  void Init() override;
};

class PdfBatangCheBoldFontDef : public PdfBatangCheFontDef {
 public:
  PdfBatangCheBoldFontDef() = default;
  ~PdfBatangCheBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfBatangCheItalicFontDef : public PdfBatangCheFontDef {
 public:
  PdfBatangCheItalicFontDef() = default;
  ~PdfBatangCheItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfBatangCheBoldItalicFontDef : public PdfBatangCheFontDef {
 public:
  PdfBatangCheBoldItalicFontDef() = default;
  ~PdfBatangCheBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
