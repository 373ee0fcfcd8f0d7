// PdfType1Font: the simple font dictionary (Subtype Type1) of a standard font or of a Type 1 font loaded
// from its files, with the table of its codes' widths for measuring text. A font of a definition loaded
// from files also writes a Widths array and a font descriptor that embeds the font program, if any.
#pragma once

#include <vector>

#include "pdflib/PdfFont.h"

class PdfDictionary;
class PdfEncodingDef;
class PdfType1FontDef;

class PdfType1Font : public PdfFont {
 public:
  // A font on the document's table without attributes: no name, every byte measures 0.
  explicit PdfType1Font(PdfXref* owner);
  ~PdfType1Font() override;

  // Fills the dictionary (Type, Widths, Subtype, BaseFont, FirstChar, LastChar, Encoding,
  // FontDescriptor, in that order as they apply) and the widths table from the definition and the
  // encoding, both borrowed (the document's definition registry owns them and they must outlive the
  // font); the encoding may be null. A null name or definition throws code -5
  // "ERROR: PdfType1Font::SetAttributes invalid parameter." and changes nothing. Failures of the
  // containers pass on.
  void SetAttributes(const char* name, PdfType1FontDef* definition, PdfEncodingDef* encoding);
  // Gives a font of a definition without the built-in mark its font descriptor: the one the definition
  // already holds for this document, else a new indirect descriptor (with the font program as an
  // indirect FontFile stream compressed with Flate) that the definition then keeps.
  void WriteFontDescriptor();

  // The width of a code: the table's entry inside FirstChar..LastChar, else the missing width.
  int CharWidth(unsigned char code) const;
  // Per byte of the NUL-terminated text: its width into the sum and into widths (when not null, one int
  // per byte), the byte into the byte count, a space byte into the count. A null text measures zeros.
  TextMetrics MeasureChars(const char* text, int* widths) override;
  // The number of bytes of the text that fit maxWidth at the font size and spacings, breaking after the
  // last space that fits or, without one, inside the word. realWidth, when not null, receives the width
  // up to the last byte that fit (without the spacing after it).
  int MeasureText(const char* text, double maxWidth, double fontSize, double charSpace, double wordSpace,
                  double* realWidth) override;
  // The definition's Ascender and Descender once the attributes are set, else 0.
  int GetAscent() const override;
  int GetDescent() const override;

  bool HasAttributes() const { return attributesSet_; }
  PdfDictionary* GetFontDescriptor() const { return fontDescriptor_; }
  PdfEncodingDef* GetEncoding() const { return encoding_; }
  PdfType1FontDef* GetFontDef() const { return definition_; }
  int GetFirstChar() const { return firstChar_; }
  int GetLastChar() const { return lastChar_; }
  int GetMissingWidth() const { return missingWidth_; }
  // The descriptor flags: the definition's, made symbolic for a font-specific font without encoding.
  int GetFlags() const { return flags_; }

 private:
  bool attributesSet_ = false;
  PdfDictionary* fontDescriptor_ = nullptr;  // owned by the table
  PdfEncodingDef* encoding_ = nullptr;       // owned by the definition registry
  PdfType1FontDef* definition_ = nullptr;    // owned by the definition registry
  int firstChar_ = 0;
  int lastChar_ = 0;
  int missingWidth_ = 0;
  std::vector<int> widths_;
  int flags_ = 0;
};
