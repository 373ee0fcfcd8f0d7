// PdfFileStream: a PdfOutputStream that writes to a file through the C library's FILE streams, with every
// failure (open, write, flush, close) reported as code -3.
#pragma once

#include <cstdio>

#include "pdflib/PdfOutputStream.h"

class PdfFileStream : public PdfOutputStream {
 public:
  // Opens path with fopen mode "wb" (an existing file is truncated). When opening fails the stream still
  // exists without a file and keeps the error number; the failure shows at the first write. A null path
  // fails the same way with EINVAL.
  explicit PdfFileStream(const char* path);
  // Writes to a file that is already open; owns says whether Close and the destructor close it. A null
  // file fails at the first write with the error number 0.
  PdfFileStream(std::FILE* file, bool owns);
  // Flushes the file and closes it when the stream owns it. Errors are not reported here: call Close to
  // learn whether everything reached the file.
  ~PdfFileStream() override;

  // Writes the bytes as one item; throws code -3 "ERROR: cannot write to stream(%d)." with the error
  // number when they cannot all be written or there is no file. Writing 0 bytes always succeeds.
  int Write(const char* data, int count) override;

  // Flushes the file and, when the stream owns it, closes it; afterwards the stream has no file. Throws
  // code -3 with the error number when the flush or the close fails (a full disk shows here), or when the
  // stream never had a file.
  void Close();

  // The error number saved from the last failure, 0 when none.
  int GetError() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool owns_ = false;
  int error_ = 0;
};
