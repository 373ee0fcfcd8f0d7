// PdfPage: attaching and the content stream.
#include "pdflib/PdfPage.h"

#include "pdflib/PdfContents.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfPages.h"

PdfPage::PdfPage(PdfXref* owner) : PdfPageBase(owner) {}

PdfPage::~PdfPage() = default;

void PdfPage::Attach(PdfPages* parent) {
  SetType("Page");
  AddElement("Parent", parent);
  GetResources();
  SetParentPointer(parent);
  if (FindInherited("MediaBox") == nullptr) SetMediaBox(0, 0, 596, 842);
}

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
