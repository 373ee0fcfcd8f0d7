// PdfNumber: a PDF integer, written as "%d".
#pragma once

#include "pdflib/PdfObject.h"

class PdfNumber : public PdfObject {
 public:
  explicit PdfNumber(int value) : value_(value) {}
  int GetType() const override { return kPdfNumber; }
  int GetValue() const { return value_; }
  // Sets the value; the stream writer fills in Length objects with it.
  void SetValue(int value) { value_ = value; }
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int value_;
};
