// PdfEtenB5HCMap: the predefined CMap "ETen-B5-H": Traditional Chinese in Big5 with the ETen extensions,
// horizontal. Init loads the same code-to-CID list, character collection ("Adobe" "CNS1" 0) and Unicode
// lists as the vertical ETen-B5-V; only the writing mode differs.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfEtenB5HCMap : public PdfCMap {
 public:
  PdfEtenB5HCMap() = default;
  ~PdfEtenB5HCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "ETen-B5-H"; }
  // The rule of Big5: see PdfCMap::ParseBig5.
  int ParseText(const char* text, int* classes) const override { return ParseBig5(text, classes); }
};
