// PdfGbEucVCMap: the predefined CMap "GB-EUC-V": Simplified Chinese in EUC-CN (GB 2312), vertical.
// It loads the same tables as PdfGbEucHCMap and differs only in its name and writing mode.
#pragma once

#include "pdflib/PdfGbEucHCMap.h"

class PdfGbEucVCMap : public PdfGbEucHCMap {
 public:
  PdfGbEucVCMap() = default;
  ~PdfGbEucVCMap() override = default;

  const char* GetName() const override { return "GB-EUC-V"; }
  int GetWritingMode() const override { return 1; }
};
