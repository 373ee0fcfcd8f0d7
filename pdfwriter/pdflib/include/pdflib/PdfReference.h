// PdfReference: a reference to an indirect object ("12 0 R"). Containers make one for every indirect
// object they are given; a reference never keeps its target alive.
#pragma once

#include "pdflib/PdfObject.h"

class PdfReference : public PdfObject {
 public:
  // A reference to the object numbered targetId (kept in the object-number field), generation 0.
  explicit PdfReference(int targetId) : PdfObject(targetId) {}
  int GetObjectClass() const override { return 2; }
  int GetType() const override { return kPdfReference; }
  bool IsOwned() const override { return true; }
  // Writes "<number> <generation> R".
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;
};
