// PdfOutlineRoot: construction.
#include "pdflib/PdfOutlineRoot.h"

PdfOutlineRoot::PdfOutlineRoot(PdfXref* owner) : PdfOutlineNode(owner) {
  // Opened, so WriteValue writes the visible-item count positive rather than negated.
  SetOpen(true);
  SetType("Outlines");
}

PdfOutlineRoot::~PdfOutlineRoot() = default;
