// PdfTrailer: the trailer dictionary of a document (Root, Info, ID, Size) and the lines that end the
// file ("startxref", the cross-reference offset, "%%EOF").
#pragma once

#include <memory>

#include "pdflib/PdfDictionary.h"

class PdfXref;

class PdfTrailer {
 public:
  // An empty trailer dictionary on the table (not owned); the dictionary is never registered.
  explicit PdfTrailer(PdfXref* table);
  PdfTrailer(const PdfTrailer&) = delete;
  PdfTrailer& operator=(const PdfTrailer&) = delete;
  ~PdfTrailer();

  // Sets Root and Info (references to the registered catalog and information dictionary).
  void SetRoot(PdfObject* catalog);
  void SetInfo(PdfObject* information);
  // Sets Size to a new integer (moving the key last).
  void SetSize(int count);
  void SetXrefOffset(int offset) { xrefOffset_ = offset; }
  // Copies the 16 bytes (null sets zeros) into both identifiers and sets ID to an array of two hexadecimal
  // strings over the copies; a second call replaces the entry and moves it last.
  void SetId(const unsigned char id[16]);
  // Does nothing.
  void Reserved(void* value);
  // The trailer dictionary, owned by the trailer.
  PdfDictionary* GetDictionary() const { return dictionary_.get(); }
  // Writes "trailer\r\n", the dictionary, "\r\nstartxref\r\n", the offset and "\r\n%%EOF\r\n".
  void WriteToStream(PdfOutputStream& out);

 private:
  std::unique_ptr<PdfDictionary> dictionary_;
  int xrefOffset_ = 0;
  PdfXref* table_;
  unsigned char id_[2][16] = {};
};
