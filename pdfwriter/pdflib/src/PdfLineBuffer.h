// PdfLineBuffer: an output stream that collects one content-stream line in memory, so that an operator
// reaches the content stream whole or not at all (a number the writer refuses leaves nothing behind).
#pragma once

#include <string>

#include "pdflib/PdfOutputStream.h"

class PdfLineBuffer : public PdfOutputStream {
 public:
  int Write(const char* data, int count) override {
    if (count <= 0) return 0;
    bytes_.append(data, static_cast<std::size_t>(count));
    AddTotal(count);
    return count;
  }
  const char* Data() const { return bytes_.data(); }
  int Size() const { return static_cast<int>(bytes_.size()); }

 private:
  std::string bytes_;
};
