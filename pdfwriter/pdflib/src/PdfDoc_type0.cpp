// PdfDoc: putting a composite font together.
#include "pdflib/PdfCIDFontDef.h"
#include "pdflib/PdfCIDType2Font.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfType0Font.h"
#include "pdflib/PdfXref.h"

PdfType0Font* PdfDoc::AddType0Font(PdfCIDFontDef* definition, const char* name, PdfCMap* cmap) {
  if (definition == nullptr) throw PdfException(kPdfErrInvalid, "PdfDoc::AddType0Font fontdef is null.");
  if (cmap == nullptr) throw PdfException(kPdfErrInvalid, "PdfDoc::AddType0Font cmap is null.");
  if (!hasDoc_) throw PdfException(kPdfErrInvalid, "ERROR: PdfDoc::AddType0Font no document.");
  // The definition and CMap go to the document's manager, which owns them from here on.
  RegisterObject(definition);
  RegisterObject(cmap);
  auto* font = new PdfType0Font(xref_.get());
  xref_->AddObject(font);  // the table owns it from here on, also when this fails
  auto* descendant = new PdfCIDType2Font(xref_.get());
  xref_->AddObject(descendant);
  // The descendant is filled from the definition before the Type 0 font is linked to it. The CMap
  // then writes its system info into the descendant.
  descendant->SetAttributes(definition);
  font->SetAttributes(name, descendant, cmap);
  cmap->WriteCIDSystemInfo(descendant);
  // The font is registered last, once it is fully set up.
  fontMgr_->RegisterFont(font);
  return font;
}
