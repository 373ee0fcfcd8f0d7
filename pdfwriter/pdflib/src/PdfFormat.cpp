// Formatting in the C locale through the suite's number formatting, which switches the locale per thread
// and leaves the program's global locale and other threads alone.
#include "pdflib/PdfFormat.h"

#include "win/numbers.h"

int PdfVFormat(char* buffer, std::size_t size, const char* format, va_list args) {
  return win::VFormatNumbers(buffer, size, format, args);
}

int PdfFormat(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = PdfVFormat(buffer, size, format, args);
  va_end(args);
  return n;
}
