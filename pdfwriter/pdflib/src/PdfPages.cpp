// PdfPages: building the page tree and counting its pages.
#include "pdflib/PdfPages.h"

#include <cstdint>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfXref.h"

PdfPages::PdfPages(PdfXref* owner, PdfFontMgr* fontMgr, PdfXObjectMgr* xobjectMgr)
    : PdfPageBase(owner), fontMgr_(fontMgr), xobjectMgr_(xobjectMgr) {}

PdfPages::~PdfPages() = default;

// Type and an empty Kids array are set before registration; returns what PdfPageBase::Init
// returns.
int PdfPages::Init() {
  SetType("Pages");
  AddElement("Kids", new PdfArray(GetXref()));
  return PdfPageBase::Init();
}

// Each kid that is a PdfPageBase adds its own GetCount, so nested Pages nodes contribute their
// totals; other items add nothing, and a missing Kids array gives 0.
int PdfPages::GetCount() const {
  PdfArray* kids = GetKids();
  if (kids == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < kids->GetCount(); ++i) {
    auto* kid = dynamic_cast<PdfPageBase*>(kids->GetItem(i));
    if (kid != nullptr) count += kid->GetCount();
  }
  return count;
}

PdfArray* PdfPages::GetKids() const {
  PdfObject* kids = GetElement("Kids");
  return kids != nullptr && kids->GetType() == kPdfArray ? static_cast<PdfArray*>(kids) : nullptr;
}

int PdfPages::KidsCount() const {
  PdfArray* kids = GetKids();
  return kids != nullptr ? kids->GetCount() : 0;
}

int PdfPages::IndexOfKid(const PdfPageBase* node) const {
  PdfArray* kids = GetKids();
  if (kids == nullptr || node == nullptr) return -1;
  for (int i = 0; i < kids->GetCount(); ++i) {
    if (kids->GetItem(i) == node) return i;
  }
  return -1;
}

void PdfPages::AddKid(PdfPageBase* node) { InsertKid(node, KidsCount()); }

// Creates Kids if absent, inserts at index and sets the kid's Parent entry; the parent pointer
// used for inheritance is set by the callers, through Attach or SetParent.
void PdfPages::InsertKid(PdfPageBase* node, int index) {
  PdfArray* kids = GetKids();
  if (kids == nullptr) {
    kids = new PdfArray(GetXref());
    AddElement("Kids", kids);
  }
  kids->Insert(node, index);
  node->AddElement("Parent", this);
}

// An index of -1 appends; any other index inserts there.
void PdfPages::PlaceKid(PdfPageBase* node, int index) {
  if (index == -1) {
    AddKid(node);
  } else {
    InsertKid(node, index);
  }
}

// index runs from -1 (append) to the current kid count. AddPages sets kidKind_ to 1 and AddPage to
// 2, and each refuses the other's value, so these two methods never mix pages and Pages nodes
// under one node.
PdfPage* PdfPages::AddPage(int index) {
  if (index < -1 || index > KidsCount() || kidKind_ == 1) {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid operation cannot add Page.");
  }
  auto* page = new PdfPage(GetXref());
  page->Init();  // the table owns the page from here on, also when registration fails
  PlaceKid(page, index);
  kidKind_ = 2;
  page->Attach(this);
  // When the table has a document, the new page becomes its current page and this node its current
  // page tree.
  PdfDoc* doc = GetXref()->GetDoc();
  if (doc != nullptr) {
    doc->SetCurrentPage(page);
    doc->SetCurrentPages(this);
  }
  return page;
}

PdfPages* PdfPages::AddPages(int index) {
  if (index < -1 || index > KidsCount() || kidKind_ == 2) {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid operation cannot add Pages.");
  }
  auto* node = new PdfPages(GetXref(), nullptr, nullptr);
  node->Init();
  PlaceKid(node, index);
  kidKind_ = 1;
  node->SetParent(this);
  PdfDoc* doc = GetXref()->GetDoc();
  // Only the current page tree changes; the current page stays as it was.
  if (doc != nullptr) doc->SetCurrentPages(node);
  return node;
}

// A node takes a parent once: a later call throws even with null. It then uses the parent's font
// and XObject managers in place of its own.
void PdfPages::SetParent(PdfPages* parent) {
  if (GetParent() != nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: this page[%lld] has parent object yet.",
                       static_cast<long long>(reinterpret_cast<std::intptr_t>(this)));
  }
  if (parent == nullptr) return;
  AddElement("Parent", parent);
  SetParentPointer(parent);
  fontMgr_ = parent->fontMgr_;
  xobjectMgr_ = parent->xobjectMgr_;
}

void PdfPages::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // Count is recomputed on every write, so pages added after an earlier write are included.
  AddElement("Count", new PdfNumber(GetCount()));
  PdfDictionary::WriteValue(out, encrypt);
}
