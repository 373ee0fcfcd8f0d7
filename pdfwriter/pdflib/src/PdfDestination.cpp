// PdfDestination: view kinds, parameters and registration.
#include "pdflib/PdfDestination.h"

#include <cfloat>
#include <cstring>

#include "pdflib/PdfName.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfReal.h"
#include "pdflib/PdfXref.h"

namespace {

// Each name's position is its kind number, and the lookups run up to kDestUnknown, so that
// constant must equal the number of names.
const char* const kKindNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

}  // namespace

int DestinationKindFromName(const char* name) {
  if (name == nullptr) return kDestUnknown;
  for (int kind = 0; kind < kDestUnknown; ++kind) {
    if (std::strcmp(kKindNames[kind], name) == 0) return kind;
  }
  return kDestUnknown;
}

const char* DestinationKindName(int kind) {
  if (kind < 0 || kind >= kDestUnknown) return nullptr;
  return kKindNames[kind];
}

// The array takes its table from the page. Without a page there is no table, and IsValid reports
// the destination as invalid.
PdfDestination::PdfDestination(PdfPage* page, bool makeIndirect)
    : PdfArray(page != nullptr ? page->GetXref() : nullptr), page_(page), makeIndirect_(makeIndirect) {}

PdfDestination::~PdfDestination() = default;

// Adds the destination to the table only when it was asked to be indirect, is still direct (class
// 0), is not held by another object and has a table.
void PdfDestination::MakeIndirect() {
  if (makeIndirect_ && GetObjectClass() == 0 && !IsOwned() && GetXref() != nullptr)
    GetXref()->AddObject(this);
}

// Every setter rebuilds the array as [page, /Kind, parameters...], so parameter n sits at index n
// + 2.
void PdfDestination::Reset(int kind) {
  MakeIndirect();
  Clear();
  Add(page_);
  Add(new PdfName(DestinationKindName(kind)));
}

void PdfDestination::SetXYZ(double left, double top, double zoom) {
  // The negated test also catches NaN: a zoom of -1, 12 or NaN becomes 1.
  if (!(zoom >= 0 && zoom <= 10)) zoom = 1;
  Reset(kDestXYZ);
  Add(new PdfReal(left));
  Add(new PdfReal(top));
  Add(new PdfReal(zoom));
}

void PdfDestination::SetFit() { Reset(kDestFit); }

void PdfDestination::SetFitH(double top) {
  Reset(kDestFitH);
  Add(new PdfReal(top));
}

void PdfDestination::SetFitV(double left) {
  Reset(kDestFitV);
  Add(new PdfReal(left));
}

void PdfDestination::SetFitR(double left, double bottom, double right, double top) {
  Reset(kDestFitR);
  AddReals(left, bottom, right, top);
}

void PdfDestination::SetFitB() { Reset(kDestFitB); }

void PdfDestination::SetFitBH(double top) {
  Reset(kDestFitBH);
  Add(new PdfReal(top));
}

void PdfDestination::SetFitBV(double left) {
  Reset(kDestFitBV);
  Add(new PdfReal(left));
}

bool PdfDestination::IsValid() {
  if (page_ == nullptr) return false;
  // An empty destination becomes Fit, so a page alone still gives a usable entry.
  if (GetCount() == 0) SetFit();
  MakeIndirect();
  return true;
}

int PdfDestination::GetKind() const {
  PdfObject* item = GetItem(1);
  if (item == nullptr || item->GetType() != kPdfName) return kDestUnknown;
  return DestinationKindFromName(static_cast<PdfName*>(item)->GetValue());
}

double PdfDestination::GetParam(int n) const {
  // An XYZ destination has 5 items, so n may be 0 to 2. Any other n gives FLT_MIN.
  if (n < 0 || n >= GetCount() - 2) return FLT_MIN;
  return GetReal(n + 2);
}
