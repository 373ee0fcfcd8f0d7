// PdfGbkEucHCMap: the predefined CMap "GBK-EUC-H": Simplified Chinese in GBK (code page 936 whole, GB 2312
// and its extensions), horizontal. Init loads Adobe's code-to-CID list, the character collection "Adobe"
// "GB1" 2 and the GB1 Unicode lists.
#pragma once

#include "pdflib/PdfCMap.h"

class PdfGbkEucHCMap : public PdfCMap {
 public:
  PdfGbkEucHCMap() = default;
  ~PdfGbkEucHCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "GBK-EUC-H"; }
  // The rule of Gbk: see PdfCMap::ParseGbk.
  int ParseText(const char* text, int* classes) const override { return ParseGbk(text, classes); }
  int GetWritingMode() const override { return 0; }
};
