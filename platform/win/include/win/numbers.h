// Numbers in files, messages and logs are written and read the same in every locale: with a decimal point,
// whatever LC_NUMERIC the program, Qt or the user has chosen. printf and strtod follow the process's
// locale, which turns 2.35 into "2,35" and reads "2.35" as 2 in a comma-decimal locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace win {

// vsnprintf in the C locale (a per-thread switch: the process's locale and other threads are left alone).
// Returns what vsnprintf returns: the length the whole text needs, or a negative value on a format error.
int VFormatNumbers(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int FormatNumbers(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The whole text of a printf format in the C locale ("" on a format error).
std::string FormatNumbersToString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the C locale: leading blanks, a sign, digits with a decimal point, an exponent, "inf" and
// "nan"; stops at the first character that does not belong. *end, when given, gets the stop position.
double StrtodC(const char* text, char** end = nullptr);

// The number at the start of `text` as strtod reads it in the C locale (0 when there is none).
double LeadingDecimal(std::string_view text);

}  // namespace win
