// PdfText: a PDF literal string holding its own copy of a byte string (at most 65535 bytes).
#pragma once

#include <string>

#include "pdflib/PdfObject.h"

class PdfText : public PdfObject {
 public:
  // Copies the text up to its first NUL, cut to 65535 bytes; null or empty keeps nothing.
  explicit PdfText(const char* text);
  // The same, starting with the given object number.
  PdfText(int objectId, const char* text);
  int GetType() const override { return kPdfText; }
  // The bytes held (NUL-terminated), or null when the object holds none.
  const char* GetValue() const { return text_.empty() ? nullptr : text_.c_str(); }
  // A literal string by WriteEscapedText; "()" when empty.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

  static constexpr int kMaxLength = 65535;

 private:
  std::string text_;
};
