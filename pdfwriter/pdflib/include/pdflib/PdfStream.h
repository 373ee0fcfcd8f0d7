// PdfStream: a PDF stream, a dictionary followed by a block of data. The creator fills the data buffer
// and sets filter flags; writing sets Filter (and the fax entries), makes Length an indirect integer
// numbered after the stream and fills it in once the data is written.
#pragma once

#include <memory>

#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfMemStream.h"

class PdfNumber;

// Filter flags, and the name each one puts into the written Filter array.
enum PdfFilterFlag {
  kPdfFilterFlateEncode = 0x02,  // compress with Flate while writing: FlateDecode
  kPdfFilterFlate = 0x01,        // the data already is Flate-compressed: FlateDecode
  kPdfFilterJpx = 0x04,          // a JPEG 2000 file: JPXDecode
  kPdfFilterDct = 0x08,          // a JPEG file: DCTDecode
  kPdfFilterCcittFax = 0x10,     // CCITT Group 4 data: Filter /CCITTFaxDecode, Name /X, DecodeParms
  kPdfFilterLzw = 0x20,          // LZW data: LZWDecode
};

class PdfStream : public PdfDictionary {
 public:
  // An empty stream dictionary on the table, no data, flags 0.
  explicit PdfStream(PdfXref* owner);
  // The same, starting with the given object number.
  PdfStream(int objectId, PdfXref* owner);
  ~PdfStream() override;

  int GetType() const override { return kPdfStream; }

  // The data buffer (1024-byte blocks), owned by the stream; the first call creates it and sets Filter to
  // an empty array, which the writer always replaces or removes.
  PdfMemStream* GetData();
  // Adds the flags of PdfFilterFlag (bitwise OR); other bits are ignored.
  void SetFilter(int flags);
  // Removes the given bits from the flags.
  void ClearFilter(int flags);
  int GetFilter() const { return flags_; }
  // The Columns and Rows written with the fax flag.
  void SetFaxSize(int columns, int rows);

  // Writes the stream. Without data it writes a plain dictionary without Length and Filter (a stream that
  // must always be a stream, such as a page's content stream, writes "Length 0" and no data instead).
  // With data: Length becomes an indirect integer numbered after the stream (one registered earlier is
  // kept), Filter is set from the flags and PrepareDictionary runs, then the dictionary,
  // "\r\nstream\r\n", the data (compressed with flag 0x02), "\r\nendstream"; Length then holds the byte
  // count written between the two line breaks. Errors of the data and the containers pass on.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;
  // Adds or replaces entries that depend on a subclass's filter just before the dictionary is written.
  // Empty here.
  virtual void PrepareDictionary(PdfOutputStream& out, PdfEncrypt* encrypt);

 protected:
  // Makes the stream write itself as a stream even when it holds no data.
  void SetAlwaysStream(bool always) { alwaysStream_ = always; }

 private:
  PdfNumber* EnsureLength();

  std::unique_ptr<PdfMemStream> data_;
  int flags_ = 0;
  int faxColumns_ = 0;
  int faxRows_ = 0;
  bool alwaysStream_ = false;
};
