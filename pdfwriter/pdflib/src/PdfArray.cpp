// PdfArray: ownership rules, limits, read-back and writing.
#include "pdflib/PdfArray.h"

#include <cstdint>
#include <new>

#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfReal.h"
#include "pdflib/PdfReference.h"
#include "pdflib/PdfXref.h"

PdfArray::PdfArray(PdfXref* owner) : owner_(owner) {}

PdfArray::PdfArray(int objectId, PdfXref* owner) : PdfObject(objectId), owner_(owner) {}

// Destroys the owned items from the last to the first.
PdfArray::~PdfArray() {
  while (!items_.empty()) items_.pop_back();
}

// Refuses the array itself and a direct object (class 0) that some container already owns;
// registered objects pass because they are stored as references.
void PdfArray::CheckAdoptable(const PdfObject* item) const {
  if (item == this || (item->GetObjectClass() == 0 && item->IsOwned())) {
    throw PdfException(kPdfErrInvalid, "this object(id=%d) is owned by another object.", GetObjectId());
  }
}

// A direct object is moved into the vector and owned by the array; a registered object stays with
// the table and only a new PdfReference to its id is stored. A failed allocation throws
// kPdfErrAlloc.
void PdfArray::Store(PdfObject* item, int index) {
  auto at = items_.begin() + index;
  if (item->GetObjectClass() == 0) {
    std::unique_ptr<PdfObject> owned(item);
    try {
      items_.insert(at, std::move(owned));
    } catch (const std::bad_alloc&) {
      throw PdfException(kPdfErrAlloc, "ERROR: PdfArray::Add --cannot store item.");
    }
    // The id is changed only after the insert succeeded, so a failed insert leaves the item's id
    // as it was.
    item->SetObjectId(-1);
  } else {
    auto reference = std::make_unique<PdfReference>(item->GetObjectId());
    try {
      items_.insert(at, std::move(reference));
    } catch (const std::bad_alloc&) {
      throw PdfException(kPdfErrAlloc, "ERROR: PdfArray::Add --cannot store item.");
    }
  }
}

// Null is ignored. When the array is full, a direct item is deleted before the throw because the
// caller handed it over; a registered item stays with the table.
void PdfArray::Add(PdfObject* item) {
  if (item == nullptr) return;
  CheckAdoptable(item);
  if (GetCount() >= kMaxItems) {
    if (item->GetObjectClass() == 0) delete item;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfArray::Add --number of items is over [%d].\n", kMaxItems);
  }
  Store(item, GetCount());
}

// Valid indexes are 0..GetCount(), and the last one appends through Add, so an array of 3 items
// accepts index 3 but rejects 4 (deleting a direct item).
void PdfArray::Insert(PdfObject* item, int index) {
  if (item == nullptr) return;
  CheckAdoptable(item);
  if (index < 0 || index > GetCount()) {
    if (item->GetObjectClass() == 0) delete item;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfArray::Insert --invalid index[%d].", index);
  }
  if (index == GetCount()) {
    Add(item);
    return;
  }
  if (GetCount() >= kMaxItems) {
    if (item->GetObjectClass() == 0) delete item;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfArray::Add --number of items is over [%d].\n", kMaxItems);
  }
  Store(item, index);
}

// Direct items come back as they are; references (class 2) are looked up by id in the owning
// table, giving null without a table; any other class throws kPdfErrNumber.
PdfObject* PdfArray::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  PdfObject* item = items_[static_cast<std::size_t>(index)].get();
  switch (item->GetObjectClass()) {
    case 0:
      return item;
    case 2:
      return owner_ != nullptr ? owner_->GetObject(item->GetObjectId()) : nullptr;
    default:
      throw PdfException(kPdfErrNumber, "ERROR: PdfArray::GetItem[%d] unknown object at[%X]", index,
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(item)));
  }
}

void PdfArray::AddNumbers(int a, int b, int c, int d) {
  Add(new PdfNumber(a));
  Add(new PdfNumber(b));
  Add(new PdfNumber(c));
  Add(new PdfNumber(d));
}

// Appends the four reals in argument order, as SetRect does for left, bottom, right, top.
void PdfArray::AddReals(double a, double b, double c, double d) {
  Add(new PdfReal(a));
  Add(new PdfReal(b));
  Add(new PdfReal(c));
  Add(new PdfReal(d));
}

void PdfArray::Clear() {
  for (auto& item : items_) item.reset();
  items_.clear();
}

// Gives 0 for an index out of range or an item that is neither an integer nor a real.
int PdfArray::GetInt(int index) const {
  PdfObject* item = GetItem(index);
  if (item == nullptr) return 0;
  if (item->GetType() == kPdfNumber) return static_cast<PdfNumber*>(item)->GetValue();
  if (item->GetType() == kPdfReal) {
    // Cut toward zero; values beyond the int range saturate instead of overflowing.
    double v = static_cast<PdfReal*>(item)->GetValue();
    // NaN is the only value unequal to itself, and it gives 0.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
  }
  return 0;
}

double PdfArray::GetReal(int index) const {
  PdfObject* item = GetItem(index);
  if (item == nullptr) return 0;
  if (item->GetType() == kPdfReal) return static_cast<PdfReal*>(item)->GetValue();
  if (item->GetType() == kPdfNumber) return static_cast<PdfNumber*>(item)->GetValue();
  return 0;
}

// Each item is followed by a space, so items 1 and 2 write "[1 2 ]".
void PdfArray::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  out.WriteChar('[');
  for (auto& item : items_) {
    item->WriteValue(out, encrypt);
    out.WriteChar(' ');
  }
  out.WriteChar(']');
}
