// PdfBoolean: a PDF boolean ("true" or "false").
#pragma once

#include "pdflib/PdfObject.h"

class PdfBoolean : public PdfObject {
 public:
  // Non-zero is true.
  explicit PdfBoolean(int value) : value_(value) {}
  int GetType() const override { return kPdfBoolean; }
  int GetValue() const { return value_; }
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int value_;
};
