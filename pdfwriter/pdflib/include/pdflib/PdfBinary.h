// PdfBinary: a PDF hexadecimal string over bytes it borrows: their owner keeps them alive until the
// document has been written or freed.
#pragma once

#include "pdflib/PdfObject.h"

class PdfBinary : public PdfObject {
 public:
  // No bytes.
  PdfBinary() = default;
  int GetType() const override { return kPdfBinary; }
  // Stores the pointer and the count unchanged (nothing is copied); the flag only concerns encryption
  // and has no effect.
  void SetValue(const unsigned char* bytes, int count, int flag);
  const unsigned char* GetValue() const { return bytes_; }
  int GetCount() const { return count_; }
  // A hexadecimal string by WriteHexString; "<>" without bytes.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  const unsigned char* bytes_ = nullptr;
  int count_ = 0;
  int flag_ = 0;
};
