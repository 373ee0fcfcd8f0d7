// PdfMingFontDef: the Traditional Chinese CJK font family "Ming" and its styles Bold, Italic and BoldItalic,
// each a font definition whose Init fills in the name, the descriptor values and the width ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfMingFontDef : public PdfCIDFontDef {
 public:
  PdfMingFontDef() = default;
  ~PdfMingFontDef() override = default;
  void Init() override;
};

class PdfMingBoldFontDef : public PdfMingFontDef {
 public:
  PdfMingBoldFontDef() = default;
  ~PdfMingBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfMingItalicFontDef : public PdfMingFontDef {
 public:
  PdfMingItalicFontDef() = default;
  ~PdfMingItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfMingBoldItalicFontDef : public PdfMingFontDef {
 public:
  PdfMingBoldItalicFontDef() = default;
  ~PdfMingBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
