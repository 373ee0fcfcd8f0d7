// PdfBoolean: writing.
#include "pdflib/PdfBoolean.h"

#include "pdflib/PdfOutputStream.h"

// Any nonzero value writes "true"; the encryption argument is not used.
void PdfBoolean::WriteValue(PdfOutputStream& out, PdfEncrypt*) {
  out.WriteString(value_ != 0 ? "true" : "false");
}
