// PdfDictionary: a PDF dictionary of at most 4095 elements with unique keys, written in the order in which
// each key was last set. The base of every dictionary-shaped class of the library (streams, catalog,
// information, page tree, fonts, images).
#pragma once

#include <memory>
#include <vector>

#include "pdflib/PdfDictionaryElement.h"
#include "pdflib/PdfObject.h"

class PdfXref;

class PdfDictionary : public PdfObject {
 public:
  // An empty dictionary. owner (not owned, may be null) resolves references when values are read back.
  explicit PdfDictionary(PdfXref* owner);
  // The same, starting with the given object number.
  PdfDictionary(int objectId, PdfXref* owner);
  // Deletes the elements (key, then value) from the last to the first.
  ~PdfDictionary() override;

  int GetType() const override { return kPdfDictionary; }

  // Sets a key (only its first 127 bytes are kept) to a value and moves the key to the end of the written
  // order. A direct value (class 0) is taken over: its number becomes -1 and the dictionary deletes it
  // with the element. An indirect object or a reference is stored as a new PdfReference and stays with
  // its owner. Setting a key to the very object it holds changes nothing. Returns true; failures throw,
  // and leave the dictionary as it was:
  //  - code -5 "this object(id=%d) is owned by another object." (with this dictionary's number) for a
  //    direct value that another container owns, or the dictionary itself; the value is left alone;
  //  - code -5 "ERROR: PdfDictionary::AddElement --number of items is over [4095].\n" when the dictionary
  //    is full; a direct value is deleted;
  //  - code -5 "ERROR: PdfDictionary::AddElement --value is null." for a null value;
  //  - code -10 "ERROR: PdfDictionary::AddElement" when memory runs out; a direct value is deleted.
  bool AddElement(const char* key, PdfObject* value);
  // Removes the element of that key, if any, and deletes its key and value.
  void RemoveElement(const char* key);
  // The value of the key with references resolved (null without an owner or for a free entry); null
  // when the key is absent. Keys compare byte for byte, with case.
  PdfObject* GetElement(const char* key) const;
  int GetCount() const { return static_cast<int>(elements_.size()); }
  // The key of the element at index, or null.
  const char* GetKeyAt(int index) const;
  // The text of the value when it is a PdfName, else null.
  const char* GetName(const char* key) const;
  // The bytes of the value when it is a PdfText, else null.
  const char* GetText(const char* key) const;
  // True when the Type entry is a name equal to name byte for byte.
  bool IsType(const char* name) const;
  // Sets the Type entry to a new name.
  void SetType(const char* name);
  // Removes and deletes the element at index; an index outside 0..count-1 changes nothing.
  void RemoveAt(int index);
  // Hands the value to the document of the owner table (PdfXref::SetDocReserved); nothing without one.
  void SetDocReserved(unsigned int value);
  // The owner given at construction.
  PdfXref* GetXref() const { return owner_; }
  // "<<\r\n", then per element the key as a name, " ", the value, "\r\n"; then ">>".
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

  static constexpr int kMaxElements = 4095;

 private:
  int FindIndex(const char* key, bool truncate) const;

  PdfXref* owner_;
  std::vector<std::unique_ptr<PdfDictionaryElement>> elements_;
};
