// PdfSimHeiFontDef: the Simplified Chinese CJK font family "SimHei" and its styles Bold, Italic and
// BoldItalic, each a font definition whose Init fills in the name, the descriptor values and the width
// ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfSimHeiFontDef : public PdfCIDFontDef {
 public:
  PdfSimHeiFontDef() = default;
  ~PdfSimHeiFontDef() override = default;
  void Init() override;
};

class PdfSimHeiBoldFontDef : public PdfSimHeiFontDef {
 public:
  PdfSimHeiBoldFontDef() = default;
  ~PdfSimHeiBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfSimHeiItalicFontDef : public PdfSimHeiFontDef {
 public:
  PdfSimHeiItalicFontDef() = default;
  ~PdfSimHeiItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfSimHeiBoldItalicFontDef : public PdfSimHeiFontDef {
 public:
  PdfSimHeiBoldItalicFontDef() = default;
  ~PdfSimHeiBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
