// PdfEncodedText: a text string outside content streams (outline title, annotation contents, document
// information entry) that carries Unicode: a byte text converted once, when it is set, into UTF-16BE with
// the byte-order mark FE FF through a CMap (multibyte CJK text) or an encoding definition (one-byte
// text), and written as a hexadecimal string.
#pragma once

#include <memory>

#include "pdflib/PdfBinary.h"

class PdfCMap;
class PdfEncodingDef;

class PdfEncodedText : public PdfBinary {
 public:
  // A free-standing direct object without bytes and without a conversion: SetText fails on it.
  PdfEncodedText();
  // The same with a CMap, or an encoding definition, as the conversion. The object borrows it: it must
  // stay alive while the object can be converted or written (the text setters hand it to the document's
  // registry for that).
  explicit PdfEncodedText(PdfCMap* cmap);
  explicit PdfEncodedText(PdfEncodingDef* encoding);
  ~PdfEncodedText() override;

  int GetType() const override { return kPdfEncodedText; }

  // Converts the NUL-terminated text (null counts as empty) and keeps the UTF-16BE bytes in place of those
  // of the previous call. An empty text keeps the byte-order mark alone. Without a conversion throws code
  // -16 "ERROR: Encoding object is not set or is invalid." and keeps the bytes held before.
  void SetText(const char* text);

  PdfCMap* GetCMap() const { return cmap_; }
  PdfEncodingDef* GetEncoding() const { return encoding_; }

 private:
  std::unique_ptr<unsigned char[]> buffer_;  // the bytes PdfBinary points at
  PdfCMap* cmap_ = nullptr;                  // borrowed
  PdfEncodingDef* encoding_ = nullptr;       // borrowed
};
