// PdfName: a PDF name of at most 127 bytes, written with "#xx" escapes (/A#20B).
#pragma once

#include "pdflib/PdfObject.h"

class PdfName : public PdfObject {
 public:
  // Copies at most 127 bytes of the name; null gives the empty name.
  explicit PdfName(const char* name);
  // The same, starting with the given object number.
  PdfName(int objectId, const char* name);
  int GetType() const override { return kPdfName; }
  // The name, NUL-terminated; never null.
  const char* GetValue() const { return name_; }
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

  static constexpr int kMaxLength = 127;

 private:
  char name_[kMaxLength + 1] = {};
};
