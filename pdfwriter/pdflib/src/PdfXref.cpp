// PdfXref: registration and the cross-reference section.
#include "pdflib/PdfXref.h"

#include <new>

#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFormat.h"
#include "pdflib/PdfOutputStream.h"

PdfXref::PdfXref(PdfDoc* document) : document_(document) {}

// Each entry's owned object is released in entry order before the vector itself is destroyed.
PdfXref::~PdfXref() {
  for (auto& entry : entries_) entry.object.reset();
}

void PdfXref::Init() {
  // Init only adds anything when the table is empty, so calling it again is harmless; entry 0
  // becomes the free entry with generation 65535 that heads a PDF cross-reference table.
  if (!entries_.empty()) return;
  try {
    entries_.push_back(PdfXrefEntry{'f', 0, 65535, nullptr});
  } catch (const std::bad_alloc&) {
    throw PdfException(kPdfErrAlloc, "PdfXref::Init()");
  }
}

int PdfXref::AddObject(PdfObject* object) {
  // The call throws for a null object, an object of class 2, an object already owned, or an object
  // of class 1 that is already registered under its own id.
  if (object == nullptr || object->GetObjectClass() == 2 || object->IsOwned() ||
      (object->GetObjectClass() == 1 && GetObject(object->GetObjectId()) == object)) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  }
  // Ownership is taken before Init and push_back, so if either throws, the object is deleted along
  // with `owned` or the temporary entry.
  std::unique_ptr<PdfObject> owned(object);
  Init();
  try {
    entries_.push_back(PdfXrefEntry{'n', 0, static_cast<int>(object->GetGeneration()), std::move(owned)});
  } catch (const std::bad_alloc&) {
    throw PdfException(kPdfErrAlloc, "PdfXref::AddObject");
  }
  // The object number is the entry's index; the first object added to a new table gets 1, because
  // entry 0 is the free entry.
  int number = static_cast<int>(entries_.size()) - 1;
  object->SetObjectId(number);
  return number;
}

PdfObject* PdfXref::GetObject(int number) const {
  // Number 0, the free entry, returns null here, though GetEntry still returns it.
  if (number <= 0 || number >= GetCount()) return nullptr;
  const PdfXrefEntry& entry = entries_[static_cast<std::size_t>(number)];
  return entry.type == 'n' ? entry.object.get() : nullptr;
}

const PdfXrefEntry* PdfXref::GetEntry(int number) const {
  if (number < 0 || number >= GetCount()) return nullptr;
  return &entries_[static_cast<std::size_t>(number)];
}

void PdfXref::SetDocReserved(unsigned int value) {
  if (document_ != nullptr) document_->SetReserved(value);
}

void PdfXref::WriteToStream(PdfOutputStream& out, PdfEncrypt* encrypt) {
  Init();
  // The count is read again on every pass: writing a stream may register its Length object.
  for (std::size_t n = 1; n < entries_.size(); ++n) {
    // Each object's offset is recorded just before its bytes are written. Entry 0 keeps offset 0.
    entries_[n].offset = out.GetTotal();
    PdfObject* object = entries_[n].object.get();
    if (object != nullptr) object->WriteIndirect(out, encrypt);
  }
  xrefOffset_ = out.GetTotal();
  out.WriteString("xref\r\n0 ").WriteUnsigned(static_cast<unsigned>(entries_.size())).WriteString("\r\n");
  for (const PdfXrefEntry& entry : entries_) {
    char line[32];
    // Each line is exactly 20 bytes (10 + 1 + 5 + 1 + 1 + CR LF); entry 0 gives "0000000000 65535
    // f".
    int n = PdfFormat(line, sizeof line, "%010d %05d %c\r\n", entry.offset, entry.generation, entry.type);
    out.Write(line, n);
  }
}
