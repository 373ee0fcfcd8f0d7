// PdfType1Font: the font dictionary, the widths table, the font descriptor and text measuring.
#include "pdflib/PdfType1Font.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfMemStream.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfType1FontDef.h"
#include "pdflib/PdfXref.h"

PdfType1Font::PdfType1Font(PdfXref* owner) : PdfFont(owner) {}

PdfType1Font::~PdfType1Font() = default;

// The encoding may be null. Fields are stored before the dictionary entries are built, because
// WriteFontDescriptor reads definition_ and flags_.
void PdfType1Font::SetAttributes(const char* name, PdfType1FontDef* definition, PdfEncodingDef* encoding) {
  if (name == nullptr || definition == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfType1Font::SetAttributes invalid parameter.");
  }
  encoding_ = encoding;
  definition_ = definition;
  flags_ = definition->GetFlags();
  SetFontName(name);
  SetType("Font");

  PdfArray* widthsArray = nullptr;
  // Only a definition that is not built in gets a Widths array and, later, a font descriptor.
  // Built-in definitions still fill widths_, so measuring works for both kinds.
  if (!definition->IsBuiltIn()) {
    widthsArray = new PdfArray(GetXref());
    AddElement("Widths", widthsArray);
  }

  // With an encoding whose base is not font-specific, the code range comes from the encoding and
  // each width is found by the glyph name that the encoding assigns to the code. In every other
  // case the definition's own range and code widths are used.
  bool byName = encoding != nullptr && encoding->GetBaseEncoding() != kBaseEncodingFontSpecific;
  if (byName) {
    firstChar_ = static_cast<int>(encoding->GetFirstCode());
    lastChar_ = static_cast<int>(encoding->GetLastCode());
  } else {
    firstChar_ = definition->GetFirstChar();
    lastChar_ = definition->GetLastChar();
    if (definition->GetEncodingKind() == kBaseEncodingFontSpecific) {
      // A definition with a font-specific encoding turns the flags from non-symbolic to symbolic,
      // and WriteFontDescriptor writes these flags.
      flags_ = (flags_ & ~kPdfFontNonSymbolic) | kPdfFontSymbolic;
    }
  }
  // A definition without coded glyphs has an empty range (FirstChar above LastChar): the font then
  // covers the single code 0, like the Latin standard definitions, so that Widths is never empty and
  // every other code measures the missing width. Codes stay within one byte.
  if (firstChar_ < 0) firstChar_ = 0;
  if (lastChar_ > 255) lastChar_ = 255;
  // The range is clamped to one byte: FirstChar -5 becomes 0 and LastChar 300 becomes 255. A range
  // that is still reversed collapses to the single code 0.
  if (firstChar_ > lastChar_) firstChar_ = lastChar_ = 0;

  // There is one entry per code, and a code's index is code - firstChar_. A range of 32..254 gives
  // 223 entries, and code 65 sits at index 33.
  widths_.assign(static_cast<std::size_t>(lastChar_ - firstChar_ + 1), 0);
  for (int code = firstChar_; code <= lastChar_; ++code) {
    int width = byName ? definition->WidthOfGlyph(encoding->GlyphNameOfCode(static_cast<uint32_t>(code)))
                       : definition->WidthOfCode(code);
    widths_[static_cast<std::size_t>(code - firstChar_)] = width;
    if (widthsArray != nullptr) widthsArray->Add(new PdfNumber(width));
  }
  // Codes outside the range measure the definition's space width.
  missingWidth_ = definition->GetSpaceWidth();

  AddElement("Subtype", new PdfName("Type1"));
  AddElement("BaseFont", new PdfName(definition->GetFontName()));
  AddElement("FirstChar", new PdfNumber(firstChar_));
  AddElement("LastChar", new PdfNumber(lastChar_));
  if (encoding != nullptr) {
    PdfObject* value = encoding->CreateEncoding(GetXref());
    // CreateEncoding may return null, and then the dictionary gets no Encoding entry.
    if (value != nullptr) AddElement("Encoding", value);
  }
  if (!definition->IsBuiltIn()) WriteFontDescriptor();
  attributesSet_ = true;
}

// A descriptor already stored in the definition is reused when it belongs to this font's table.
// Fonts that share one definition within a document therefore share one descriptor. Otherwise a
// new descriptor is built and stored back into the definition at the end.
void PdfType1Font::WriteFontDescriptor() {
  if (definition_ == nullptr || definition_->IsBuiltIn()) return;
  PdfXref* xref = GetXref();
  PdfDictionary* kept = definition_->GetFontDescriptor();
  if (kept != nullptr && kept->GetXref() == xref) {
    fontDescriptor_ = kept;
    AddElement("FontDescriptor", kept);
    return;
  }
  // The null table is checked only after the reuse attempt, because a stored descriptor compares
  // its own table against xref.
  if (xref == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");

  auto* descriptor = new PdfDictionary(xref);
  xref->AddObject(descriptor);  // the table owns it from here on, also when this fails
  fontDescriptor_ = descriptor;
  AddElement("FontDescriptor", descriptor);

  const PdfType1FontDef& def = *definition_;
  descriptor->SetType("FontDescriptor");
  descriptor->AddElement("Ascent", new PdfNumber(def.GetAscender()));
  descriptor->AddElement("CapHeight", new PdfNumber(def.GetCapHeight()));
  descriptor->AddElement("Descent", new PdfNumber(def.GetDescender()));
  auto* box = new PdfArray(xref);
  descriptor->AddElement("FontBBox", box);
  PdfRect bbox = def.GetFontBBox();
  // The box is written in the order left, bottom, right, top.
  box->AddNumbers(bbox.left, bbox.bottom, bbox.right, bbox.top);
  descriptor->AddElement("FontName", new PdfName(def.GetDescriptorFontName()));
  descriptor->AddElement("ItalicAngle", new PdfNumber(def.GetItalicAngle()));
  descriptor->AddElement("StemV", new PdfNumber(def.GetStemV()));
  descriptor->AddElement("Flags", new PdfNumber(flags_));
  // CharSet and XHeight are written only when the definition has a non-empty name or a non-zero
  // value.
  if (def.GetCharSet()[0] != '\0') descriptor->AddElement("CharSet", new PdfName(def.GetCharSet()));
  if (def.GetXHeight() != 0) descriptor->AddElement("XHeight", new PdfNumber(def.GetXHeight()));

  if (def.GetFontFile() != nullptr) {
    auto* fontFile = new PdfStream(xref);
    xref->AddObject(fontFile);
    // The font program goes into a separate Flate-filtered stream object. Length1 to Length3 are
    // taken unchanged from the definition.
    fontFile->SetFilter(kPdfFilterFlateEncode);
    descriptor->AddElement("FontFile", fontFile);
    def.GetFontFile()->WriteTo(*fontFile->GetData());
    fontFile->AddElement("Length1", new PdfNumber(static_cast<int>(def.GetLength1())));
    fontFile->AddElement("Length2", new PdfNumber(static_cast<int>(def.GetLength2())));
    fontFile->AddElement("Length3", new PdfNumber(static_cast<int>(def.GetLength3())));
  }
  definition_->SetFontDescriptor(descriptor);
}

// The range test and the size test both guard the index. With firstChar_ 32, code 65 reads
// widths_[33], and code 10 returns missingWidth_.
int PdfType1Font::CharWidth(unsigned char code) const {
  int c = code;
  if (c >= firstChar_ && c <= lastChar_ && static_cast<std::size_t>(c - firstChar_) < widths_.size()) {
    return widths_[static_cast<std::size_t>(c - firstChar_)];
  }
  return missingWidth_;
}

// Here count is the number of spaces (0x20), not characters. widths needs one slot per byte.
TextMetrics PdfType1Font::MeasureChars(const char* text, int* widths) {
  TextMetrics metrics{0, 0, 0};
  if (text == nullptr) return metrics;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    int width = CharWidth(*p);
    metrics.widthSum = AddWidth(metrics.widthSum, width);
    if (widths != nullptr) widths[metrics.byteCount] = width;
    ++metrics.byteCount;
    if (*p == 0x20) ++metrics.count;
  }
  return metrics;
}

// Widths are in thousandths of the font size. The result is the number of bytes that fit within
// maxWidth. On overflow it is the position just past the last space, or the position of the first
// byte that does not fit when there is no space. With width 500, size 10, no extra spacing and
// maxWidth 12, the text "a b" reaches 5 then 10 (the space sets the break at 2), and "b" makes 15,
// so the call returns 2.
int PdfType1Font::MeasureText(const char* text, double maxWidth, double fontSize, double charSpace,
                              double wordSpace, double* realWidth) {
  if (text == nullptr) return 0;
  double w = 0;
  int lastBreak = 0;
  int i = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p, ++i) {
    w += CharWidth(*p) * fontSize / 1000;
    if (w > maxWidth) return lastBreak > 0 ? lastBreak : i;
    // realWidth holds the width through the last byte that fit, before its character and word
    // spacing are added.
    if (realWidth != nullptr) *realWidth = w;
    // Character spacing is added after a character's check, so it counts against the next
    // character only. The first character gets none.
    if (i > 0) w += charSpace;
    if (*p == 0x20) {
      w += wordSpace;
      lastBreak = i + 1;
    }
  }
  // When the whole text fits, the result is its byte length.
  return i;
}

// Before SetAttributes succeeds, ascent and descent read 0.
int PdfType1Font::GetAscent() const { return attributesSet_ ? definition_->GetAscender() : 0; }

int PdfType1Font::GetDescent() const { return attributesSet_ ? definition_->GetDescender() : 0; }
