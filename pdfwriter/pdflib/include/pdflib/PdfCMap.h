// PdfCMap: the library's model of a predefined CJK CMap: its name, writing mode and character collection,
// the rule that splits multibyte text into one-byte and two-byte codes, a code-to-CID table (for the widths
// of a horizontal composite font) and a code-to-Unicode table (for text strings written as UTF-16BE).
// The predefined CMaps derive from it; the document's PdfAutoPtrMgr owns a CMap once it is handed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdflib/PdfAutoPtrObject.h"

class PdfDictionary;

// One record of a code-to-CID range list: every code from first to last gets cid + (code - first). A
// record whose first or last code is 0xFFFF ends the list.
struct PdfCIDRange {
  uint16_t first;
  uint16_t last;
  uint16_t cid;
};

// One record of a single-code Unicode list. A record whose Unicode value is 0xFFFF ends the list.
struct PdfUnicodeCode {
  uint16_t code;
  uint16_t unicode;
};

// One record of a Unicode range list: every code from first to last gets unicode + (code - first). A
// record whose Unicode value is 0xFFFF ends the list.
struct PdfUnicodeRange {
  uint16_t first;
  uint16_t last;
  uint16_t unicode;
};

// The class ParseText gives each byte.
enum PdfByteClass {
  kPdfSingleByte = 0,  // a one-byte code
  kPdfLeadByte = 1,    // the first byte of a two-byte code
  kPdfTrailByte = 2,   // the second byte of a two-byte code
};

class PdfCMap : public PdfAutoPtrObject {
 public:
  // The Unicode value of a code no list maps: U+25A1, the white square.
  static constexpr uint16_t kMissingUnicode = 0x25A1;

  // An empty CMap: every code maps to U+25A1 and to CID 0, no character collection.
  PdfCMap();
  ~PdfCMap() override;

  // The CMap's name as viewers know it (a constant string).
  virtual const char* GetName() const = 0;
  // Classifies each byte of the NUL-terminated text into classes (PdfByteClass), which must have room for
  // one int per byte, and returns the text's length. A null text gives 0 and writes nothing.
  virtual int ParseText(const char* text, int* classes) const = 0;
  // 0 for horizontal writing, 1 for vertical writing.
  virtual int GetWritingMode() const { return 0; }

  // The CID of the code's two low bytes; 0 for codes no range covers.
  uint16_t GetCID(int code) const;
  // The Unicode value of the code's two low bytes; U+25A1 for codes no list maps.
  uint16_t GetUnicode(int code) const;

  // Loads a terminated code-to-CID range list (borrowed; null loads nothing). A later record overwrites
  // what an earlier one set; a record whose last code lies below its first sets nothing.
  void LoadCIDRanges(const PdfCIDRange* ranges);
  // Loads a terminated single-code list, then a terminated range list (both borrowed, either may be null),
  // so a range overwrites a single code it covers.
  void LoadUnicodeMap(const PdfUnicodeCode* codes, const PdfUnicodeRange* ranges);

  // Writes the NUL-terminated text as UTF-16BE: FE FF, then the high and the low byte of the Unicode value
  // of each character (a lead byte at the end of the text forms its code with the terminating NUL). out
  // holds *size bytes. Characters that no longer fit are dropped without error. Returns the number of
  // bytes written and stores it through size; returns -1, writing nothing and leaving *size, without a
  // buffer, without a size, or with a size below 4. A null text counts as empty.
  int ToUnicodeBE(const char* text, unsigned char* out, int* size) const;

  // Fill the tables like a predefined CMap's Init, for CMap classes built on them: LoadCns1 with the
  // ETen-B5-H code-to-CID list, "Adobe" "CNS1" 0 and the CNS1 Unicode lists (classify with ParseBig5);
  // LoadJapan1Proportional with the proportional Japan1 list (one-byte codes 0x20-0x7E reach the
  // proportional Latin CIDs 1 to 95), "Adobe" "Japan1" 2 and the Japan1 Unicode lists (classify with
  // ParseShiftJis).
  void LoadCns1();
  void LoadJapan1Proportional();

  // Replaces the character collection by copies of the strings (null leaves that field empty) and the
  // supplement.
  void SetCIDSystemInfo(const char* registry, const char* ordering, int supplement);
  // The registry and the ordering, or null when not set.
  const char* GetRegistry() const { return hasRegistry_ ? registry_.c_str() : nullptr; }
  const char* GetOrdering() const { return hasOrdering_ ? ordering_.c_str() : nullptr; }
  int GetSupplement() const { return supplement_; }
  // When both the registry and the ordering are set, sets CIDSystemInfo in font (not owned) to a new
  // direct dictionary on font's table holding Registry and Ordering (text strings) and Supplement, in
  // this order. Otherwise, or for a null font, writes nothing. Errors of the dictionaries pass on.
  void WriteCIDSystemInfo(PdfDictionary* font) const;

  // The byte rules of the predefined CMaps, for ParseText: lead bytes and trail bytes.
  //  - ParseEuc: lead 0xA1-0xFE and 0x8E, trail 0xA0-0xFE (GB-EUC, KSC-EUC);
  //  - ParseBig5: lead 0xA1-0xFE and 0x8E, trail 0x40-0xFE (ETen-B5);
  //  - ParseShiftJis: lead 0x81-0x9F and 0xE0-0xFC, trail 0x40-0xFC but 0x7F (90ms-RKSJ);
  //  - ParseGbk: lead 0x81-0xFE, trail 0x40-0xFE (GBK-EUC);
  //  - ParseUhc: lead 0x81-0xFE, trail 0x41-0xFE (KSCms-UHC).
  // A byte after a lead byte is a trail byte when it lies in the trail range, else a one-byte code; any
  // other byte is a lead byte when it lies in the lead range, else a one-byte code. A lead byte keeps its
  // class when no trail byte follows. Each returns the text's length (0 for a null text).
  static int ParseEuc(const char* text, int* classes);
  static int ParseBig5(const char* text, int* classes);
  static int ParseShiftJis(const char* text, int* classes);
  static int ParseGbk(const char* text, int* classes);
  static int ParseUhc(const char* text, int* classes);

 private:
  std::vector<uint16_t> cids_;     // 65,536 entries, indexed by code
  std::vector<uint16_t> unicode_;  // 65,536 entries, indexed by code
  std::string registry_;
  std::string ordering_;
  bool hasRegistry_ = false;
  bool hasOrdering_ = false;
  int supplement_ = 0;
};
