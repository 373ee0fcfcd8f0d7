// PdfMincyoFontDef: the Japanese CJK font family "Mincyo" and its styles Bold, Italic and BoldItalic, each a
// font definition whose Init fills in the name, the descriptor values and the width ranges.
#pragma once

#include "pdflib/PdfCIDFontDef.h"

class PdfMincyoFontDef : public PdfCIDFontDef {
 public:
  PdfMincyoFontDef() = default;
  ~PdfMincyoFontDef() override = default;
  void Init() override;
};

class PdfMincyoBoldFontDef : public PdfMincyoFontDef {
 public:
  PdfMincyoBoldFontDef() = default;
  ~PdfMincyoBoldFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfMincyoItalicFontDef : public PdfMincyoFontDef {
 public:
  PdfMincyoItalicFontDef() = default;
  ~PdfMincyoItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};

class PdfMincyoBoldItalicFontDef : public PdfMincyoFontDef {
 public:
  PdfMincyoBoldItalicFontDef() = default;
  ~PdfMincyoBoldItalicFontDef() override = default;
  // The plain family's values, then the style's name, flags, italic angle and StemV.
  void Init() override;
};
