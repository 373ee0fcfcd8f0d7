// PdfDictionaryElement: one key and value of a PdfDictionary. The element owns its key (a PdfName of at
// most 127 bytes) and its value (a direct object or a PdfReference).
#pragma once

#include <memory>

#include "pdflib/PdfName.h"

class PdfDictionaryElement {
 public:
  // Takes the value over (it is deleted with the element, also when building the element fails).
  PdfDictionaryElement(const char* key, std::unique_ptr<PdfObject> value);
  PdfDictionaryElement(const PdfDictionaryElement&) = delete;
  PdfDictionaryElement& operator=(const PdfDictionaryElement&) = delete;
  // Deletes the key, then the value.
  ~PdfDictionaryElement();

  const char* GetKey() const { return key_->GetValue(); }
  PdfName* GetKeyName() const { return key_.get(); }
  PdfObject* GetValue() const { return value_.get(); }
  // Replaces the value: the old one is deleted (also when the new value is null); setting the value it
  // already holds changes nothing. The element takes the new value over.
  void SetValue(PdfObject* value);

 private:
  std::unique_ptr<PdfName> key_;
  std::unique_ptr<PdfObject> value_;
};
