// PdfKscEucHCMap: the predefined CMap "KSC-EUC-H": Korean in EUC-KR (KS X 1001), horizontal.
// Init loads Adobe's code-to-CID list and the character collection "Adobe" "Korea1" 0.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfKscEucHCMap : public PdfCMap {
 public:
  PdfKscEucHCMap() = default;
  ~PdfKscEucHCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "KSC-EUC-H"; }
  // The rule of Euc: see PdfCMap::ParseEuc.
  int ParseText(const char* text, int* classes) const override { return ParseEuc(text, classes); }
  int GetWritingMode() const override { return 0; }
};
