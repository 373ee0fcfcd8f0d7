// PdfOutputStream: the abstract byte sink every byte of a PDF file passes through, with the text and
// number writers that fix how integers and real numbers look in the file.
#pragma once

class PdfOutputStream {
 public:
  PdfOutputStream() = default;
  PdfOutputStream(const PdfOutputStream&) = delete;
  PdfOutputStream& operator=(const PdfOutputStream&) = delete;
  virtual ~PdfOutputStream() = default;

  // Writes count bytes of data and returns count; the total grows by count. Failures throw PdfException.
  virtual int Write(const char* data, int count) = 0;

  // The number of bytes written through this stream so far. The cross-reference table takes the file's
  // byte offsets from it, so a document is written through a fresh stream.
  int GetTotal() const { return total_; }

  // The text up to its NUL in one write; a null text writes nothing.
  PdfOutputStream& WriteString(const char* text);
  // One byte.
  PdfOutputStream& WriteChar(char c);
  // The value as "%u".
  PdfOutputStream& WriteUnsigned(unsigned int value);
  // The value as "%d".
  PdfOutputStream& WriteInt(int value);
  // A real number with at most five decimals, trailing zeros and a trailing point cut (1.5, 72, 0.33333),
  // always with a point whatever the locale. A value below -32767, above 32767 or not a number throws
  // code -4 "error: operator<<(const double d)[%f]\n." and writes nothing.
  PdfOutputStream& WriteDouble(double value);

 protected:
  // Adds count to the total; throws code -3 when the total would pass the largest int (offsets are ints).
  void AddTotal(int count);

 private:
  int total_ = 0;
};
