// PdfAnnotation: an annotation dictionary (Type /Annot) of one of thirteen subtypes, listed in a page's
// Annots array (PdfPage::AddAnnotation). Its Rect must be set before the document is written.
#pragma once

#include "pdflib/PdfDictionary.h"

// Annotation subtypes and the Subtype name written for each.
enum AnnotationSubtype {
  kAnnotText = 0,
  kAnnotLink = 1,
  kAnnotSound = 2,
  kAnnotFreeText = 3,
  kAnnotStamp = 4,
  kAnnotSquare = 5,
  kAnnotCircle = 6,
  kAnnotStrikeOut = 7,
  kAnnotHighlight = 8,
  kAnnotUnderline = 9,
  kAnnotInk = 10,
  kAnnotFileAttachment = 11,
  kAnnotPopup = 12,
};

// The Subtype name of a subtype 0 to 12, null for any other value.
const char* AnnotationSubtypeName(int subtype);

class PdfAnnotation : public PdfDictionary {
 public:
  // An unregistered annotation on the table with Type /Annot and Subtype the subtype's name. A subtype
  // outside 0 to 12 throws code -5 "ERROR: Invalid AnnotationSubtype[%d].".
  PdfAnnotation(PdfXref* owner, int subtype);
  ~PdfAnnotation() override;

  int GetSubtype() const { return subtype_; }

  // Rect becomes [left bottom right top] as reals, replacing any previous one. Left not below right, or
  // bottom not below top, throws code -5 "ERROR: Invalid rect values (%f,%f,%f,%f)." and keeps the old
  // Rect.
  void SetRect(double left, double bottom, double right, double top);

  // Writes the dictionary; without Rect throws code -5
  // "ERROR: PdfAnnotation::WriteToStream Rect element must be set.".
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int subtype_;
};
