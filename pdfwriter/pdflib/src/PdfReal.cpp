// PdfReal: writing.
#include "pdflib/PdfReal.h"

#include "pdflib/PdfOutputStream.h"

// The encryption argument is unused, so the value is written as WriteDouble formats it.
void PdfReal::WriteValue(PdfOutputStream& out, PdfEncrypt*) { out.WriteDouble(value_); }
