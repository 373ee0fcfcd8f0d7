// PdfEtenB5VCMap: the predefined CMap "ETen-B5-V": Traditional Chinese in Big5 with the ETen extensions,
// vertical. Init loads Adobe's code-to-CID list and the character collection "Adobe" "CNS1" 0 with its
// Unicode lists.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfEtenB5VCMap : public PdfCMap {
 public:
  PdfEtenB5VCMap() = default;
  ~PdfEtenB5VCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "ETen-B5-V"; }
  // The rule of Big5: see PdfCMap::ParseBig5.
  int ParseText(const char* text, int* classes) const override { return ParseBig5(text, classes); }
  int GetWritingMode() const override { return 1; }
};
