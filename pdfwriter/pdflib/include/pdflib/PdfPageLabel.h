// PdfPageLabel: the label of one range of pages (a numbering style, a prefix and a first number), a
// direct dictionary in the catalog's PageLabels number tree.
#pragma once

#include <string>

#include "pdflib/PdfDictionary.h"

// Numbering styles and the name written as S; any other value writes no S (labels of the prefix alone).
enum PageLabelStyle {
  kLabelDecimal = 0,     // D
  kLabelUpperRoman = 1,  // R
  kLabelLowerRoman = 2,  // r
  kLabelUpperAlpha = 3,  // A
  kLabelLowerAlpha = 4,  // a
};

class PdfPageLabel : public PdfDictionary {
 public:
  // Style 0, no prefix, start 1.
  explicit PdfPageLabel(PdfXref* owner);
  ~PdfPageLabel() override;

  void SetStyle(int style) { style_ = style; }
  void SetStart(int start) { start_ = start; }
  // Copies the prefix; null leaves no prefix.
  void SetPrefix(const char* prefix);
  int GetStyle() const { return style_; }
  int GetStart() const { return start_; }
  // The prefix, or null.
  const char* GetPrefix() const { return hasPrefix_ ? prefix_.c_str() : nullptr; }

  // Sets S (style 0 to 4), P (the prefix, removed without one) and St (removed for start 1), then writes
  // the dictionary.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int style_ = 0;
  std::string prefix_;
  bool hasPrefix_ = false;
  int start_ = 1;
};
