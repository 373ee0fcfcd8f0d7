// PdfEncodingDef: code tables, glyph names, UTF-16 conversion and the Encoding entry.
#include "pdflib/PdfEncodingDef.h"

#include <cstring>
#include <memory>
#include <new>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfGlyphNameTable.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"

namespace {

// Gives the PDF name of a base kind, or null for any other kind, such as none.
const char* BaseEncodingName(int kind) {
  switch (kind) {
    case kBaseEncodingStandard:
      return "StandardEncoding";
    case kBaseEncodingMacRoman:
      return "MacRomanEncoding";
    case kBaseEncodingWinAnsi:
      return "WinAnsiEncoding";
    case kBaseEncodingFontSpecific:
      return "FontSpecific";
    default:
      return nullptr;
  }
}

}  // namespace

int BaseEncodingKindOfName(const char* name) {
  if (name == nullptr) return kBaseEncodingNone;
  // An array position is the kind number, so this order must match the kBaseEncoding constants.
  // AdobeStandardEncoding is also read as Standard.
  static const char* const kNames[] = {"StandardEncoding", "MacRomanEncoding", "WinAnsiEncoding",
                                       "FontSpecific"};
  for (int kind = 0; kind < 4; ++kind) {
    if (std::strcmp(name, kNames[kind]) == 0) return kind;
  }
  if (std::strcmp(name, "AdobeStandardEncoding") == 0) return kBaseEncodingStandard;
  return kBaseEncodingNone;
}

PdfEncodingDef::PdfEncodingDef() = default;

PdfEncodingDef::~PdfEncodingDef() = default;

void PdfEncodingDef::SetRange(uint32_t first, uint32_t last, const uint16_t* values) {
  // The table has 256 entries: a range the caller got wrong must not write past it.
  if (last < first || last - first >= 256) {
    // last < first is tested first because the unsigned subtraction would wrap. A range of 32 to
    // 126 passes with 95 values, while 10 to 300 throws.
    throw PdfException(kPdfErrRange, "ERROR: PdfEncodingDef::SetRange invalid range(%u-%u).", first, last);
  }
  if (values == nullptr)
    throw PdfException(kPdfErrInvalid, "ERROR: PdfEncodingDef::SetRange values are null.");
  firstCode_ = first;
  lastCode_ = last;
  differences_.clear();
  // Entries past the range are zeroed, and values must hold last - first + 1 entries. Old
  // differences are dropped.
  std::memset(unicode_, 0, sizeof unicode_);
  std::memcpy(unicode_, values, sizeof(uint16_t) * (last - first + 1));
}

// Every code in the range maps to 0 until SetDifferences fills it.
void PdfEncodingDef::SetEmptyRange(uint32_t first, uint32_t last) {
  firstCode_ = first;
  lastCode_ = last;
  differences_.clear();
  std::memset(unicode_, 0, sizeof unicode_);
}

// Codes outside the range give 0, as do codes left empty.
uint16_t PdfEncodingDef::UnicodeOfCode(uint32_t code) const {
  if (code < firstCode_ || code > lastCode_) return 0;
  return unicode_[code - firstCode_];
}

const char* PdfEncodingDef::GlyphNameOfCode(uint32_t code) const {
  if (code < firstCode_ || code > lastCode_) return ".notdef";
  return GlyphNameOf(unicode_[code - firstCode_]);
}

// A value missing from the table gives .notdef.
const char* PdfEncodingDef::GlyphNameOf(uint16_t unicode) {
  // The table is sorted by value, so the walk stops at the first greater value.
  for (const PdfGlyphName* entry = kPdfGlyphNameTable; entry->name != nullptr && entry->unicode <= unicode;
       ++entry) {
    if (entry->unicode == unicode) return entry->name;
  }
  return ".notdef";
}

// The search is linear by name because the table is sorted by value. An unknown or null name gives
// 0.
uint16_t PdfEncodingDef::UnicodeOfGlyph(const char* glyphName) {
  if (glyphName == nullptr) return 0;
  for (const PdfGlyphName* entry = kPdfGlyphNameTable; entry->name != nullptr; ++entry) {
    if (std::strcmp(entry->name, glyphName) == 0) return entry->unicode;
  }
  return 0;
}

// Gives the lowest code mapped to unicode, or -1 when there is none.
int PdfEncodingDef::CodeOfUnicode(uint16_t unicode) const {
  for (uint32_t i = 0; i <= lastCode_ - firstCode_; ++i) {
    if (unicode_[i] == unicode) return static_cast<int>(firstCode_ + i);
  }
  return -1;
}

// An unknown glyph name becomes 0, which matches the first code mapped to 0, if any.
int PdfEncodingDef::CodeOfGlyph(const char* glyphName) const {
  return CodeOfUnicode(UnicodeOfGlyph(glyphName));
}

int PdfEncodingDef::ToUnicodeBE(const char* text, unsigned char* buffer, int* size) const {
  // At least 4 bytes: the mark and one character (checked before subtracting, so no size can overflow).
  if (buffer == nullptr || size == nullptr || *size < 4) return -1;
  // Stopping while written < size - 1 keeps room for two bytes. With size 7, characters go to
  // bytes 2 and 4, and written ends at 6. Codes outside the range are written as 00 00.
  int limit = *size - 1;
  buffer[0] = 0xFE;
  buffer[1] = 0xFF;
  int written = 2;
  if (text != nullptr) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && written < limit;
         ++p) {
      uint16_t value = UnicodeOfCode(*p);
      buffer[written] = static_cast<unsigned char>(value >> 8);
      buffer[written + 1] = static_cast<unsigned char>(value & 0xFF);
      written += 2;
    }
  }
  *size = written;
  return written;
}

PdfObject* PdfEncodingDef::CreateEncoding(PdfXref* xref) {
  const char* base = BaseEncodingName(baseEncoding_);
  // Without differences, the entry is the bare base name, or null when the kind has no name.
  if (differences_.empty()) return base != nullptr ? new PdfName(base) : nullptr;
  auto dictionary = std::make_unique<PdfDictionary>(xref);
  dictionary->SetType("Encoding");
  if (baseEncoding_ != kBaseEncodingFontSpecific && base != nullptr) {
    dictionary->AddElement("BaseEncoding", new PdfName(base));
  }
  auto* array = new PdfArray(xref);
  dictionary->AddElement("Differences", array);  // the dictionary owns the array from here on
  // Each difference adds a number and then a name, so the array reads code, name, code, name.
  for (const Difference& difference : differences_) {
    array->Add(new PdfNumber(difference.code));
    array->Add(new PdfName(difference.glyphName));
  }
  // The unique_ptr frees the dictionary if any Add throws. On success, the caller owns it.
  return dictionary.release();
}

bool PdfEncodingDef::AddDifference(int32_t code, const char* glyphName) {
  try {
    differences_.push_back(Difference{code, glyphName});
  } catch (const std::bad_alloc&) {
    throw PdfException(kPdfErrAlloc, "ERROR: PdfEncodingDef::AddDifference");
  }
  return true;
}

void PdfEncodingDef::SetDifferences(const uint16_t* values) {
  if (values == nullptr) return;
  differences_.clear();
  // values must hold one entry per code in the range. Only entries that differ from the table are
  // copied in and recorded, each with the glyph name of its new value.
  for (uint32_t i = 0; i <= lastCode_ - firstCode_; ++i) {
    if (unicode_[i] != values[i]) {
      unicode_[i] = values[i];
      AddDifference(static_cast<int32_t>(firstCode_ + i), GlyphNameOf(values[i]));
    }
  }
}

// Out-of-range indexes give 0 here and null in GetDifferenceName.
int32_t PdfEncodingDef::GetDifferenceCode(int index) const {
  if (index < 0 || index >= GetDifferenceCount()) return 0;
  return differences_[static_cast<std::size_t>(index)].code;
}

const char* PdfEncodingDef::GetDifferenceName(int index) const {
  if (index < 0 || index >= GetDifferenceCount()) return nullptr;
  return differences_[static_cast<std::size_t>(index)].glyphName;
}
