// PdfContents: construction and registration.
#include "pdflib/PdfContents.h"

#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfXref.h"

PdfContents::PdfContents(PdfPage* page)
    : PdfStream(page != nullptr ? page->GetXref() : nullptr),
      page_(page),
      fontMgr_(page != nullptr && page->GetParent() != nullptr ? page->GetParent()->GetFontMgr() : nullptr),
      xobjectMgr_(page != nullptr && page->GetParent() != nullptr ? page->GetParent()->GetXObjectMgr() : nullptr) {
  SetAlwaysStream(true);
}

PdfContents::~PdfContents() = default;

void PdfContents::Register() {
  PdfXref* xref = GetXref();
  if (xref == nullptr || page_ == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  }
  xref->AddObject(this);
  page_->AddElement("Contents", this);
  auto* length = new PdfNumber(0);
  xref->AddObject(length);
  AddElement("Length", length);
}
