// PdfReal: a PDF real number, written by PdfOutputStream::WriteDouble (at most five decimals; a value
// outside -32767..32767 or NaN fails with code -4 when it is written).
#pragma once

#include "pdflib/PdfObject.h"

class PdfReal : public PdfObject {
 public:
  explicit PdfReal(double value) : value_(value) {}
  int GetType() const override { return kPdfReal; }
  double GetValue() const { return value_; }
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  double value_;
};
