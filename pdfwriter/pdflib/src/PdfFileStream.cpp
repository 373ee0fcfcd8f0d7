// PdfFileStream: file output with errors reported at write, flush and close.
#include "pdflib/PdfFileStream.h"

#include <cerrno>

#include "pdflib/PdfException.h"

// A failed open leaves file_ null and keeps the error, which the first Write or Close reports.
PdfFileStream::PdfFileStream(const char* path) : owns_(true) {
  if (path == nullptr) {
    error_ = EINVAL;
    return;
  }
  errno = 0;
  file_ = std::fopen(path, "wb");
  if (file_ == nullptr) error_ = errno != 0 ? errno : EIO;
}

PdfFileStream::PdfFileStream(std::FILE* file, bool owns) : file_(file), owns_(owns) {}

// Flush and close errors are ignored here, because Close is where they are reported.
PdfFileStream::~PdfFileStream() {
  if (file_ == nullptr) return;
  std::fflush(file_);
  if (owns_) std::fclose(file_);
}

int PdfFileStream::Write(const char* data, int count) {
  // A write of nothing succeeds even when there is no file.
  if (count <= 0) return 0;
  if (file_ == nullptr) {
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", error_);
  }
  if (data == nullptr) {
    error_ = EINVAL;
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", error_);
  }
  errno = 0;
  // fwrite writes one item of count bytes, so it returns 1 only when all of them were written.
  if (std::fwrite(data, static_cast<std::size_t>(count), 1, file_) != 1) {
    error_ = errno != 0 ? errno : EIO;
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", error_);
  }
  AddTotal(count);
  return count;
}

void PdfFileStream::Close() {
  if (file_ == nullptr) {
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", error_);
  }
  std::FILE* file = file_;
  // file_ is cleared first, so a later Close throws with the saved error and the destructor does
  // nothing.
  file_ = nullptr;
  errno = 0;
  int failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  int saved = errno;
  if (owns_) {
    errno = 0;
    // A flush error is kept over a close error, so the first failure is the one reported.
    if (std::fclose(file) != 0 && !failed) {
      failed = 1;
      saved = errno;
    }
  }
  if (failed) {
    error_ = saved != 0 ? saved : EIO;
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", error_);
  }
}
