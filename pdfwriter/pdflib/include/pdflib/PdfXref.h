// PdfXref: a document's cross-reference table. It numbers every indirect object in registration order
// (from 1), owns it until the table is deleted, and writes the objects in number order followed by the
// "xref" section.
#pragma once

#include <memory>
#include <vector>

#include "pdflib/PdfObject.h"

class PdfDoc;

// One entry of the table: entry 0 is free with generation 65535; entry n holds object n.
struct PdfXrefEntry {
  int type;                           // 'f' free or 'n' in use
  int offset;                         // byte offset of the object's first byte in the last write
  int generation;                     // 0, 65535 for entry 0
  std::unique_ptr<PdfObject> object;  // owned; null for entry 0
};

class PdfXref {
 public:
  // An empty table of the document (not owned, may be null).
  explicit PdfXref(PdfDoc* document);
  PdfXref(const PdfXref&) = delete;
  PdfXref& operator=(const PdfXref&) = delete;
  // Deletes every entry in number order, each with its object.
  ~PdfXref();

  // Creates entry 0 when the table has no entries.
  void Init();
  // Registers a free-standing object (number 0) and returns its new number; the table owns it from then
  // on. Failures throw:
  //  - code -1 "PdfXref::AddObject" when memory runs out; the object is deleted (the table took it over);
  //  - code -5 "ERROR: PdfXref::AddObject --invalid object." for a null object, a reference, an object a
  //    container owns, or an object registered already; the object is left alone.
  int AddObject(PdfObject* object);
  // The object of an in-use entry; null for entry 0 or a number outside the table.
  PdfObject* GetObject(int number) const;
  // The number of entries, entry 0 included (0 before Init).
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // The owning document.
  PdfDoc* GetDoc() const { return document_; }
  // Hands the value to the owning document (PdfDoc::SetReserved).
  void SetDocReserved(unsigned int value);
  // The output byte count at which the last write reached the "xref" keyword.
  int GetXrefOffset() const { return xrefOffset_; }
  // The entry of a number (offsets of the last write), or null.
  const PdfXrefEntry* GetEntry(int number) const;

  // Writes every object in number order (objects registered meanwhile, such as Length objects, too), then
  // "xref\r\n0 <count>\r\n" and one 20-byte line per entry. Output errors pass on.
  void WriteToStream(PdfOutputStream& out, PdfEncrypt* encrypt);

 private:
  PdfDoc* document_;
  int xrefOffset_ = 0;
  std::vector<PdfXrefEntry> entries_;
};
