// PdfXObject: construction and name.
#include "pdflib/PdfXObject.h"

#include <cstring>

#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"

PdfXObject::PdfXObject(PdfDoc* document) : PdfStream(document != nullptr ? document->GetXref() : nullptr) {
  try {
    SetType("XObject");
  } catch (const PdfException&) {
    // A failure to add the entry is ignored: the object stays usable without it.
  }
}

PdfXObject::~PdfXObject() = default;

void PdfXObject::SetName(const char* name) {
  std::memset(name_, 0, sizeof name_);
  if (name != nullptr) std::memcpy(name_, name, strnlen(name, sizeof name_ - 1));
}
