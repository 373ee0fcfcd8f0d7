// Formatting in the C locale through a per-thread locale switch (uselocale), which leaves the program's
// global locale and other threads alone.
#include "pdflib/PdfFormat.h"

#include <locale.h>

#include <cstdio>

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

int PdfVFormat(char* buffer, std::size_t size, const char* format, va_list args) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (format == nullptr) return 0;
  locale_t c = CLocale();
  locale_t previous = c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
  int n = std::vsnprintf(buffer, buffer != nullptr ? size : 0, format, args);
  if (previous != static_cast<locale_t>(nullptr)) uselocale(previous);
  return n;
}

int PdfFormat(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = PdfVFormat(buffer, size, format, args);
  va_end(args);
  return n;
}
