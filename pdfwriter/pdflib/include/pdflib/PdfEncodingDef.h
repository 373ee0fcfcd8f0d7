// PdfEncodingDef: a one-byte encoding of a simple font, the Unicode value of each code of a range of at
// most 256 codes, with optional differences. It gives a font its Encoding entry, the glyph name of each
// code (through the glyph-name table) and the UTF-16 form of text written in it.
#pragma once

#include <cstdint>
#include <vector>

#include "pdflib/PdfAutoPtrObject.h"

class PdfObject;
class PdfXref;

// The base encodings a font can name.
enum BaseEncodingKind {
  kBaseEncodingStandard = 0,      // "StandardEncoding"
  kBaseEncodingMacRoman = 1,      // "MacRomanEncoding"
  kBaseEncodingWinAnsi = 2,       // "WinAnsiEncoding"
  kBaseEncodingFontSpecific = 3,  // the font's own built-in encoding
  kBaseEncodingNone = 4,          // a bare definition, or an encoding scheme nobody knows
};

// The BaseEncodingKind of an encoding scheme name as AFM files write it: "StandardEncoding" and
// "AdobeStandardEncoding" 0, "MacRomanEncoding" 1, "WinAnsiEncoding" 2, "FontSpecific" 3; null and any
// other name (compared exactly, with case) 4.
int BaseEncodingKindOfName(const char* name);

class PdfEncodingDef : public PdfAutoPtrObject {
 public:
  // Codes 0..0, base encoding 4, no differences, every Unicode entry 0.
  PdfEncodingDef();
  // Drops the differences; leaves the owning registry.
  ~PdfEncodingDef() override;

  // Sets the range first..last and copies last - first + 1 Unicode values from values (which must hold
  // that many), dropping every difference. A range that is reversed or longer than 256 codes throws code
  // -6 "ERROR: PdfEncodingDef::SetRange invalid range(%u-%u)." and a null array code -5
  // "ERROR: PdfEncodingDef::SetRange values are null."; the definition is then unchanged.
  void SetRange(uint32_t first, uint32_t last, const uint16_t* values);

  uint32_t GetFirstCode() const { return firstCode_; }
  uint32_t GetLastCode() const { return lastCode_; }
  int GetBaseEncoding() const { return baseEncoding_; }

  // The Unicode value of a code; 0 outside first..last.
  uint16_t UnicodeOfCode(uint32_t code) const;
  // The glyph name of a code: ".notdef" outside first..last, else GlyphNameOf its Unicode value.
  const char* GlyphNameOfCode(uint32_t code) const;
  // The glyph name of a Unicode value from the glyph-name table; ".notdef" for 0 and unknown values. The
  // text is constant and lives for the program's life.
  static const char* GlyphNameOf(uint16_t unicode);
  // The Unicode value of the first table entry with exactly that name; 0 for none (and for ".notdef").
  static uint16_t UnicodeOfGlyph(const char* glyphName);
  // The lowest code of the range whose Unicode value equals unicode, or -1.
  int CodeOfUnicode(uint16_t unicode) const;
  // CodeOfUnicode of UnicodeOfGlyph of the name.
  int CodeOfGlyph(const char* glyphName) const;

  // Writes the NUL-terminated text as UTF-16BE with the mark FE FF into buffer, each byte through
  // UnicodeOfCode (00 00 for codes without a character), as far as *size - 1 bytes allow; no NUL is
  // written. Returns the bytes written and stores them in *size; -1, with nothing written, for a null
  // buffer or size, or a size below 4. A null text writes the mark alone.
  int ToUnicodeBE(const char* text, unsigned char* buffer, int* size) const;

  // The value of a font's Encoding entry, a new direct object the caller takes over: without differences
  // the name of the base encoding; with them a dictionary Type /Encoding, BaseEncoding (unless the base is
  // FontSpecific) and Differences alternating code and glyph name in the order added. A definition of
  // base 4 names no base: null without differences, a dictionary without BaseEncoding with them.
  // Failures of the containers pass on, with nothing left allocated.
  virtual PdfObject* CreateEncoding(PdfXref* xref);

  // Appends the difference (code, glyph name); the name is borrowed and must outlive the definition. The
  // Unicode table is not touched. Returns true; code -1 "ERROR: PdfEncodingDef::AddDifference" when
  // memory runs out.
  bool AddDifference(int32_t code, const char* glyphName);
  // Makes the Unicode table equal to values (last - first + 1 entries) and records each code whose value
  // changes as a difference named from the glyph-name table; earlier differences are dropped. A null
  // array changes nothing.
  void SetDifferences(const uint16_t* values);
  // The number of differences, and the code and name of the one at index (0 and null outside).
  int GetDifferenceCount() const { return static_cast<int>(differences_.size()); }
  int32_t GetDifferenceCode(int index) const;
  const char* GetDifferenceName(int index) const;

 protected:
  void SetBaseEncoding(int kind) { baseEncoding_ = kind; }
  // Sets the range without values: every entry 0 (used by the font-specific encodings).
  void SetEmptyRange(uint32_t first, uint32_t last);

 private:
  struct Difference {
    int32_t code;
    const char* glyphName;  // borrowed
  };

  uint32_t firstCode_ = 0;
  uint32_t lastCode_ = 0;
  int baseEncoding_ = kBaseEncodingNone;
  std::vector<Difference> differences_;
  uint16_t unicode_[256] = {};
};
