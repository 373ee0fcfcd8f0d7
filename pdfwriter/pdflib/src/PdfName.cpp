// PdfName: copying and writing.
#include "pdflib/PdfName.h"

#include <cstring>

PdfName::PdfName(const char* name) {
  // Copies at most kMaxLength bytes, stopping at the first zero; a null name leaves name_ as it
  // was initialised.
  if (name != nullptr) std::memcpy(name_, name, strnlen(name, kMaxLength));
}

PdfName::PdfName(int objectId, const char* name) : PdfObject(objectId) {
  if (name != nullptr) std::memcpy(name_, name, strnlen(name, kMaxLength));
}

void PdfName::WriteValue(PdfOutputStream& out, PdfEncrypt*) { WriteEscapedName(out, name_); }
