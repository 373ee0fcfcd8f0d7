// PdfOutputStream: the text and number writers.
#include "pdflib/PdfOutputStream.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "pdflib/PdfException.h"
#include "pdflib/PdfFormat.h"

// Keeps the running total within int: a count that would push it past INT_MAX throws with EFBIG
// and leaves the total unchanged; zero and negative counts are added as given.
void PdfOutputStream::AddTotal(int count) {
  if (count > 0 && total_ > INT_MAX - count) {
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", EFBIG);
  }
  total_ += count;
}

PdfOutputStream& PdfOutputStream::WriteString(const char* text) {
  if (text != nullptr) {
    std::size_t n = std::strlen(text);
    // Text longer than INT_MAX bytes is written only up to INT_MAX bytes.
    if (n > 0) Write(text, static_cast<int>(n > INT_MAX ? INT_MAX : n));
  }
  return *this;
}

PdfOutputStream& PdfOutputStream::WriteChar(char c) {
  Write(&c, 1);
  return *this;
}

PdfOutputStream& PdfOutputStream::WriteUnsigned(unsigned int value) {
  // Eleven bytes hold the ten digits of the largest 32-bit unsigned value plus the terminator.
  char text[11];
  int n = PdfFormat(text, sizeof text, "%u", value);
  Write(text, n);
  return *this;
}

PdfOutputStream& PdfOutputStream::WriteInt(int value) {
  char text[12];
  int n = PdfFormat(text, sizeof text, "%d", value);
  Write(text, n);
  return *this;
}

PdfOutputStream& PdfOutputStream::WriteDouble(double d) {
  // The negated range test also throws for NaN, which fails both comparisons.
  if (!(d >= -32767.0 && d <= 32767.0)) {
    throw PdfException(kPdfErrNumber, "error: operator<<(const double d)[%f]\n.", d);
  }
  // Formatted in the C locale, so the decimal separator is always a point.
  char text[13];
  // At most five decimals; -32767.00000 is 12 characters and fits the 13-byte buffer. For example
  // 1.5 gives 1.50000, trimmed below to 1.5, and 2.0 ends as 2.
  int n = PdfFormat(text, sizeof text, "%.5f", d);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    throw PdfException(kPdfErrNumber, "error: operator<<(const double d)[%d]\n.", n);
  }
  // Cut trailing zeros, then a bare point; the first character is never examined.
  for (int i = n - 1; i > 0; --i) {
    if (text[i] == '0') {
      text[i] = '\0';
      n = i;
      continue;
    }
    if (text[i] == '.') {
      text[i] = '\0';
      n = i;
    }
    break;
  }
  Write(text, n);
  return *this;
}
