// PdfDictionaryElement: ownership of key and value.
#include "pdflib/PdfDictionaryElement.h"

PdfDictionaryElement::PdfDictionaryElement(const char* key, std::unique_ptr<PdfObject> value)
    : value_(std::move(value)) {
  key_ = std::make_unique<PdfName>(key);
}

PdfDictionaryElement::~PdfDictionaryElement() {
  // The key is freed before the value.
  key_.reset();
  value_.reset();
}

void PdfDictionaryElement::SetValue(PdfObject* value) {
  // Setting the value it already holds must not reset it, because reset would free the object
  // being kept.
  if (value == value_.get()) return;
  value_.reset(value);
}
