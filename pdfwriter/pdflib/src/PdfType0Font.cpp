// PdfType0Font: the composite font dictionary and its measurements.
#include "pdflib/PdfType0Font.h"

#include <cstring>
#include <vector>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfCIDFontDef.h"
#include "pdflib/PdfCIDType2Font.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"

PdfType0Font::PdfType0Font(PdfXref* owner) : PdfFont(owner) {}

PdfType0Font::~PdfType0Font() = default;

// All checks run before any field changes, so a refused call leaves the font as it was. The font
// accepts attributes only once: a second call finds cmap_ already set and throws kPdfErrCMap.
void PdfType0Font::SetAttributes(const char* name, PdfCIDType2Font* descendant, PdfCMap* cmap) {
  // BaseFont comes from the descendant's definition, so a descendant without attributes is refused too.
  if (descendant == nullptr || cmap == nullptr || descendant->GetFontDef() == nullptr) {
    throw PdfException(kPdfErrNull, "error: PdfType0Font::SetAttributes().");
  }
  // A descendant whose object class is 0 is refused, as the message states, because it has to be
  // an indirect object.
  if (descendant->GetObjectClass() == 0) {
    throw PdfException(kPdfErrDescendant,
                       "error: PdfType0Font::SetAttributes() --font must be indirect object.");
  }
  if (cmap_ != nullptr)
    throw PdfException(kPdfErrCMap, "error: PdfType0Font::SetAttributes() -- cannot set cmap.");

  SetFontName(name);
  descendant_ = descendant;
  cmap_ = cmap;
  // The writing mode comes from the CMap, so whether MeasureChars measures vertically depends on
  // the CMap that is passed in.
  SetWritingMode(cmap->GetWritingMode());
  AddElement("Type", new PdfName("Font"));
  AddElement("Subtype", new PdfName("Type0"));
  AddElement("Encoding", new PdfName(cmap->GetName()));
  AddElement("BaseFont", new PdfName(descendant->GetFontDef()->GetName()));
  auto* descendants = new PdfArray(GetXref());
  AddElement("DescendantFonts", descendants);
  descendants->Add(descendant);
  // The flag is set last. Until then MeasureChars returns zeros, and the writing mode, ascent and
  // descent read 0.
  attributesSet_ = true;
}

// The CMap classifies every byte of text. Only single and lead bytes count as characters and carry
// a width; other bytes still take a zero slot, so widths must hold strlen(text) ints. byteCount is
// always the byte length.
TextMetrics PdfType0Font::MeasureChars(const char* text, int* widths) {
  TextMetrics metrics{0, 0, 0};
  if (!attributesSet_ || text == nullptr || text[0] == '\0') return metrics;
  int length = static_cast<int>(std::strlen(text));
  std::vector<int> classes(static_cast<std::size_t>(length));
  cmap_->ParseText(text, classes.data());
  const PdfCIDFontDef* definition = descendant_->HasAttributes() ? descendant_->GetFontDef() : nullptr;
  bool vertical = GetWritingMode() == 1;
  for (int i = 0; i < length; ++i) {
    int byteClass = classes[static_cast<std::size_t>(i)];
    int width = 0;
    if (byteClass == kPdfSingleByte || byteClass == kPdfLeadByte) {
      unsigned int code = static_cast<unsigned char>(text[i]);
      // The byte after a lead byte is there or is the terminating NUL.
      if (byteClass == kPdfLeadByte) code = code * 256 + static_cast<unsigned char>(text[i + 1]);
      if (vertical) {
        // In vertical mode every character measures the negated DW2 value for argument 1, whatever
        // its code. Without a definition the width is 0.
        width = definition != nullptr ? -definition->GetDW2(1) : 0;
      } else if (definition != nullptr) {
        // In horizontal mode the two-step lookup maps the code to a CID through the CMap, then the
        // CID to a width in the descendant's definition.
        width = definition->GetWidth(cmap_->GetCID(static_cast<int>(code)));
      }
      ++metrics.count;
    }
    if (widths != nullptr) widths[i] = width;
    // Zero widths of trail bytes also pass through AddWidth, so the sum matches the widths array
    // entry for entry.
    metrics.widthSum = AddWidth(metrics.widthSum, width);
  }
  metrics.byteCount = length;
  return metrics;
}

// No measuring takes place: the result is always 0, and realWidth is set to 0 when given.
int PdfType0Font::MeasureText(const char*, double, double, double, double, double* realWidth) {
  if (realWidth != nullptr) *realWidth = 0;
  return 0;
}

// Before SetAttributes succeeds the mode is 0, whatever the base class holds.
int PdfType0Font::GetWritingMode() const { return attributesSet_ ? PdfFont::GetWritingMode() : 0; }

int PdfType0Font::GetAscent() const { return attributesSet_ ? descendant_->GetAscent() : 0; }

int PdfType0Font::GetDescent() const { return attributesSet_ ? descendant_->GetDescent() : 0; }
