// PdfCMap: tables, byte classification, conversion to UTF-16BE and the character collection.
#include "pdflib/PdfCMap.h"

#include <cstring>

#include "generated/PdfCMapData.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfText.h"

namespace {

// One entry per 16-bit code, so any code masked to 16 bits indexes both tables directly.
constexpr std::size_t kCodeCount = 0x10000;

// Classifies the bytes of text by a lead-byte and a trail-byte test.
template <typename IsLead, typename IsTrail>
int Classify(const char* text, int* classes, IsLead isLead, IsTrail isTrail) {
  // A null text has length 0 and leaves classes untouched; otherwise classes must hold
  // strlen(text) entries.
  if (text == nullptr) return 0;
  int length = static_cast<int>(std::strlen(text));
  int previous = kPdfSingleByte;
  for (int i = 0; i < length; ++i) {
    unsigned int byte = static_cast<unsigned char>(text[i]);
    int current;
    // A byte after a lead is tested only as a trail; when it fails it counts as single and is
    // never retested as a lead. E.g. Shift-JIS 81 40 81 gives lead, trail, lead, and EUC A1 41
    // gives lead, single.
    if (previous == kPdfLeadByte) {
      current = isTrail(byte) ? kPdfTrailByte : kPdfSingleByte;
    } else {
      current = isLead(byte) ? kPdfLeadByte : kPdfSingleByte;
    }
    if (classes != nullptr) classes[i] = current;
    previous = current;
  }
  return length;
}

// Lead test shared by ParseEuc and ParseBig5: 0xA1 to 0xFE, plus 0x8E.
bool IsEucLead(unsigned int byte) { return (byte >= 0xA1 && byte <= 0xFE) || byte == 0x8E; }

}  // namespace

// Codes without a loaded CID read as 0, and codes without a loaded Unicode value read as
// kMissingUnicode.
PdfCMap::PdfCMap() : cids_(kCodeCount, 0), unicode_(kCodeCount, kMissingUnicode) {}

PdfCMap::~PdfCMap() = default;

// Only the low 16 bits of code are used, so -1 reads entry 0xFFFF and 0x12345 reads 0x2345.
uint16_t PdfCMap::GetCID(int code) const { return cids_[static_cast<unsigned int>(code) & 0xFFFFu]; }

uint16_t PdfCMap::GetUnicode(int code) const { return unicode_[static_cast<unsigned int>(code) & 0xFFFFu]; }

void PdfCMap::LoadCIDRanges(const PdfCIDRange* ranges) {
  if (ranges == nullptr) return;
  // The first record whose first or last is 0xFFFF ends the list; each code gets cid plus its
  // offset from first, e.g. {0x20, 0x22, cid 1} maps 0x20, 0x21 and 0x22 to 1, 2 and 3.
  for (const PdfCIDRange* range = ranges; range->first != 0xFFFF && range->last != 0xFFFF; ++range) {
    for (unsigned int code = range->first; code <= range->last; ++code) {
      cids_[code] = static_cast<uint16_t>(range->cid + (code - range->first));
    }
  }
}

void PdfCMap::LoadUnicodeMap(const PdfUnicodeCode* codes, const PdfUnicodeRange* ranges) {
  if (codes != nullptr) {
    // Single codes load before ranges, so a range covering a code overwrites its single record; in
    // each list a unicode of 0xFFFF ends it.
    for (const PdfUnicodeCode* record = codes; record->unicode != 0xFFFF; ++record) {
      unicode_[record->code] = record->unicode;
    }
  }
  if (ranges != nullptr) {
    for (const PdfUnicodeRange* range = ranges; range->unicode != 0xFFFF; ++range) {
      for (unsigned int code = range->first; code <= range->last; ++code) {
        unicode_[code] = static_cast<uint16_t>(range->unicode + (code - range->first));
      }
    }
  }
}

int PdfCMap::ToUnicodeBE(const char* text, unsigned char* out, int* size) const {
  if (text == nullptr) text = "";
  // At least 4 bytes: the mark and one character (checked before subtracting, so no size can overflow).
  if (out == nullptr || size == nullptr || *size < 4) return -1;
  // One byte is held back so a pair is written only while two bytes remain: with *size 6 the limit
  // is 5, and count goes 2, 4, 6 before the test fails.
  int limit = *size - 1;
  int length = static_cast<int>(std::strlen(text));
  // One entry more than the text's length, for ParseText to fill.
  std::vector<int> classes(static_cast<std::size_t>(length) + 1);
  ParseText(text, classes.data());

  int count = 0;
  out[count++] = 0xFE;
  out[count++] = 0xFF;
  for (int i = 0; i < length; ++i) {
    int byteClass = classes[static_cast<std::size_t>(i)];
    // A trail byte was already used in its lead's code.
    if (byteClass == kPdfTrailByte) continue;
    unsigned int code = static_cast<unsigned char>(text[i]);
    // A lead byte forms its code with the next byte; at the end of the text that is the terminating NUL.
    if (byteClass != kPdfSingleByte) code = code * 256 + static_cast<unsigned char>(text[i + 1]);
    // Characters past the limit are dropped without error; the result and *size count only the
    // bytes written, the mark included.
    if (count < limit) {
      uint16_t unicode = GetUnicode(static_cast<int>(code));
      out[count++] = static_cast<unsigned char>(unicode >> 8);
      out[count++] = static_cast<unsigned char>(unicode & 0xFF);
    }
  }
  *size = count;
  return count;
}

void PdfCMap::LoadCns1() {
  // The loaders write over existing entries without clearing the tables first, so loading a second
  // collection layers onto the first.
  LoadCIDRanges(kCns1CIDRanges);
  SetCIDSystemInfo("Adobe", "CNS1", 0);
  LoadUnicodeMap(kCns1UnicodeCodes, kCns1UnicodeRanges);
}

void PdfCMap::LoadJapan1Proportional() {
  LoadCIDRanges(kJapan1ProportionalCIDRanges);
  SetCIDSystemInfo("Adobe", "Japan1", 2);
  LoadUnicodeMap(kJapan1UnicodeCodes, kJapan1UnicodeRanges);
}

void PdfCMap::SetCIDSystemInfo(const char* registry, const char* ordering, int supplement) {
  // A null registry or ordering is recorded as missing, which later makes WriteCIDSystemInfo write
  // nothing.
  hasRegistry_ = registry != nullptr;
  registry_ = registry != nullptr ? registry : "";
  hasOrdering_ = ordering != nullptr;
  ordering_ = ordering != nullptr ? ordering : "";
  supplement_ = supplement;
}

void PdfCMap::WriteCIDSystemInfo(PdfDictionary* font) const {
  if (font == nullptr || !hasRegistry_ || !hasOrdering_) return;
  auto* info = new PdfDictionary(font->GetXref());
  font->AddElement("CIDSystemInfo", info);  // takes the dictionary over, also when it fails
  info->AddElement("Registry", new PdfText(registry_.c_str()));
  info->AddElement("Ordering", new PdfText(ordering_.c_str()));
  info->AddElement("Supplement", new PdfNumber(supplement_));
}

int PdfCMap::ParseEuc(const char* text, int* classes) {
  return Classify(text, classes, IsEucLead, [](unsigned int byte) { return byte >= 0xA0 && byte <= 0xFE; });
}

int PdfCMap::ParseBig5(const char* text, int* classes) {
  return Classify(text, classes, IsEucLead, [](unsigned int byte) { return byte >= 0x40 && byte <= 0xFE; });
}

int PdfCMap::ParseShiftJis(const char* text, int* classes) {
  return Classify(
      text, classes,
      [](unsigned int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); },
      [](unsigned int byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; });
}

namespace {

bool IsWideLead(unsigned int byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

int PdfCMap::ParseGbk(const char* text, int* classes) {
  return Classify(text, classes, IsWideLead, [](unsigned int byte) { return byte >= 0x40 && byte <= 0xFE; });
}

int PdfCMap::ParseUhc(const char* text, int* classes) {
  return Classify(text, classes, IsWideLead, [](unsigned int byte) { return byte >= 0x41 && byte <= 0xFE; });
}
