// PdfException: message formatting.
#include "pdflib/PdfException.h"

#include <cstdarg>

#include "pdflib/PdfFormat.h"

// message_ is zero-filled first, and then the text is formatted into its fixed size.
PdfException::PdfException(int code, const char* format, ...) : message_{}, code_(code) {
  va_list args;
  va_start(args, format);
  PdfVFormat(message_, sizeof message_, format, args);
  va_end(args);
}
