// PdfXObject: the base of the external objects a page draws with "Do" (images), a stream with the
// name under which the document's XObject registry lists it.
#pragma once

#include "pdflib/PdfStream.h"

class PdfDoc;

class PdfXObject : public PdfStream {
 public:
  // A stream on the document's table (none without a document or before NewDoc), not registered, with
  // an empty name and Type /XObject.
  explicit PdfXObject(PdfDoc* document);
  ~PdfXObject() override;

  // True once the object holds its data; only loaded objects can be registered.
  virtual bool IsLoaded() const = 0;

  // The registration name; empty means not registered. Never null.
  const char* GetName() const { return name_; }
  // Copies at most 127 bytes of the name (null empties it).
  void SetName(const char* name);

 private:
  char name_[128] = {};
};
