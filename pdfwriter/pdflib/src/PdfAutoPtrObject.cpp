// PdfAutoPtrObject: leaving the registry on deletion.
#include "pdflib/PdfAutoPtrObject.h"

#include "pdflib/PdfAutoPtrMgr.h"

PdfAutoPtrObject::~PdfAutoPtrObject() {
  if (owner_ != nullptr) owner_->Forget(this);
}
