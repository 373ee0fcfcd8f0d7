// Number formatting and parsing in the C locale, through POSIX's per-thread and explicit locale objects.
#include "win/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <vector>

namespace win {
namespace {

// The C locale, made once; null only when the system cannot make it (then the process's locale is used).
locale_t CLocale() {
  // A function-local static is initialized once, even when several threads call first at the same
  // time.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

// uselocale switches only the calling thread's locale, and the previous locale is restored
// afterwards. The result is vsnprintf's count, which may exceed size - 1 when the output is cut. A
// null buffer is passed with size 0, so only the count is made.
int VFormatNumbers(char* buffer, std::size_t size, const char* format, va_list args) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (format == nullptr) return 0;
  const locale_t c = CLocale();
  const locale_t previous =
      c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
  const int n = std::vsnprintf(buffer, buffer != nullptr ? size : 0, format, args);
  if (previous != static_cast<locale_t>(nullptr)) uselocale(previous);
  return n;
}

int FormatNumbers(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = VFormatNumbers(buffer, size, format, args);
  va_end(args);
  return n;
}

// The first pass formats into 128 bytes on the stack. If n is 128 or more, the second pass needs
// its own va_list copy because the first pass consumed args. For example, n = 200 gives a 201-byte
// buffer. A negative n gives an empty string.
std::string FormatNumbersToString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char small[128];
  const int n = VFormatNumbers(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    VFormatNumbers(big.data(), big.size(), format, again);
    text.assign(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  return text;
}

double StrtodC(const char* text, char** end) {
  const locale_t c = CLocale();
  // Without a C locale object, strtod follows the process's locale.
  if (c == static_cast<locale_t>(nullptr)) return std::strtod(text, end);
  return strtod_l(text, end, c);
}

// The copy supplies the terminating null. For example, "3.5kg" gives 3.5, and the end of the
// number is not reported.
double LeadingDecimal(std::string_view text) { return StrtodC(std::string(text).c_str()); }

}  // namespace win
