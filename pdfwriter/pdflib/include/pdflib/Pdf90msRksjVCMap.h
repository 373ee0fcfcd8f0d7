// Pdf90msRksjVCMap: the predefined CMap "90ms-RKSJ-V": Japanese in Microsoft's Shift-JIS (code page 932),
// vertical. It loads the same tables as Pdf90msRksjHCMap and differs only in its name and writing mode.
#pragma once

#include "pdflib/Pdf90msRksjHCMap.h"

class Pdf90msRksjVCMap : public Pdf90msRksjHCMap {
 public:
  Pdf90msRksjVCMap() = default;
  ~Pdf90msRksjVCMap() override = default;

  const char* GetName() const override { return "90ms-RKSJ-V"; }
  int GetWritingMode() const override { return 1; }
};
