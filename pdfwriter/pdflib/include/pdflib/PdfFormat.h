// Locale-independent text formatting for the PDF object library: every number written into a PDF file
// and every message is formatted in the C locale, whatever locale the calling program has set.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats like vsnprintf in the C locale. Returns what vsnprintf returns (the length the full text needs);
// the buffer always ends with a NUL when size > 0.
int PdfVFormat(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// The same with a variable argument list.
int PdfFormat(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
