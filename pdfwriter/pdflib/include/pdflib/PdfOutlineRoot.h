// PdfOutlineRoot: the root of a document's outlines (Type /Outlines), open from the start. The catalog
// creates and registers it on first request (PdfCatalog::GetOutlines).
#pragma once

#include "pdflib/PdfOutlineNode.h"

class PdfOutlineRoot : public PdfOutlineNode {
 public:
  // An open root with Type /Outlines on the table; not yet registered.
  explicit PdfOutlineRoot(PdfXref* owner);
  ~PdfOutlineRoot() override;
};
