// Pdf90msRksjHCMap: the predefined CMap "90ms-RKSJ-H": Japanese in Microsoft's Shift-JIS (code page 932),
// horizontal. Init loads Adobe's code-to-CID list and the character collection "Adobe" "Japan1" 2 with its
// Unicode lists.
#pragma once

#include "pdflib/PdfCMap.h"

class Pdf90msRksjHCMap : public PdfCMap {
 public:
  Pdf90msRksjHCMap() = default;
  ~Pdf90msRksjHCMap() override = default;

  // Loads the tables and the character collection; the document's registry runs it once.
  void Init() override;
  const char* GetName() const override { return "90ms-RKSJ-H"; }
  // The rule of ShiftJis: see PdfCMap::ParseShiftJis.
  int ParseText(const char* text, int* classes) const override { return ParseShiftJis(text, classes); }
  int GetWritingMode() const override { return 0; }
};
