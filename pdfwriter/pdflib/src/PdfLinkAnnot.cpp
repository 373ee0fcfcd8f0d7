// PdfLinkAnnot: border, border style, destination and highlighting.
#include "pdflib/PdfLinkAnnot.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfBorderStyle.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfReal.h"

PdfLinkAnnot::PdfLinkAnnot(PdfXref* owner) : PdfAnnotation(owner, kAnnotLink) {}

PdfLinkAnnot::~PdfLinkAnnot() = default;

void PdfLinkAnnot::SetBorder(double horizontalRadius, double verticalRadius, double width) {
  // The negated form !(x >= 0) also rejects NaN, which a plain x < 0 test would let through.
  if (!(horizontalRadius >= 0) || !(verticalRadius >= 0) || !(width >= 0)) {
    throw PdfException(kPdfErrInvalid, "PdfLinkAnnot::SetBorder --invalid value [%f,%f,%f]", horizontalRadius,
                       verticalRadius, width);
  }
  // The values 0 0 1 are PDF's default border, so the entry is removed instead of being written.
  if (horizontalRadius == 0 && verticalRadius == 0 && width == 1) {
    RemoveElement("Border");
    return;
  }
  auto* border = new PdfArray(GetXref());
  border->Add(new PdfReal(horizontalRadius));
  border->Add(new PdfReal(verticalRadius));
  border->Add(new PdfReal(width));
  AddElement("Border", border);
  // The values are kept so that GetBorder can return them without reading the array back.
  border_[0] = horizontalRadius;
  border_[1] = verticalRadius;
  border_[2] = width;
}

void PdfLinkAnnot::GetBorder(double* horizontalRadius, double* verticalRadius, double* width) const {
  if (horizontalRadius != nullptr) *horizontalRadius = border_[0];
  if (verticalRadius != nullptr) *verticalRadius = border_[1];
  if (width != nullptr) *width = border_[2];
}

PdfBorderStyle* PdfLinkAnnot::GetBorderStyle() {
  // The BS entry is created on first use; later calls return the same object while it is a
  // PdfBorderStyle.
  if (auto* style = dynamic_cast<PdfBorderStyle*>(GetElement("BS"))) return style;
  auto* style = new PdfBorderStyle(GetXref());
  AddElement("BS", style);
  return style;
}

void PdfLinkAnnot::SetDest(PdfDestination* destination) {
  // Null clears the destination. A destination that fails IsValid throws before it is stored.
  if (destination == nullptr) {
    RemoveElement("Dest");
    return;
  }
  if (!destination->IsValid()) throw PdfException(kPdfErrNull, "PdfLinkAnnot::SetDest");
  AddElement("Dest", destination);
}

PdfObject* PdfLinkAnnot::GetDest() const { return GetElement("Dest"); }

void PdfLinkAnnot::SetHighlightMode(int mode) {
  switch (mode) {
    case kHighlightNone:
      AddElement("H", new PdfName("N"));
      return;
    case kHighlightInvert:
      // Invert is PDF's default highlighting mode, so it is written by leaving H out.
      RemoveElement("H");
      return;
    case kHighlightOutline:
      AddElement("H", new PdfName("O"));
      return;
    case kHighlightPush:
      AddElement("H", new PdfName("P"));
      return;
    // Any other mode throws and leaves the current H entry unchanged.
    default:
      throw PdfException(kPdfErrInvalid, "Invalid AnnotationHighlightMode[%d].", mode);
  }
}
