// PdfContents: the content stream of one page, an indirect stream that the page's Contents entry names.
// The drawing operators are written into its data (GetData); it is always written as a stream, with
// Length 0 when nothing was drawn, so that Contents never names a plain dictionary.
#pragma once

#include "pdflib/PdfStream.h"

class PdfFontMgr;
class PdfPage;
class PdfXObjectMgr;

class PdfContents : public PdfStream {
 public:
  // A stream on the page's table, bound to the page (not owned), with the registries of the page's parent
  // node. Only PdfPage::GetContents creates content streams; the page must be attached to a node.
  explicit PdfContents(PdfPage* page);
  ~PdfContents() override;

  // Registers the stream in the table, sets the page's Contents to it, and registers an integer 0 right
  // after it as its Length. Errors of the table pass on; when the stream itself cannot be registered the
  // table has freed it.
  void Register();

  PdfPage* GetPage() const { return page_; }
  PdfFontMgr* GetFontMgr() const { return fontMgr_; }
  PdfXObjectMgr* GetXObjectMgr() const { return xobjectMgr_; }

 private:
  PdfPage* page_;
  PdfFontMgr* fontMgr_;
  PdfXObjectMgr* xobjectMgr_;
};
