// PdfPMincyoFontDef: the proportional Japanese CJK font family "PMincyo-Medium" and its styles Bold, Italic
// and BoldItalic, each a font definition whose Init fills in the name, the descriptor values and the width
// ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfPMincyoFontDef : public PdfCIDFontDef {
 public:
  PdfPMincyoFontDef() = default;
  ~PdfPMincyoFontDef() override = default;
  void Init() override;
};

class PdfPMincyoBoldFontDef : public PdfPMincyoFontDef {
 public:
  PdfPMincyoBoldFontDef() = default;
  ~PdfPMincyoBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfPMincyoItalicFontDef : public PdfPMincyoFontDef {
 public:
  PdfPMincyoItalicFontDef() = default;
  ~PdfPMincyoItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfPMincyoBoldItalicFontDef : public PdfPMincyoFontDef {
 public:
  PdfPMincyoBoldItalicFontDef() = default;
  ~PdfPMincyoBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
