// PdfAnnotation: subtype names, the rectangle and the write check.
#include "pdflib/PdfAnnotation.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"

namespace {

// AnnotationSubtypeName reads the entry at the subtype value directly, so this order must follow
// the subtype constants from kAnnotText to kAnnotPopup.
const char* const kSubtypeNames[] = {"Text",   "Link",           "Sound",     "FreeText",  "Stamp",
                                     "Square", "Circle",         "StrikeOut", "Highlight", "Underline",
                                     "Ink",    "FileAttachment", "Popup"};

}  // namespace

// Gives null for a value outside kAnnotText..kAnnotPopup; the constructor turns that null into an
// exception.
const char* AnnotationSubtypeName(int subtype) {
  if (subtype < kAnnotText || subtype > kAnnotPopup) return nullptr;
  return kSubtypeNames[subtype];
}

// An unknown subtype throws kPdfErrInvalid before any entry is written; otherwise the dictionary
// gets Type /Annot and the Subtype name from the table.
PdfAnnotation::PdfAnnotation(PdfXref* owner, int subtype) : PdfDictionary(owner), subtype_(subtype) {
  const char* name = AnnotationSubtypeName(subtype);
  if (name == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: Invalid AnnotationSubtype[%d].", subtype);
  SetType("Annot");
  AddElement("Subtype", new PdfName(name));
}

PdfAnnotation::~PdfAnnotation() = default;

// Empty or inverted rectangles are refused: left must be below right and bottom below top, so (0,
// 0, 0, 10) throws.
void PdfAnnotation::SetRect(double left, double bottom, double right, double top) {
  if (left >= right || bottom >= top) {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid rect values (%f,%f,%f,%f).", left, bottom, right, top);
  }
  auto* rect = new PdfArray(GetXref());
  rect->AddReals(left, bottom, right, top);
  AddElement("Rect", rect);
}

// Rect is required, so an annotation whose SetRect was never called throws here instead of being
// written.
void PdfAnnotation::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  if (GetElement("Rect") == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfAnnotation::WriteToStream Rect element must be set.");
  }
  PdfDictionary::WriteValue(out, encrypt);
}
