// CMaps: the generated lists against their counts and against Adobe's resources in poppler-data, code
// lookups, byte classes, conversion to UTF-16BE and the character collection.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../src/generated/PdfCMapData.h"
#include "PdfTestUtil.h"
#include "pdflib/Pdf90msRksjHCMap.h"
#include "pdflib/Pdf90msRksjVCMap.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfEtenB5HCMap.h"
#include "pdflib/PdfEtenB5VCMap.h"
#include "pdflib/PdfGbEucHCMap.h"
#include "pdflib/PdfGbEucVCMap.h"
#include "pdflib/PdfGbkEucHCMap.h"
#include "pdflib/PdfKscEucHCMap.h"
#include "pdflib/PdfKscmsUhcHCMap.h"

using pdftest::ValueBytes;

namespace {

// A CMap class built on the proportional Japan1 loader.
class Japan1ProportionalCMap : public PdfCMap {
 public:
  // Init loads the proportional Japan1 ranges, and parsing uses the Shift-JIS byte classes;
  // together they give that loader a CMap to test through.
  void Init() override { LoadJapan1Proportional(); }
  const char* GetName() const override { return "90msp-RKSJ-H"; }
  int ParseText(const char* text, int* classes) const override { return ParseShiftJis(text, classes); }
};

template <typename T>
std::unique_ptr<PdfCMap> Loaded() {
  auto cmap = std::make_unique<T>();
  cmap->Init();
  return cmap;
}

// The records of a terminated list and the number of codes they cover.
struct ListSize {
  int records = 0;
  int codes = 0;
};

// Counts records up to the first whose first or last is 0xFFFF, summing last - first + 1 over
// them; {0x21, 0x7E} adds 94 codes.
ListSize SizeOf(const PdfCIDRange* list) {
  ListSize size;
  for (; list->first != 0xFFFF && list->last != 0xFFFF; ++list, ++size.records)
    size.codes += list->last - list->first + 1;
  return size;
}

// Singles, ranges, and the distinct codes both lists map.
struct UnicodeSize {
  int singles = 0;
  int ranges = 0;
  int codes = 0;
};

// Singles and ranges each end at a record whose unicode is 0xFFFF. The 65,536 flags count a code
// once even when both lists map it.
UnicodeSize SizeOf(const PdfUnicodeCode* codes, const PdfUnicodeRange* ranges) {
  UnicodeSize size;
  std::vector<bool> mapped(0x10000);
  for (; codes->unicode != 0xFFFF; ++codes, ++size.singles) mapped[codes->code] = true;
  for (; ranges->unicode != 0xFFFF; ++ranges, ++size.ranges) {
    for (unsigned c = ranges->first; c <= ranges->last; ++c) mapped[c] = true;
  }
  for (bool m : mapped) size.codes += m ? 1 : 0;
  return size;
}

TEST(PdfCMapData, ListsHaveTheCountsOfAdobesResources) {
  struct Case {
    const char* name;
    const PdfCIDRange* list;
    int records;
    int codes;
  };
  const Case cases[] = {
      {"GB-EUC-H", kGb1CIDRanges, 90, 7702},
      {"ETen-B5-H", kCns1CIDRanges, 254, 13961},
      {"90ms-RKSJ-H", kJapan1CIDRanges, 171, 7883},
      {"KSC-EUC-H", kKorea1CIDRanges, 467, 8318},
      {"proportional Japan1", kJapan1ProportionalCIDRanges, 171, 7883 + 0x20},
  };
  // The proportional list has as many records as 90ms-RKSJ-H but 32 more codes. It adds 0x00-0x1F
  // and joins 0x20-0x7D and 0x7E into one record, as TellingRecords shows.
  for (const Case& c : cases) {
    ListSize size = SizeOf(c.list);
    EXPECT_EQ(size.records, c.records) << c.name;
    EXPECT_EQ(size.codes, c.codes) << c.name;
  }

  struct UnicodeCase {
    const char* name;
    const PdfUnicodeCode* codes;
    const PdfUnicodeRange* ranges;
    int singles, rangeCount, mapped;
    unsigned firstLast;
  };
  // Debian's ETen-B5-UCS2 has 12,202 one-code records; the mapping (19,849 codes) is the same.
  const UnicodeCase unicodeCases[] = {
      {"GB1", kGb1UnicodeCodes, kGb1UnicodeRanges, 7760, 2648, 24070, 0x80},
      {"CNS1", kCns1UnicodeCodes, kCns1UnicodeRanges, 12202, 667, 19849, 0x80},
      {"Japan1", kJapan1UnicodeCodes, kJapan1UnicodeRanges, 6888, 245, 9800, 0x7F},
  };
  for (const UnicodeCase& c : unicodeCases) {
    UnicodeSize size = SizeOf(c.codes, c.ranges);
    EXPECT_EQ(size.singles, c.singles) << c.name;
    EXPECT_EQ(size.ranges, c.rangeCount) << c.name;
    EXPECT_EQ(size.codes, c.mapped) << c.name;
    // Every range list starts with the identity range of the one-byte codes.
    EXPECT_EQ(c.ranges[0].first, 0) << c.name;
    EXPECT_EQ(c.ranges[0].last, c.firstLast) << c.name;
    EXPECT_EQ(c.ranges[0].unicode, 0) << c.name;
  }
}

TEST(PdfCMapData, TellingRecords) {
  struct Case {
    const char* name;
    const PdfCIDRange* list;
    int index;  // -1: the last record
    PdfCIDRange expected;
  };
  const Case cases[] = {
      {"GB1", kGb1CIDRanges, 0, {0x20, 0x20, 7716}},
      {"GB1", kGb1CIDRanges, 1, {0x21, 0x7E, 814}},
      {"GB1", kGb1CIDRanges, 2, {0xA1A1, 0xA1FE, 96}},
      {"GB1", kGb1CIDRanges, 3, {0xA2B1, 0xA2E2, 190}},
      {"GB1", kGb1CIDRanges, -1, {0xF7A1, 0xF7FE, 7609}},
      {"CNS1", kCns1CIDRanges, 0, {0x20, 0x7E, 13648}},
      {"CNS1", kCns1CIDRanges, 1, {0xA140, 0xA158, 99}},
      {"CNS1", kCns1CIDRanges, 2, {0xA159, 0xA15C, 13743}},
      {"CNS1", kCns1CIDRanges, -1, {0xF9D6, 0xF9FE, 14056}},
      {"Japan1", kJapan1CIDRanges, 0, {0x20, 0x7D, 231}},
      {"Japan1", kJapan1CIDRanges, 1, {0x7E, 0x7E, 631}},
      {"Japan1", kJapan1CIDRanges, 2, {0x8140, 0x817E, 633}},
      {"Japan1", kJapan1CIDRanges, -1, {0xFC40, 0xFC4B, 8706}},
      {"Korea1", kKorea1CIDRanges, 0, {0x20, 0x7E, 8094}},
      {"Korea1", kKorea1CIDRanges, 1, {0xA1A1, 0xA1FE, 101}},
      {"Korea1", kKorea1CIDRanges, 2, {0xA2A1, 0xA2E5, 195}},
      {"Korea1", kKorea1CIDRanges, -1, {0xFDA1, 0xFDFE, 7962}},
      {"proportional", kJapan1ProportionalCIDRanges, 0, {0x00, 0x1F, 0}},
      {"proportional", kJapan1ProportionalCIDRanges, 1, {0x20, 0x7E, 1}},
      {"proportional", kJapan1ProportionalCIDRanges, 2, {0x8140, 0x817E, 633}},
      {"proportional", kJapan1ProportionalCIDRanges, -1, {0xFC40, 0xFC4B, 8706}},
  };
  for (const Case& c : cases) {
    // -1 picks the record just before the terminator.
    int index = c.index >= 0 ? c.index : SizeOf(c.list).records - 1;
    const PdfCIDRange& r = c.list[index];
    EXPECT_EQ(r.first, c.expected.first) << c.name << " " << c.index;
    EXPECT_EQ(r.last, c.expected.last) << c.name << " " << c.index;
    EXPECT_EQ(r.cid, c.expected.cid) << c.name << " " << c.index;
  }
}

// Adobe's CMap resource as poppler-data ships it: every code's CID (cidrange sections) or Unicode value
// (bfchar and bfrange sections).
std::map<unsigned, unsigned> ReadResource(const std::string& name) {
  // Reads the resource from the fixed poppler-data directory; a missing file fails the check and
  // yields an empty map.
  std::ifstream in("/usr/share/poppler/cMap/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream text;
  text << in.rdbuf();
  std::map<unsigned, unsigned> mapping;
  std::string section;
  std::string line;
  while (std::getline(text, line)) {
    if (line.find("begincidrange") != std::string::npos || line.find("beginbfrange") != std::string::npos ||
        line.find("beginbfchar") != std::string::npos) {
      // The section name is whatever follows begin, such as cidrange. A line starting with end
      // closes the section, and lines outside a section are skipped.
      section = line.substr(line.find("begin") + 5);
      continue;
    }
    if (line.rfind("end", 0) == 0) section.clear();
    if (section.empty()) continue;
    std::vector<unsigned> numbers;
    for (size_t open = line.find('<'); open != std::string::npos; open = line.find('<', open + 1)) {
      // A token is a run of hex digits between < and >. A < followed by another < or by no digits,
      // as in a dictionary opener, is skipped.
      const size_t close = line.find_first_not_of("0123456789ABCDEFabcdef", open + 1);
      if (close == std::string::npos || close == open + 1 || line[close] != '>') continue;
      numbers.push_back(
          static_cast<unsigned>(std::stoul(line.substr(open + 1, close - open - 1), nullptr, 16)));
    }
    // bfchar needs exactly two numbers and bfrange three. A bfrange such as <8140> <8142> <3000>
    // maps 0x8140-0x8142 to U+3000-U+3002.
    if (section == "bfchar" && numbers.size() == 2) {
      mapping[numbers[0]] = numbers[1];
    } else if (section == "bfrange" && numbers.size() == 3) {
      for (unsigned c = numbers[0]; c <= numbers[1]; ++c) mapping[c] = numbers[2] + (c - numbers[0]);
    } else if (section == "cidrange" && numbers.size() == 2) {
      // In a cidrange line the CID is the decimal number after the last >, and it counts up code
      // by code from the range's first code.
      unsigned cid = static_cast<unsigned>(std::stoul(line.substr(line.rfind('>') + 1)));
      for (unsigned c = numbers[0]; c <= numbers[1]; ++c) mapping[c] = cid + (c - numbers[0]);
    }
  }
  return mapping;
}

TEST(PdfCMap, TablesEqualAdobesResourcesCodeForCode) {
  struct Case {
    std::unique_ptr<PdfCMap> cmap;
    const char* cidResource;
    const char* unicodeResource;  // null: no Unicode table
    unsigned firstCode = 0;       // the codes compared start here
  };
  // The vertical CMaps are compared against the horizontal resources, so their code tables must
  // match those code for code.
  Case cases[] = {
      {Loaded<PdfGbEucHCMap>(), "Adobe-GB1/GB-EUC-H", "Adobe-GB1/GBK-EUC-UCS2"},
      {Loaded<PdfGbEucVCMap>(), "Adobe-GB1/GB-EUC-H", "Adobe-GB1/GBK-EUC-UCS2"},
      {Loaded<PdfEtenB5VCMap>(), "Adobe-CNS1/ETen-B5-H", "Adobe-CNS1/ETen-B5-UCS2"},
      {Loaded<PdfEtenB5HCMap>(), "Adobe-CNS1/ETen-B5-H", "Adobe-CNS1/ETen-B5-UCS2"},
      {Loaded<Pdf90msRksjHCMap>(), "Adobe-Japan1/90ms-RKSJ-H", "Adobe-Japan1/90ms-RKSJ-UCS2"},
      {Loaded<Pdf90msRksjVCMap>(), "Adobe-Japan1/90ms-RKSJ-H", "Adobe-Japan1/90ms-RKSJ-UCS2"},
      // The proportional list has a head of its own for the control codes.
      {Loaded<Japan1ProportionalCMap>(), "Adobe-Japan1/90msp-RKSJ-H", "Adobe-Japan1/90ms-RKSJ-UCS2", 0x20},
      {Loaded<PdfKscEucHCMap>(), "Adobe-Korea1/KSC-EUC-H", nullptr},
      {Loaded<PdfGbkEucHCMap>(), "Adobe-GB1/GBK-EUC-H", "Adobe-GB1/GBK-EUC-UCS2"},
      {Loaded<PdfKscmsUhcHCMap>(), "Adobe-Korea1/KSCms-UHC-H", nullptr},
  };
  for (Case& c : cases) {
    std::map<unsigned, unsigned> cids = ReadResource(c.cidResource);
    std::map<unsigned, unsigned> unicode;
    if (c.unicodeResource != nullptr) unicode = ReadResource(c.unicodeResource);
    int cidMismatches = 0;
    int unicodeMismatches = 0;
    // Every code from firstCode through 0xFFFF is compared. Codes the resource lacks must give CID
    // 0 and U+25A1, and with no Unicode resource every code must give U+25A1.
    for (unsigned code = c.firstCode; code < 0x10000; ++code) {
      auto cid = cids.find(code);
      unsigned wantCid = cid != cids.end() ? cid->second : 0;
      if (c.cmap->GetCID(static_cast<int>(code)) != wantCid) ++cidMismatches;
      auto u = unicode.find(code);
      unsigned wantUnicode = u != unicode.end() ? u->second : 0x25A1;
      if (c.cmap->GetUnicode(static_cast<int>(code)) != wantUnicode) ++unicodeMismatches;
    }
    EXPECT_EQ(cidMismatches, 0) << c.cmap->GetName();
    EXPECT_EQ(unicodeMismatches, 0) << c.cmap->GetName();
  }
}

TEST(PdfCMap, NamesModesAndCollections) {
  struct Case {
    std::unique_ptr<PdfCMap> cmap;
    const char* name;
    int mode;
    const char* ordering;
    int supplement;
  };
  Case cases[] = {
      {Loaded<PdfGbEucHCMap>(), "GB-EUC-H", 0, "GB1", 0},
      {Loaded<PdfGbEucVCMap>(), "GB-EUC-V", 1, "GB1", 0},
      {Loaded<PdfEtenB5VCMap>(), "ETen-B5-V", 1, "CNS1", 0},
      {Loaded<Pdf90msRksjHCMap>(), "90ms-RKSJ-H", 0, "Japan1", 2},
      {Loaded<Pdf90msRksjVCMap>(), "90ms-RKSJ-V", 1, "Japan1", 2},
      {Loaded<PdfKscEucHCMap>(), "KSC-EUC-H", 0, "Korea1", 0},
      {Loaded<PdfEtenB5HCMap>(), "ETen-B5-H", 0, "CNS1", 0},
      {Loaded<Japan1ProportionalCMap>(), "90msp-RKSJ-H", 0, "Japan1", 2},
      {Loaded<PdfGbkEucHCMap>(), "GBK-EUC-H", 0, "GB1", 2},
      {Loaded<PdfKscmsUhcHCMap>(), "KSCms-UHC-H", 0, "Korea1", 1},
  };
  for (Case& c : cases) {
    EXPECT_STREQ(c.cmap->GetName(), c.name);
    EXPECT_EQ(c.cmap->GetWritingMode(), c.mode) << c.name;
    EXPECT_STREQ(c.cmap->GetRegistry(), "Adobe") << c.name;
    EXPECT_STREQ(c.cmap->GetOrdering(), c.ordering) << c.name;
    EXPECT_EQ(c.cmap->GetSupplement(), c.supplement) << c.name;
    // Every CMap listed here is of kind 0.
    EXPECT_EQ(c.cmap->GetKind(), 0);
  }
}

TEST(PdfCMap, CodeLookups) {
  auto gb = Loaded<PdfGbEucHCMap>();
  auto sjis = Loaded<Pdf90msRksjHCMap>();
  auto sjisV = Loaded<Pdf90msRksjVCMap>();
  auto ksc = Loaded<PdfKscEucHCMap>();
  auto big5 = Loaded<PdfEtenB5VCMap>();
  auto proportional = Loaded<Japan1ProportionalCMap>();
  PdfGbEucHCMap empty;  // never initialised
  struct Case {
    const PdfCMap* cmap;
    int code;
    int cid;
    int unicode;
  };
  // 0x1B0A1 answers like 0xB0A1, so only the low 16 bits select the code. GB-EUC-H carries Unicode
  // values from the GBK table, which is why 0xA2A1 and 0x8140 have CID 0 yet a Unicode value.
  // KSC-EUC-H loads no Unicode table, so all its codes give U+25A1.
  const Case cases[] = {
      {gb.get(), 0x20, 7716, 0x20},
      {gb.get(), 0x41, 846, 0x41},
      {gb.get(), 0x7E, 907, 0x7E},
      {gb.get(), 0xA1A1, 96, 0x3000},
      {gb.get(), 0xB0A1, 940, 0x554A},
      {gb.get(), 0xA2A1, 0, 0x2170},
      {gb.get(), 0x8140, 0, 0x4E02},
      {gb.get(), 0xFF, 0, 0xF8F5},
      {gb.get(), 0x1B0A1, 940, 0x554A},
      {sjis.get(), 0x41, 264, 0x41},
      {sjis.get(), 0x7E, 631, 0x7E},
      {sjis.get(), 0xA1, 327, 0xFF61},
      {sjis.get(), 0x889F, 1125, 0x4E9C},
      {sjis.get(), 0x7F, 0, 0x7F},
      {sjis.get(), 0x80, 0, 0x20AC},
      {sjis.get(), 0x82A0, 843, 0x3042},
      {sjis.get(), 0x8140, 633, 0x3000},
      {sjis.get(), 0x8200, 0, 0x25A1},
      {sjisV.get(), 0x41, 264, 0x41},
      {sjisV.get(), 0x889F, 1125, 0x4E9C},
      {sjisV.get(), 0xA1, 327, 0xFF61},
      {ksc.get(), 0x20, 8094, 0x25A1},
      {ksc.get(), 0xB0A1, 1086, 0x25A1},
      {ksc.get(), 0x41, 8127, 0x25A1},
      {big5.get(), 0xA440, 595, 0x4E00},
      {big5.get(), 0x41, 13681, 0x41},
      {big5.get(), 0xA140, 99, 0x3000},
      {big5.get(), 0x80, 0, 0x80},
      {proportional.get(), 0x41, 34, 0x41},
      {proportional.get(), 0x7E, 95, 0x7E},
      {proportional.get(), 0x8140, 633, 0x3000},
      // Its first record maps 0x00-0x1F from CID 0 on, code for code.
      {proportional.get(), 0x00, 0, 0x00},
      {proportional.get(), 0x1F, 31, 0x1F},
      {&empty, 0x41, 0, 0x25A1},
      {&empty, 0xB0A1, 0, 0x25A1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmap->GetCID(c.code), c.cid) << c.cmap->GetName() << " " << std::hex << c.code;
    EXPECT_EQ(c.cmap->GetUnicode(c.code), c.unicode) << c.cmap->GetName() << " " << std::hex << c.code;
  }
}

TEST(PdfCMap, ByteClasses) {
  PdfGbEucHCMap gb;
  PdfKscEucHCMap ksc;
  PdfEtenB5VCMap big5;
  Pdf90msRksjHCMap sjis;
  PdfGbkEucHCMap gbk;
  PdfKscmsUhcHCMap uhc;
  struct Case {
    const PdfCMap* cmap;
    const char* text;
    std::vector<int> classes;
  };
  // Class 0 is a one-byte code, 1 a lead byte and 2 its trail. Under GB-EUC, 0x40 is no trail, so
  // A4 40 parses as a lead and a one-byte code, while Big5 accepts it as a trail. Shift-JIS 0xA5
  // stands alone, and FC FC FD is a pair followed by a one-byte code.
  const Case cases[] = {
      {&gb, "\x41\xB0\xA1", {0, 1, 2}},
      {&ksc, "\x41\xB0\xA1", {0, 1, 2}},
      {&gb, "\x8E\xA0", {1, 2}},
      {&big5, "\xA4\x40", {1, 2}},
      {&gb, "\xA4\x40", {1, 0}},
      {&big5, "\x8E\xFF", {1, 0}},
      {&sjis, "\x82\xA0", {1, 2}},
      {&sjis, "\x82\x7F", {1, 0}},
      {&sjis, "\xA5", {0}},
      {&sjis, "\xE0\x40", {1, 2}},
      {&sjis, "\xFC\xFC\xFD", {1, 2, 0}},
      // GBK and UHC: leads from 0x81, trails from 0x40 (GBK) or 0x41 (UHC) to 0xFE.
      {&gbk, "\x81\x40\xFE\xFE\x80", {1, 2, 1, 2, 0}},
      {&gbk, "\x81\x3F\xFF", {1, 0, 0}},
      {&uhc, "\x81\x41\xFE\xFE", {1, 2, 1, 2}},
      {&uhc, "\x81\x40", {1, 0}},
      // After a lead byte, a byte outside the trail range is a one-byte code even in the lead range.
      {&gb, "\xB0\x41\xB0", {1, 0, 1}},
      {&sjis, "\x82\x82\x82\xA0", {1, 2, 1, 2}},
      // A lead byte at the end keeps its class.
      {&gb, "\x41\xB0", {0, 1}},
      {&sjis, "\x82", {1}},
      {&gb, "", {}},
  };
  for (const Case& c : cases) {
    // One spare slot beyond the expected count gives the parser room and is dropped before
    // comparing.
    std::vector<int> classes(c.classes.size() + 1, -1);
    EXPECT_EQ(c.cmap->ParseText(c.text, classes.data()), static_cast<int>(c.classes.size())) << c.text;
    classes.pop_back();
    EXPECT_EQ(classes, c.classes) << c.cmap->GetName() << " " << c.text;
  }
  // Null text parses as zero bytes.
  EXPECT_EQ(gb.ParseText(nullptr, nullptr), 0);
}

TEST(PdfCMap, ToUnicodeBE) {
  auto gb = Loaded<PdfGbEucHCMap>();
  auto sjis = Loaded<Pdf90msRksjHCMap>();
  auto ksc = Loaded<PdfKscEucHCMap>();
  PdfGbEucHCMap empty;
  struct Case {
    const PdfCMap* cmap;
    const char* text;
    int size;
    int result;
    std::string bytes;  // the bytes written
  };
  // Output is FE FF followed by two bytes per character. A buffer of 5 takes the mark and one
  // whole character and leaves the odd byte unused; a buffer of 3 is refused with -1. A lone lead
  // byte and codes without a Unicode value become U+25A1. Expected strings holding a zero byte are
  // built with an explicit length.
  const Case cases[] = {
      {sjis.get(), "\x82\xA0\x41", 16, 6, std::string("\xFE\xFF\x30\x42\x00\x41", 6)},
      {sjis.get(), "\x82", 16, 4, std::string("\xFE\xFF\x25\xA1", 4)},
      {gb.get(), "\xB0\xA1\xB0\xA1", 5, 4, "\xFE\xFF\x55\x4A"},
      {gb.get(), "\xB0\xA1\xB0\xA1", 6, 6, "\xFE\xFF\x55\x4A\x55\x4A"},
      {gb.get(), "\xB0\xA1", 4, 4, "\xFE\xFF\x55\x4A"},
      {gb.get(), "\xB0\xA1", 3, -1, ""},
      {gb.get(), "", 4, 2, "\xFE\xFF"},
      {ksc.get(), "\xB0\xA1\x41", 16, 6, "\xFE\xFF\x25\xA1\x25\xA1"},
      {&empty, "\xB0\xA1\x41", 16, 6, "\xFE\xFF\x25\xA1\x25\xA1"},
  };
  for (const Case& c : cases) {
    // The buffer is filled with 0xEE so the final loop catches any byte written past the returned
    // count.
    std::vector<unsigned char> out(static_cast<std::size_t>(c.size), 0xEE);
    int size = c.size;
    EXPECT_EQ(c.cmap->ToUnicodeBE(c.text, out.data(), &size), c.result) << c.text << " " << c.size;
    // On success the size becomes the number of bytes written; on refusal it keeps its input
    // value.
    EXPECT_EQ(size, c.result < 0 ? c.size : c.result);
    std::string written(out.begin(), out.begin() + (c.result < 0 ? 0 : c.result));
    EXPECT_EQ(written, c.bytes) << c.text << " " << c.size;
    for (std::size_t i = written.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "past the count";
  }
  int size = 16;
  // A null output buffer or a null size pointer is refused.
  EXPECT_EQ(gb->ToUnicodeBE("A", nullptr, &size), -1);
  unsigned char out[8];
  EXPECT_EQ(gb->ToUnicodeBE("A", out, nullptr), -1);
  // Negative sizes are refused like small ones, the lowest too.
  for (int refused : {-1, INT_MIN}) {
    size = refused;
    EXPECT_EQ(gb->ToUnicodeBE("A", out, &size), -1);
    EXPECT_EQ(size, refused);
  }
}

TEST(PdfCMap, WritesCIDSystemInfoOnlyWithACollection) {
  auto vertical = Loaded<Pdf90msRksjVCMap>();
  PdfDictionary font(nullptr);
  // A loaded CMap writes its Adobe, Japan1, 2 subdictionary into the given dictionary.
  vertical->WriteCIDSystemInfo(&font);
  EXPECT_EQ(
      ValueBytes(font),
      "<<\r\n/CIDSystemInfo <<\r\n/Registry (Adobe)\r\n/Ordering (Japan1)\r\n/Supplement 2\r\n>>\r\n>>");

  Pdf90msRksjVCMap fresh;
  PdfDictionary other(nullptr);
  // An uninitialised CMap writes nothing. Setting a registry and supplement with no ordering still
  // writes nothing, and a null dictionary is ignored, so other stays empty.
  fresh.WriteCIDSystemInfo(&other);
  fresh.SetCIDSystemInfo("Adobe", nullptr, 1);
  fresh.WriteCIDSystemInfo(&other);
  fresh.WriteCIDSystemInfo(nullptr);
  EXPECT_EQ(ValueBytes(other), "<<\r\n>>");
}

TEST(PdfCMap, LoadingRulesOfTheLists) {
  PdfGbEucHCMap cmap;
  // Later ranges overwrite earlier ones; a reversed record sets nothing; the terminator ends the list.
  const PdfCIDRange cids[] = {
      {0x10, 0x14, 100}, {0x12, 0x12, 7}, {0x30, 0x20, 9}, {0xFFFF, 0x40, 1}, {0x41, 0x41, 5}};
  // 0x10-0x14 starts at 100, so 0x14 gets 104, and the later 0x12 record overwrites 0x12 with 7.
  // 0x30-0x20 is reversed and sets neither end. The record with first 0xFFFF ends the list, so
  // 0x41 stays 0. Loading nullptr afterwards changes nothing.
  cmap.LoadCIDRanges(cids);
  cmap.LoadCIDRanges(nullptr);
  const int expectedCids[][2] = {{0x10, 100}, {0x12, 7}, {0x14, 104}, {0x20, 0}, {0x30, 0}, {0x41, 0}};
  for (const auto& e : expectedCids) EXPECT_EQ(cmap.GetCID(e[0]), e[1]) << e[0];

  // A range overwrites a single code it covers, whatever the order of the lists.
  const PdfUnicodeCode codes[] = {{0x41, 0x1111}, {0x50, 0x2222}, {0x60, 0xFFFF}, {0x70, 0x3333}};
  const PdfUnicodeRange ranges[] = {{0x40, 0x42, 0x0100}, {0x43, 0x43, 0xFFFF}, {0x50, 0x50, 0x4444}};
  // Singles are loaded first and ranges then overwrite them, so 0x41 gets 0x100 + 1 = 0x101. The
  // single with unicode 0xFFFF ends that list, so 0x60 and 0x70 keep U+25A1. The range with
  // unicode 0xFFFF ends the ranges, so 0x50 keeps 0x2222.
  cmap.LoadUnicodeMap(codes, ranges);
  const int expectedUnicode[][2] = {
      {0x40, 0x100}, {0x41, 0x101}, {0x50, 0x2222}, {0x60, 0x25A1}, {0x70, 0x25A1}};
  for (const auto& e : expectedUnicode) EXPECT_EQ(cmap.GetUnicode(e[0]), e[1]) << e[0];
}

}  // namespace
