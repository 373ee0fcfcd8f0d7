// PdfPGothicFontDef: the proportional Japanese CJK font family "PGothic" and its styles Bold, Italic and
// BoldItalic, each a font definition whose Init fills in the name, the descriptor values and the width
// ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfPGothicFontDef : public PdfCIDFontDef {
 public:
  PdfPGothicFontDef() = default;
  ~PdfPGothicFontDef() override = default;
  void Init() override;
};

class PdfPGothicBoldFontDef : public PdfPGothicFontDef {
 public:
  PdfPGothicBoldFontDef() = default;
  ~PdfPGothicBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfPGothicItalicFontDef : public PdfPGothicFontDef {
 public:
  PdfPGothicItalicFontDef() = default;
  ~PdfPGothicItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfPGothicBoldItalicFontDef : public PdfPGothicFontDef {
 public:
  PdfPGothicBoldItalicFontDef() = default;
  ~PdfPGothicBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
