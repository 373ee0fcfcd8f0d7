// PdfLinkAnnot: a link annotation (Subtype /Link) that jumps to a destination, with its border (Border or
// a border style dictionary BS) and highlighting mode (H).
#pragma once

#include "pdflib/PdfAnnotation.h"

class PdfBorderStyle;
class PdfDestination;

// Highlighting modes: 0 writes H /N, 1 (the default inversion) no H, 2 H /O, 3 H /P.
enum AnnotationHighlightMode {
  kHighlightNone = 0,
  kHighlightInvert = 1,
  kHighlightOutline = 2,
  kHighlightPush = 3
};

class PdfLinkAnnot : public PdfAnnotation {
 public:
  explicit PdfLinkAnnot(PdfXref* owner);
  ~PdfLinkAnnot() override;

  // Border [h v w] as reals; 0 0 1 (the default border) removes Border and keeps the stored values. A
  // value below 0 or NaN throws code -5 "PdfLinkAnnot::SetBorder --invalid value [%f,%f,%f]" and changes
  // nothing.
  void SetBorder(double horizontalRadius, double verticalRadius, double width);
  // The values of the last SetBorder that wrote a Border; 0, 0, 1 (the default border) before any.
  void GetBorder(double* horizontalRadius, double* verticalRadius, double* width) const;
  // The BS entry, created (owned by the annotation) on the first call.
  PdfBorderStyle* GetBorderStyle();
  // Dest becomes the destination (a reference when indirect); null removes it. One that is not valid
  // throws code -9 "PdfLinkAnnot::SetDest" and leaves Dest as it was.
  void SetDest(PdfDestination* destination);
  // The Dest entry, resolved, or null.
  PdfObject* GetDest() const;
  // 0, 2 and 3 set H to N, O and P; 1 removes H; another value throws code -5
  // "Invalid AnnotationHighlightMode[%d]." and leaves H as it was.
  void SetHighlightMode(int mode);

 private:
  double border_[3] = {0, 0, 1};
};
