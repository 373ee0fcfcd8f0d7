// PdfDictionary: ownership rules, limits, read-back and writing.
#include "pdflib/PdfDictionary.h"

#include <cstring>
#include <new>

#include "pdflib/PdfException.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfReference.h"
#include "pdflib/PdfText.h"
#include "pdflib/PdfXref.h"

PdfDictionary::PdfDictionary(PdfXref* owner) : owner_(owner) {}

PdfDictionary::PdfDictionary(int objectId, PdfXref* owner) : PdfObject(objectId), owner_(owner) {}

// Elements are destroyed from last to first, and each one frees its own key and value.
PdfDictionary::~PdfDictionary() {
  while (!elements_.empty()) elements_.pop_back();
}

// Keys are compared by length and then by bytes. With truncate, only the first PdfName::kMaxLength
// bytes of key count, and a null key is looked up as an empty one.
int PdfDictionary::FindIndex(const char* key, bool truncate) const {
  if (key == nullptr) key = "";
  std::size_t length = truncate ? strnlen(key, PdfName::kMaxLength) : std::strlen(key);
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const char* k = elements_[i]->GetKey();
    if (std::strlen(k) == length && std::memcmp(k, key, length) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool PdfDictionary::AddElement(const char* key, PdfObject* value) {
  if (value == nullptr)
    throw PdfException(kPdfErrInvalid, "ERROR: PdfDictionary::AddElement --value is null.");
  // The key is stored cut to 127 bytes, so an existing element is looked up by the stored form.
  int existing = FindIndex(key, true);
  // Storing the same value under its key again changes nothing, and the value stays where it is.
  if (existing >= 0 && elements_[static_cast<std::size_t>(existing)]->GetValue() == value) return true;
  bool direct = value->GetObjectClass() == 0;
  // A dictionary cannot hold itself, and a direct value that another object already holds is
  // refused and left with the caller.
  if (value == this || (direct && value->IsOwned())) {
    throw PdfException(kPdfErrInvalid, "this object(id=%d) is owned by another object.", GetObjectId());
  }
  // Over the limit, a direct value is deleted, because the call took it over. An indirect value
  // stays with its table.
  if (GetCount() >= kMaxElements) {
    if (direct) delete value;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfDictionary::AddElement --number of items is over [%d].\n",
                       kMaxElements);
  }
  std::unique_ptr<PdfDictionaryElement> element;
  try {
    // held owns what is to be stored until the element takes it; on failure it deletes a direct value
    // (and a new reference), never an indirect object.
    std::unique_ptr<PdfObject> held(direct ? value : nullptr);
    // Room for the new element first, so that nothing is removed when the list cannot grow.
    elements_.reserve(elements_.size() + 1);
    // An indirect value is stored as a reference to its object id, while the table keeps the
    // object itself.
    if (!direct) held = std::make_unique<PdfReference>(value->GetObjectId());
    element = std::make_unique<PdfDictionaryElement>(key, std::move(held));
  } catch (const std::bad_alloc&) {
    throw PdfException(kPdfErrElement, "ERROR: PdfDictionary::AddElement");
  }
  // The id becomes -1 only once the element is built. A failure above throws before this point and
  // leaves any old element in place.
  if (direct) value->SetObjectId(-1);
  // A replaced element is removed only now, and the new one goes to the end: replacing A in A, B,
  // C gives B, C, A.
  if (existing >= 0) elements_.erase(elements_.begin() + existing);
  elements_.push_back(std::move(element));
  return true;
}

void PdfDictionary::RemoveElement(const char* key) {
  int index = FindIndex(key, false);
  if (index >= 0) elements_.erase(elements_.begin() + index);
}

PdfObject* PdfDictionary::GetElement(const char* key) const {
  int index = FindIndex(key, false);
  if (index < 0) return nullptr;
  PdfObject* value = elements_[static_cast<std::size_t>(index)]->GetValue();
  if (value == nullptr) return nullptr;
  // A stored reference (class 2) is resolved through the owner's table by object id. Without an
  // owner the lookup gives null.
  if (value->GetObjectClass() == 2) {
    return owner_ != nullptr ? owner_->GetObject(value->GetObjectId()) : nullptr;
  }
  return value;
}

const char* PdfDictionary::GetKeyAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return elements_[static_cast<std::size_t>(index)]->GetKey();
}

// GetName and GetText give null when the key is missing or its resolved value has another type.
const char* PdfDictionary::GetName(const char* key) const {
  PdfObject* value = GetElement(key);
  if (value == nullptr || value->GetType() != kPdfName) return nullptr;
  return static_cast<PdfName*>(value)->GetValue();
}

const char* PdfDictionary::GetText(const char* key) const {
  PdfObject* value = GetElement(key);
  if (value == nullptr || value->GetType() != kPdfText) return nullptr;
  return static_cast<PdfText*>(value)->GetValue();
}

// Gives false when either the Type entry or name is missing.
bool PdfDictionary::IsType(const char* name) const {
  const char* type = GetName("Type");
  return type != nullptr && name != nullptr && std::strcmp(type, name) == 0;
}

void PdfDictionary::SetType(const char* name) { AddElement("Type", new PdfName(name)); }

void PdfDictionary::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  elements_.erase(elements_.begin() + index);
}

void PdfDictionary::SetDocReserved(unsigned int value) {
  if (owner_ != nullptr) owner_->SetDocReserved(value);
}

// Each entry is written as the escaped key, a space, the value and CRLF. An element with no value
// writes only its key.
void PdfDictionary::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  out.WriteString("<<\r\n");
  for (auto& element : elements_) {
    WriteEscapedName(out, element->GetKey());
    out.WriteChar(' ');
    if (element->GetValue() != nullptr) element->GetValue()->WriteValue(out, encrypt);
    out.WriteString("\r\n");
  }
  out.WriteString(">>");
}
