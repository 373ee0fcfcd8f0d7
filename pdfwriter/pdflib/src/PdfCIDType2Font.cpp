// PdfCIDType2Font: the descendant dictionary and its font descriptor.
#include "pdflib/PdfCIDType2Font.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfCIDFontDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfXref.h"

PdfCIDType2Font::PdfCIDType2Font(PdfXref* owner) : PdfFont(owner) {}

PdfCIDType2Font::~PdfCIDType2Font() = default;

void PdfCIDType2Font::SetAttributes(PdfCIDFontDef* definition) {
  // A null definition is refused before any entry is added, so the font dictionary stays
  // unchanged.
  if (definition == nullptr) throw PdfException(kPdfErrNull, "error: PdfCIDType2Font::SetAttributes().");
  // The definition is kept because WriteFontDescriptor and the ascent and descent getters read it
  // later.
  definition_ = definition;
  AddElement("Type", new PdfName("Font"));
  AddElement("Subtype", new PdfName("CIDFontType0"));
  AddElement("BaseFont", new PdfName(definition->GetName()));
  AddElement("DW", new PdfNumber(definition->GetDW()));
  auto* dw2 = new PdfArray(GetXref());
  AddElement("DW2", dw2);
  dw2->Add(new PdfNumber(definition->GetDW2(0)));
  dw2->Add(new PdfNumber(definition->GetDW2(1)));
  auto* w = new PdfArray(GetXref());
  AddElement("W", w);
  for (int i = 0; i < definition->GetWidthRangeCount(); ++i) {
    const PdfCIDWidthRange* range = definition->GetWidthRange(i);
    w->Add(new PdfNumber(range->first));
    // Each range adds its first code, then either a last code and one width for every code in
    // first..last (kind 0), or an array with one width per code from first on; e.g. kind 0 {10,
    // 20, {500}} gives 10 20 500, and {30, {400, 600}} of another kind gives 30 [400 600].
    if (range->kind == 0) {
      w->Add(new PdfNumber(range->last));
      // A kind 0 range needs at least one width, since front() is read without a check.
      w->Add(new PdfNumber(range->widths.front()));
    } else {
      auto* widths = new PdfArray(GetXref());
      w->Add(widths);
      for (int width : range->widths) widths->Add(new PdfNumber(width));
    }
  }
  // The descriptor is written after W, and attributesSet_ is set only after both succeed, so the
  // getters keep returning 0 after a throw.
  WriteFontDescriptor();
  attributesSet_ = true;
}

void PdfCIDType2Font::WriteFontDescriptor() {
  if (definition_ == nullptr) throw PdfException(kPdfErrNull, "error: PdfCIDType2Font::SetAttributes().");
  auto* descriptor = new PdfDictionary(GetXref());
  if (GetXref() == nullptr) {
    delete descriptor;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  }
  GetXref()->AddObject(descriptor);  // the table owns it from here on, also when this fails
  descriptor_ = descriptor;
  AddElement("FontDescriptor", descriptor);
  descriptor->AddElement("Type", new PdfName("FontDescriptor"));
  descriptor->AddElement("FontName", new PdfName(definition_->GetName()));
  descriptor->AddElement("Ascent", new PdfNumber(definition_->GetAscent()));
  descriptor->AddElement("Descent", new PdfNumber(definition_->GetDescent()));
  descriptor->AddElement("CapHeight", new PdfNumber(definition_->GetCapHeight()));
  descriptor->AddElement("MissingWidth", new PdfNumber(definition_->GetMissingWidth()));
  descriptor->AddElement("Flags", new PdfNumber(definition_->GetFlags()));
  auto* box = new PdfArray(GetXref());
  descriptor->AddElement("FontBBox", box);
  // GetFontBBox must yield at least four ints, which are written in order.
  const int* bbox = definition_->GetFontBBox();
  box->AddNumbers(bbox[0], bbox[1], bbox[2], bbox[3]);
  descriptor->AddElement("ItalicAngle", new PdfNumber(definition_->GetItalicAngle()));
  descriptor->AddElement("StemV", new PdfNumber(definition_->GetStemV()));
}

// Until SetAttributes has finished, ascent and descent read as 0 without touching definition_.
int PdfCIDType2Font::GetAscent() const { return attributesSet_ ? definition_->GetAscent() : 0; }

int PdfCIDType2Font::GetDescent() const { return attributesSet_ ? definition_->GetDescent() : 0; }
