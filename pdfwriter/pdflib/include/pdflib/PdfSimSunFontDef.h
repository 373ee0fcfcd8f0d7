// PdfSimSunFontDef: the Simplified Chinese CJK font family "SimSun" and its styles Bold, Italic and
// BoldItalic, each a font definition whose Init fills in the name, the descriptor values and the width
// ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfSimSunFontDef : public PdfCIDFontDef {
 public:
  PdfSimSunFontDef() = default;
  ~PdfSimSunFontDef() override = default;
  void Init() override;
};

class PdfSimSunBoldFontDef : public PdfSimSunFontDef {
 public:
  PdfSimSunBoldFontDef() = default;
  ~PdfSimSunBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfSimSunItalicFontDef : public PdfSimSunFontDef {
 public:
  PdfSimSunItalicFontDef() = default;
  ~PdfSimSunItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfSimSunBoldItalicFontDef : public PdfSimSunFontDef {
 public:
  PdfSimSunBoldItalicFontDef() = default;
  ~PdfSimSunBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
