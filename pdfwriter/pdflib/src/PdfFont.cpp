// PdfFont: name and default measurements.
#include "pdflib/PdfFont.h"

#include <algorithm>
#include <climits>
#include <cstdint>

PdfFont::PdfFont(PdfXref* owner) : PdfStream(owner) {}

PdfFont::~PdfFont() = default;

// TextWidth asks MeasureChars for the metrics without a per-character array; the base MeasureChars
// returns all zeros, so a font class that does not override it measures every text as 0.
TextMetrics PdfFont::TextWidth(const char* text) { return MeasureChars(text, nullptr); }

TextMetrics PdfFont::MeasureChars(const char*, int*) { return TextMetrics{0, 0, 0}; }

int PdfFont::MeasureText(const char*, double, double, double, double, double*) { return 0; }

void PdfFont::SetFontName(const char* name) {
  // A null name is stored as an empty string, and hasName_ keeps the fact that none was given.
  hasName_ = name != nullptr;
  name_ = name != nullptr ? name : "";
}

// The sum is taken in 64 bits and clamped to the int range, so INT_MAX - 10 plus 50 gives INT_MAX
// instead of wrapping to a negative width.
int PdfFont::AddWidth(int sum, int width) {
  int64_t total = static_cast<int64_t>(sum) + width;
  return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}
