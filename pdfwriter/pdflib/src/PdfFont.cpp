// PdfFont: name and default measurements.
#include "pdflib/PdfFont.h"

PdfFont::PdfFont(PdfXref* owner) : PdfStream(owner) {}

PdfFont::~PdfFont() = default;

TextMetrics PdfFont::TextWidth(const char* text) { return MeasureChars(text, nullptr); }

TextMetrics PdfFont::MeasureChars(const char*, int*) { return TextMetrics{0, 0, 0}; }

int PdfFont::MeasureText(const char*, double, double, double, double, double*) { return 0; }

void PdfFont::SetFontName(const char* name) {
  hasName_ = name != nullptr;
  name_ = name != nullptr ? name : "";
}
