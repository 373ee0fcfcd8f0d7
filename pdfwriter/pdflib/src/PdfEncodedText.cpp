// PdfEncodedText: conversion to UTF-16BE.
#include "pdflib/PdfEncodedText.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "pdflib/PdfCMap.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"

PdfEncodedText::PdfEncodedText() = default;

PdfEncodedText::PdfEncodedText(PdfCMap* cmap) : cmap_(cmap) {}

PdfEncodedText::PdfEncodedText(PdfEncodingDef* encoding) : encoding_(encoding) {}

PdfEncodedText::~PdfEncodedText() = default;

void PdfEncodedText::SetText(const char* text) {
  if (cmap_ == nullptr && encoding_ == nullptr) {
    throw PdfException(kPdfErrEncoding, "ERROR: Encoding object is not set or is invalid.");
  }
  if (text == nullptr) text = "";
  std::size_t length = std::strlen(text);
  // Two bytes for the byte-order mark and two for each byte of the text: a character takes one or two
  // bytes of text and always two of output, so nothing is cut. Both conversions refuse fewer than 4
  // bytes, so an empty text gets room for one character and keeps the byte-order mark alone.
  if (length > (static_cast<std::size_t>(INT32_MAX) - 4) / 2) {
    throw PdfException(kPdfErrAlloc, "ERROR: PdfEncodedText::SetText --text is too long.");
  }
  int capacity = static_cast<int>(2 * length + 2);
  if (capacity < 4) capacity = 4;
  std::unique_ptr<unsigned char[]> buffer(
      new (std::nothrow) unsigned char[static_cast<std::size_t>(capacity)]());
  if (!buffer) throw PdfException(kPdfErrAlloc, "ERROR: PdfEncodedText::SetText --cannot allocate memory.");
  int size = capacity;
  int written = cmap_ != nullptr ? cmap_->ToUnicodeBE(text, buffer.get(), &size)
                                 : encoding_->ToUnicodeBE(text, buffer.get(), &size);
  if (written < 2) {
    buffer[0] = 0xFE;
    buffer[1] = 0xFF;
    written = 2;
  }
  SetValue(nullptr, 0, 1);
  buffer_ = std::move(buffer);
  SetValue(buffer_.get(), written, 1);
}
