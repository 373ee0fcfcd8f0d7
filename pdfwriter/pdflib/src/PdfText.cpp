// PdfText: copying and writing.
#include "pdflib/PdfText.h"

#include <cstring>

namespace {

// Null becomes empty text. Longer input is cut to kMaxLength bytes, and strnlen never reads beyond
// that.
std::string CopyText(const char* text) {
  if (text == nullptr) return std::string();
  return std::string(text, strnlen(text, PdfText::kMaxLength));
}

}  // namespace

PdfText::PdfText(const char* text) : text_(CopyText(text)) {}

PdfText::PdfText(int objectId, const char* text) : PdfObject(objectId), text_(CopyText(text)) {}

// The stored text is written through WriteEscapedText, and the encryption argument is not used.
void PdfText::WriteValue(PdfOutputStream& out, PdfEncrypt*) { WriteEscapedText(out, text_.c_str()); }
