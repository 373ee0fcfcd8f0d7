// PdfPage: a leaf of the page tree (Type /Page) with its own resources and, on demand, its content
// stream.
#pragma once

#include "pdflib/PdfPageBase.h"

class PdfAnnotation;
class PdfContents;
class PdfDestination;
class PdfLinkAnnot;
class PdfPages;
class PdfTextAnnot;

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

  // Registers the annotation in the page's table unless it is indirect already, creates Annots on first
  // use and appends a reference to it (an annotation added twice is listed twice). Errors of the table
  // pass on.
  void AddAnnotation(PdfAnnotation* annotation);
  // A new link annotation on the page: added, its Rect set, its Dest set, and, unless mode is 4, its
  // highlighting mode set, in that order. When a later step fails, the annotation stays listed with the
  // entries set so far and the failure passes on.
  PdfLinkAnnot* AddLink(double left, double bottom, double right, double top, PdfDestination* destination,
                        int mode);
  // A new text annotation on the page: added, then its Rect set; failures as for AddLink.
  PdfTextAnnot* AddTextAnnot(double left, double bottom, double right, double top);

  // Finishes a page just placed in parent's Kids: Type /Page, Parent (moved behind Type), its own empty
  // Resources, the parent pointer, and MediaBox 0 0 596 842 unless an ancestor has one.
  void Attach(PdfPages* parent);

 private:
  PdfContents* contents_ = nullptr;  // owned by the cross-reference table
};
