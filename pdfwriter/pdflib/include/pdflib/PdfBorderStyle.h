// PdfBorderStyle: the border style dictionary (Type /Border) of a link annotation: line style, width and
// dash pattern, written as S, W and D entries when they differ from the defaults.
#pragma once

#include "pdflib/PdfDictionary.h"

// Line styles and the S name of each: solid writes no S.
enum BorderLineStyle {
  kBorderSolid = 0,
  kBorderDashed = 1,
  kBorderBeveled = 2,
  kBorderInset = 3,
  kBorderUnderline = 4
};

class PdfBorderStyle : public PdfDictionary {
 public:
  // Type /Border; solid, width 1, dash 3 0 0.
  explicit PdfBorderStyle(PdfXref* owner);
  ~PdfBorderStyle() override;

  void SetStyle(int style) { style_ = style; }
  void SetWidth(double width) { width_ = width; }
  // The dash values: the first, the second (written only when the second and third are both non-zero),
  // the third (written only when non-zero).
  void SetDash(int first, int second, int third);

  // S from the style (1 to 4: D, B, I, U; else none), W unless the width is 1, D unless the dash is
  // 3 0 0; then the dictionary.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int style_ = kBorderSolid;
  double width_ = 1;
  int dash_[3] = {3, 0, 0};
};
