// PdfDotumCheFontDef: the Korean CJK font family "DotumChe" and its styles Bold, Italic and BoldItalic, each
// a font definition whose Init fills in the name, the descriptor values and the width ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfDotumCheFontDef : public PdfCIDFontDef {
 public:
  PdfDotumCheFontDef() = default;
  ~PdfDotumCheFontDef() override = default;
  void Init() override;
};

class PdfDotumCheBoldFontDef : public PdfDotumCheFontDef {
 public:
  PdfDotumCheBoldFontDef() = default;
  ~PdfDotumCheBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfDotumCheItalicFontDef : public PdfDotumCheFontDef {
 public:
  PdfDotumCheItalicFontDef() = default;
  ~PdfDotumCheItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfDotumCheBoldItalicFontDef : public PdfDotumCheFontDef {
 public:
  PdfDotumCheBoldItalicFontDef() = default;
  ~PdfDotumCheBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
