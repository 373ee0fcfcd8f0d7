// PdfType1FontDef: construction, the glyph table and its lookups.
#include "pdflib/PdfType1FontDef.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "pdflib/PdfException.h"
#include "pdflib/PdfMemStream.h"

namespace {

// Copies at most size - 1 bytes of text into a cleared buffer of size bytes.
void CopyName(char* buffer, std::size_t size, const char* text) {
  std::memset(buffer, 0, size);
  // At most size - 1 bytes are copied, so the cleared last byte always terminates the name.
  if (text != nullptr) std::strncpy(buffer, text, size - 1);
}

}  // namespace

PdfType1FontDef::PdfType1FontDef(const char* fontName) {
  Reset();
  CopyName(fontName_, kNameSize, fontName);
  // Both the font name and the descriptor's font name start from the same text.
  CopyName(descriptorFontName_, kNameSize, fontName);
}

PdfType1FontDef::PdfType1FontDef() { Reset(); }

PdfType1FontDef::~PdfType1FontDef() {
  FreeGlyphTable();
  fontFile_.reset();
  Reset();
}

// Reset restores the defaults: non-symbolic flags, encodingKind_ 2 and no built-in flag. It only
// forgets fontDescriptor_ and does not free it.
void PdfType1FontDef::Reset() {
  glyphs_.clear();
  std::memset(fontName_, 0, kNameSize);
  std::memset(descriptorFontName_, 0, kNameSize);
  std::memset(charSet_, 0, kNameSize);
  firstChar_ = lastChar_ = ascender_ = descender_ = 0;
  fontBBox_ = PdfRect{0, 0, 0, 0};
  italicAngle_ = stemV_ = spaceWidth_ = stemH_ = xHeight_ = capHeight_ = 0;
  length1_ = length2_ = length3_ = 0;
  flags_ = kPdfFontNonSymbolic;
  builtIn_ = false;
  encodingKind_ = 2;
  fontFile_.reset();
  fontDescriptor_ = nullptr;
}

void PdfType1FontDef::FreeGlyphTable() {
  glyphs_.clear();
  glyphs_.shrink_to_fit();
}

// The rows end at the first row whose name is null. They are counted first so that a single
// reservation holds them all. If a row is named "space", its width becomes the space width, and a
// later such row wins. When memory runs out the table is left empty and no error is raised.
void PdfType1FontDef::LoadGlyphTable(const PdfGlyphRow* rows) {
  FreeGlyphTable();
  if (rows == nullptr) return;
  try {
    std::size_t count = 0;
    while (rows[count].name != nullptr) ++count;
    glyphs_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      glyphs_.push_back(Glyph{rows[i].code, rows[i].name, rows[i].width});
      if (std::strcmp(rows[i].name, "space") == 0) spaceWidth_ = rows[i].width;
    }
  } catch (const std::bad_alloc&) {
    FreeGlyphTable();
  }
}

int PdfType1FontDef::WidthOfGlyph(const char* glyphName) const {
  // An empty table gives 0 for every name, .notdef included. A non-empty table gives the space
  // width for a null name, .notdef and unknown names.
  if (glyphs_.empty()) return 0;
  if (glyphName == nullptr || std::strcmp(glyphName, ".notdef") == 0) return spaceWidth_;
  for (const Glyph& glyph : glyphs_) {
    // The stored name is a std::string, as its c_str use in GetGlyph shows, so this compares text
    // and not pointers. The first matching row wins.
    if (glyph.name == glyphName) return glyph.width;
  }
  return spaceWidth_;
}

int PdfType1FontDef::WidthOfCode(int code) const {
  // Only the low byte is looked up: code 321 (0x141) finds the row for 65 (0x41). Without a match
  // the space width is returned, which is 0 when no row is named "space".
  int low = code & 0xFF;
  for (const Glyph& glyph : glyphs_) {
    if (glyph.code == low) return glyph.width;
  }
  return spaceWidth_;
}

PdfGlyphRow PdfType1FontDef::GetGlyph(int index) const {
  // An index out of range gives a row with a null name, the same shape as the end row that
  // LoadGlyphTable stops at.
  if (index < 0 || index >= GetGlyphCount()) return PdfGlyphRow{0, nullptr, 0};
  const Glyph& glyph = glyphs_[static_cast<std::size_t>(index)];
  return PdfGlyphRow{glyph.code, glyph.name.c_str(), glyph.width};
}

void PdfType1FontDef::InitStandard(int ascender, int descender, bool fontSpecific, const PdfGlyphRow* rows) {
  ascender_ = ascender;
  descender_ = descender;
  builtIn_ = true;
  // Only a font-specific standard definition gets the fixed range 32..254 and encodingKind_ 3.
  // Others keep the range they had.
  if (fontSpecific) {
    firstChar_ = 32;
    lastChar_ = 254;
    encodingKind_ = 3;
  }
  // The table is loaded last, so the space width comes from these rows.
  LoadGlyphTable(rows);
}

// Running out of memory while copying surfaces as a PdfException with ENOMEM. The partly built
// copy is released by its unique_ptr.
std::unique_ptr<PdfType1FontDef> PdfType1FontDef::Duplicate() const {
  try {
    return DuplicateOrThrow();
  } catch (const std::bad_alloc&) {
    throw PdfException(ENOMEM, "ERROR: cannot duplicate font.");
  }
}

std::unique_ptr<PdfType1FontDef> PdfType1FontDef::DuplicateOrThrow() const {
  // Every field except fontDescriptor_ is copied. The copy starts with no descriptor, so a font
  // built from it writes its own. The font file is copied through its Duplicate.
  auto copy = std::make_unique<PdfType1FontDef>();
  copy->glyphs_ = glyphs_;
  copy->firstChar_ = firstChar_;
  copy->lastChar_ = lastChar_;
  copy->ascender_ = ascender_;
  copy->descender_ = descender_;
  copy->flags_ = flags_;
  std::memcpy(copy->fontName_, fontName_, kNameSize);
  std::memcpy(copy->descriptorFontName_, descriptorFontName_, kNameSize);
  copy->fontBBox_ = fontBBox_;
  copy->italicAngle_ = italicAngle_;
  copy->stemV_ = stemV_;
  copy->spaceWidth_ = spaceWidth_;
  copy->stemH_ = stemH_;
  copy->xHeight_ = xHeight_;
  copy->capHeight_ = capHeight_;
  std::memcpy(copy->charSet_, charSet_, kNameSize);
  copy->builtIn_ = builtIn_;
  copy->length1_ = length1_;
  copy->length2_ = length2_;
  copy->length3_ = length3_;
  copy->encodingKind_ = encodingKind_;
  if (fontFile_ != nullptr) copy->fontFile_ = fontFile_->Duplicate();
  return copy;
}
