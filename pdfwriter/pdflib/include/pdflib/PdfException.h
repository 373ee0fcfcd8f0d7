// PdfException: the one error type of the PDF object library, a negative code and a formatted message
// that names the failing operation. Every failure of the library is thrown as a PdfException by value;
// callers catch it by reference.
#pragma once

#include <exception>

// The codes the library uses.
enum PdfErrorCode {
  kPdfErrAlloc = -1,        // an allocation or a registration inside the library failed
  kPdfErrFile = -3,         // a file cannot be opened, read or written
  kPdfErrNumber = -4,       // a number the writer cannot write; an array item of an unexpected class
  kPdfErrInvalid = -5,      // an invalid argument, object or operation, or a container limit
  kPdfErrRange = -6,        // an operand outside its allowed range
  kPdfErrCompress = -8,     // compression failed
  kPdfErrNull = -9,         // a required object is null; a date that cannot be converted
  kPdfErrElement = -10,     // a dictionary cannot store an element
  kPdfErrDescendant = -11,  // a composite font whose descendant is not an indirect object
  kPdfErrCMap = -13,        // a composite font whose CMap cannot be set
  kPdfErrEncoding = -16,    // encoded text without a usable encoding
  kPdfErrEncryption = -17,  // encryption asked for
};

class PdfException : public std::exception {
 public:
  // Formats the message like vsnprintf, always in the C locale (so "%f" writes a point), into a 512-byte
  // buffer: a longer message keeps its first 511 bytes. A null format gives an empty message.
  PdfException(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
  PdfException(const PdfException&) = default;
  PdfException& operator=(const PdfException&) = default;
  ~PdfException() override = default;

  // The message; never null, always NUL-terminated.
  const char* what() const noexcept override { return message_; }
  // The negative code of the failure (PdfErrorCode).
  int GetCode() const noexcept { return code_; }

 private:
  char message_[512];
  int code_;
};
