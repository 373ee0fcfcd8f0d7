// PdfFont: the base of every font object of a document, a stream dictionary that never holds data (so it
// is written as a plain dictionary), with the font's name in the document and its writing mode. The font
// kinds (Type 1, Type 0) derive from it and supply the measuring operations.
#pragma once

#include <string>

#include "pdflib/PdfStream.h"

// The result of measuring a text.
struct TextMetrics {
  int byteCount;  // the bytes measured
  int count;      // simple fonts: the space bytes (0x20); composite fonts: the characters
  int widthSum;   // the sum of the glyph widths in thousandths of the font size
};

class PdfFont : public PdfStream {
 public:
  // A font object on the document's table, with no name and writing mode 0.
  explicit PdfFont(PdfXref* owner);
  ~PdfFont() override;

  // The font's name in the document (the key of the font registry), or null before it is set.
  const char* GetName() const { return hasName_ ? name_.c_str() : nullptr; }

  // MeasureChars of the text without a widths array.
  TextMetrics TextWidth(const char* text);
  // The metrics of a NUL-terminated text; widths, when not null, receives one width per byte. Three zeros
  // in the base.
  virtual TextMetrics MeasureChars(const char* text, int* widths);
  // The number of bytes of the text that fit in maxWidth (text space units) at the font size and
  // spacings; realWidth, when not null, receives their width. 0 in the base.
  virtual int MeasureText(const char* text, double maxWidth, double fontSize, double charSpace,
                          double wordSpace, double* realWidth);
  // 0 horizontal, 1 vertical.
  virtual int GetWritingMode() const { return writingMode_; }
  // Ascent and descent in thousandths of the font size.
  virtual int GetAscent() const = 0;
  virtual int GetDescent() const = 0;

 protected:
  // Sets the name (copied; null clears it). The font kinds call it when their attributes are set.
  void SetFontName(const char* name);
  void SetWritingMode(int mode) { writingMode_ = mode; }
  // sum + width, held at the int limits: widths read from a font file may be anything, and a width sum
  // must not overflow.
  static int AddWidth(int sum, int width);

 private:
  std::string name_;
  bool hasName_ = false;
  int writingMode_ = 0;
};
