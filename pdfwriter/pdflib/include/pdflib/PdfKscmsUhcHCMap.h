// PdfKscmsUhcHCMap: the predefined CMap "KSCms-UHC-H": Korean in the Unified Hangul Code (code page 949
// whole, KS X 1001 and every further Hangul syllable), horizontal. Init loads Adobe's code-to-CID list and
// the character collection "Adobe" "Korea1" 1.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfKscmsUhcHCMap : public PdfCMap {
 public:
  PdfKscmsUhcHCMap() = default;
  ~PdfKscmsUhcHCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "KSCms-UHC-H"; }
  // The rule of Uhc: see PdfCMap::ParseUhc.
  int ParseText(const char* text, int* classes) const override { return ParseUhc(text, classes); }
  int GetWritingMode() const override { return 0; }
};
