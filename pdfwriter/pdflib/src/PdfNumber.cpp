// PdfNumber: writing.
#include "pdflib/PdfNumber.h"

#include "pdflib/PdfOutputStream.h"

// Writes value_ as signed decimal text, for example -12.
void PdfNumber::WriteValue(PdfOutputStream& out, PdfEncrypt*) { out.WriteInt(value_); }
