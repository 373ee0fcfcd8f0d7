// PdfGothicFontDef: the Japanese CJK font family "Gothic" and its styles Bold, Italic and BoldItalic, each a
// font definition whose Init fills in the name, the descriptor values and the width ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfGothicFontDef : public PdfCIDFontDef {
 public:
  PdfGothicFontDef() = default;
  ~PdfGothicFontDef() override = default;
  void Init() override;
};

class PdfGothicBoldFontDef : public PdfGothicFontDef {
 public:
  PdfGothicBoldFontDef() = default;
  ~PdfGothicBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfGothicItalicFontDef : public PdfGothicFontDef {
 public:
  PdfGothicItalicFontDef() = default;
  ~PdfGothicItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfGothicBoldItalicFontDef : public PdfGothicFontDef {
 public:
  PdfGothicBoldItalicFontDef() = default;
  ~PdfGothicBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
