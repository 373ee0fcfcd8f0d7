// PdfType0Font: a composite font for Chinese, Japanese and Korean text: a Type0 font dictionary that names
// a predefined CMap as its encoding and one descendant CID font. Text stays in the bytes of its code page;
// the font measures it through the CMap's byte classes and code-to-CID table and the descendant's widths.
#pragma once

#include "pdflib/PdfFont.h"

class PdfCIDType2Font;
class PdfCMap;

class PdfType0Font : public PdfFont {
 public:
  // A font on the document's table (not owned): no name, writing mode 0, no descendant, no CMap.
  explicit PdfType0Font(PdfXref* owner);
  ~PdfType0Font() override;

  // Stores a copy of the resource name as the font's name, the descendant and the CMap (both borrowed),
  // takes the CMap's writing mode, and writes Type /Font, Subtype /Type0, Encoding (the CMap's name),
  // BaseFont (the descendant's definition name; the descendant's attributes must be set) and
  // DescendantFonts (an array with a reference to the descendant). Checked first, writing nothing:
  //  - code -9 "error: PdfType0Font::SetAttributes()." for a null descendant or CMap, or a descendant
  //    without attributes;
  //  - code -11 "error: PdfType0Font::SetAttributes() --font must be indirect object." for a descendant
  //    that is not registered in a table;
  //  - code -13 "error: PdfType0Font::SetAttributes() -- cannot set cmap." when the font has its CMap.
  void SetAttributes(const char* name, PdfCIDType2Font* descendant, PdfCMap* cmap);

  PdfCIDType2Font* GetDescendant() const { return descendant_; }
  PdfCMap* GetCMap() const { return cmap_; }
  bool HasAttributes() const { return attributesSet_; }

  // Measures a NUL-terminated text: {bytes, characters, width sum}. Each lead byte starts a character
  // whose code is formed with the next byte, each one-byte code is a character, a trail byte is none and
  // measures 0. Horizontal: the width of the code's CID in the descendant's definition; vertical: the
  // negated second DW2 value. widths, when not null, receives one width per byte. Three zeros (and widths
  // untouched) before the attributes are set and for a null or empty text.
  TextMetrics MeasureChars(const char* text, int* widths) override;
  // A composite font fits no bytes to a width: always 0 (realWidth, when given, receives 0).
  int MeasureText(const char* text, double maxWidth, double fontSize, double charSpace, double wordSpace,
                  double* realWidth) override;
  // 0 until the attributes are set, then the CMap's writing mode.
  int GetWritingMode() const override;
  // The descendant's ascent and descent once the attributes are set, else 0.
  int GetAscent() const override;
  int GetDescent() const override;

 private:
  PdfCIDType2Font* descendant_ = nullptr;  // owned by the table
  PdfCMap* cmap_ = nullptr;                // owned by the document's registry
  bool attributesSet_ = false;
};
