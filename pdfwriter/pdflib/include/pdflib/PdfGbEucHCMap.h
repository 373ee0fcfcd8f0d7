// PdfGbEucHCMap: the predefined CMap "GB-EUC-H": Simplified Chinese in EUC-CN (GB 2312), horizontal.
// Init loads Adobe's code-to-CID list and the character collection "Adobe" "GB1" 0 with its Unicode lists.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfGbEucHCMap : public PdfCMap {
 public:
  PdfGbEucHCMap() = default;
  ~PdfGbEucHCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "GB-EUC-H"; }
  // The rule of Euc: see PdfCMap::ParseEuc.
  int ParseText(const char* text, int* classes) const override { return ParseEuc(text, classes); }
  int GetWritingMode() const override { return 0; }
};
