// PdfBinary: writing.
#include "pdflib/PdfBinary.h"

// Only the pointer is kept, not a copy, so the bytes must stay valid until the value is written.
void PdfBinary::SetValue(const unsigned char* bytes, int count, int flag) {
  bytes_ = bytes;
  count_ = count;
  flag_ = flag;
}

void PdfBinary::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  WriteHexString(out, bytes_, count_, encrypt);
}
