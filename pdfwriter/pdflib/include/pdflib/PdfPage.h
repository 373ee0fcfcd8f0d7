// PdfPage: a leaf of the page tree (Type /Page) with its own resources and, on demand, its content
// stream.
#pragma once

#include "pdflib/PdfPageBase.h"

class PdfContents;
class PdfPages;

class PdfPage : public PdfPageBase {
 public:
  // An empty, unregistered page on the table, with no content stream.
  explicit PdfPage(PdfXref* owner);
  ~PdfPage() override;

  int GetCount() const override { return 1; }

  // The page's content stream, created and registered (with its Length object) on the first call; every
  // call records the PDF procedure set. Registration errors pass on and leave the page without a stream.
  PdfContents* GetContents();
  // True once the content stream exists.
  bool HasContents() const { return contents_ != nullptr; }

  // Finishes a page just placed in parent's Kids: Type /Page, Parent (moved behind Type), its own empty
  // Resources, the parent pointer, and MediaBox 0 0 596 842 unless an ancestor has one.
  void Attach(PdfPages* parent);

 private:
  PdfContents* contents_ = nullptr;  // owned by the cross-reference table
};
