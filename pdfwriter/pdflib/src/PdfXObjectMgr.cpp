// PdfXObjectMgr: registration and look-up by name.
#include "pdflib/PdfXObjectMgr.h"

#include <cstring>

#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfXObject.h"
#include "pdflib/PdfXref.h"

// A name that is already set marks an object as registered, because the name is assigned only
// after every other step succeeds, so registering the same object twice throws.
void PdfXObjectMgr::RegisterXObject(PdfXObject* xobject, const char* name) {
  if (xobject != nullptr && xobject->GetName()[0] != '\0') {
    throw PdfException(kPdfErrInvalid,
                       "ERROR: PdfXObjectMgr::RegisterXObject --cannot register this object[%s].",
                       xobject->GetName());
  }
  // An XObject that another table holds already cannot be owned by this one as well.
  if (xobject == nullptr || !xobject->IsLoaded() || name == nullptr || name[0] == '\0' || table_ == nullptr ||
      (xobject->GetObjectClass() == 1 && table_->GetObject(xobject->GetObjectId()) != xobject)) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXObjectMgr::RegisterXObject --Invalid XObject.");
  }
  // Names are unique per manager: a second object with an equal name is refused before anything is
  // added.
  if (FindXObject(name) != nullptr) {
    throw PdfException(kPdfErrInvalid,
                       "ERROR: PdfXObjectMgr::RegisterXObject duplicate xobject registration[%s].", name);
  }
  if (xobject->GetObjectClass() != 1) table_->AddObject(xobject);
  // The Length entry refers to a separate number object that starts at 0 and is added to the
  // table.
  auto* length = new PdfNumber(0);
  table_->AddObject(length);
  xobject->AddElement("Length", length);
  // If the list cannot take the object it throws, but the table already holds the object and its
  // Length number, and the object keeps no name.
  if (!list_.Add(xobject)) throw PdfException(kPdfErrAlloc, "ERROR: PdfXObjectMgr::RegisterXObject");
  xobject->SetName(name);
}

// The search is linear with an exact strcmp match, the first match wins, and a null name finds
// nothing.
PdfXObject* PdfXObjectMgr::FindXObject(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < list_.GetCount(); ++i) {
    auto* xobject = static_cast<PdfXObject*>(list_.GetAt(i));
    if (std::strcmp(xobject->GetName(), name) == 0) return xobject;
  }
  return nullptr;
}

PdfXObject* PdfXObjectMgr::GetXObject(int index) const {
  return static_cast<PdfXObject*>(list_.GetAt(index));
}
