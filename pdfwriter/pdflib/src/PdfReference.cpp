// PdfReference: writing.
#include "pdflib/PdfReference.h"

#include "pdflib/PdfOutputStream.h"

void PdfReference::WriteValue(PdfOutputStream& out, PdfEncrypt*) {
  // Writes the reference form "id generation R": object 12 at generation 0 gives "12 0 R".
  // Encryption does not apply.
  out.WriteInt(GetObjectId()).WriteChar(' ').WriteUnsigned(GetGeneration()).WriteString(" R");
}
