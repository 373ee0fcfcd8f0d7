// PdfAutoPtrMgr: ownership of the shared definitions.
#include "pdflib/PdfAutoPtrMgr.h"

#include <algorithm>
#include <new>

#include "pdflib/PdfAutoPtrObject.h"
#include "pdflib/PdfException.h"

// The list is swapped out and each owner_ cleared first, so an object's destructor does not call
// Forget on the vector being walked.
PdfAutoPtrMgr::~PdfAutoPtrMgr() {
  std::vector<PdfAutoPtrObject*> objects;
  objects.swap(objects_);
  for (PdfAutoPtrObject* object : objects) {
    object->owner_ = nullptr;
    delete object;
  }
}

// Registering an object this manager already owns does nothing; null or an object of another
// manager throws. If the list cannot grow, the object is deleted before the throw. Init runs only
// after ownership is recorded.
void PdfAutoPtrMgr::RegisterObject(PdfAutoPtrObject* object) {
  if (object != nullptr && object->owner_ == this) return;
  if (object == nullptr || object->owner_ != nullptr) {
    throw PdfException(kPdfErrInvalid,
                       "ERROR:PdfAutoPtrMgr::RegisterObject this object owned by other object.");
  }
  try {
    objects_.push_back(object);
  } catch (const std::bad_alloc&) {
    delete object;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfAutoPtrMgr::RegisterObject cannot register object.");
  }
  object->owner_ = this;
  object->Init();
}

PdfAutoPtrObject* PdfAutoPtrMgr::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return objects_[static_cast<std::size_t>(index)];
}

// Called from PdfAutoPtrObject's destructor; removes the first matching entry and ignores pointers
// that are not listed.
void PdfAutoPtrMgr::Forget(PdfAutoPtrObject* object) {
  auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it != objects_.end()) objects_.erase(it);
}
