// PdfPage: attaching and the content stream.
#include "pdflib/PdfPage.h"

#include "pdflib/PdfAnnotation.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfLinkAnnot.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfTextAnnot.h"
#include "pdflib/PdfXref.h"

PdfPage::PdfPage(PdfXref* owner) : PdfPageBase(owner) {}

PdfPage::~PdfPage() = default;

// Sets the type and the Parent entry; GetResources runs before SetParentPointer, so its search
// does not reach parent through the new pointer. The MediaBox test runs after it, and a 596 by 842
// box is set only when no node in the chain supplies one.
void PdfPage::Attach(PdfPages* parent) {
  SetType("Page");
  AddElement("Parent", parent);
  GetResources();
  SetParentPointer(parent);
  if (FindInherited("MediaBox") == nullptr) SetMediaBox(0, 0, 596, 842);
}

// Creates and registers the content stream on first use only; every call, first or not, adds the
// PDF procedure set.
PdfContents* PdfPage::GetContents() {
  if (contents_ == nullptr) {
    if (GetXref() == nullptr)
      throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
    auto* contents = new PdfContents(this);
    contents->Register();  // on failure the table, which took the stream over, has freed it
    contents_ = contents;
  }
  AddProcSet(kProcSetPdf);
  return contents_;
}

void PdfPage::AddAnnotation(PdfAnnotation* annotation) {
  if (annotation == nullptr) return;
  // An annotation whose GetObjectClass() is not 1 is first added to the page's table; an existing
  // Annots entry that is not an array is replaced by a new one.
  if (annotation->GetObjectClass() != 1) GetXref()->AddObject(annotation);
  auto* annots = dynamic_cast<PdfArray*>(GetElement("Annots"));
  if (annots == nullptr) {
    annots = new PdfArray(GetXref());
    AddElement("Annots", annots);
  }
  annots->Add(annotation);
}

PdfLinkAnnot* PdfPage::AddLink(double left, double bottom, double right, double top,
                               PdfDestination* destination, int mode) {
  auto* link = new PdfLinkAnnot(GetXref());
  AddAnnotation(link);
  link->SetRect(left, bottom, right, top);
  link->SetDest(destination);
  // A mode of 4 leaves the link's highlight mode as the link was created.
  if (mode != 4) link->SetHighlightMode(mode);
  return link;
}

PdfTextAnnot* PdfPage::AddTextAnnot(double left, double bottom, double right, double top) {
  auto* note = new PdfTextAnnot(GetXref());
  AddAnnotation(note);
  note->SetRect(left, bottom, right, top);
  return note;
}
