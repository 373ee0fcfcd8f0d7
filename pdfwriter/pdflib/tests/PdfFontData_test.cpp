// Tests of the generated font data and the encodings: the glyph tables of the 14 standard fonts against
// their published counts and rows, the glyph-name table, the three predefined encodings and the
// operations of PdfEncodingDef.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfGlyphNameTable.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfStandardFontDefs.h"

namespace {

using pdftest::ExpectThrow;
using pdftest::ValueBytes;

// One standard font's expected shape: its factory, its total glyph rows, its vertical metrics, the
// encoding kind it reports and its first and last character codes.
struct FontCase {
  const char* name;
  std::function<PdfType1FontDef*()> make;
  int rows;
  int coded;  // rows with a code other than -1
  int ascender;
  int descender;
  // The Latin fonts report 2 and the two symbolic fonts report 3, the same numbers that
  // BaseEncodingKindOfName gives for WinAnsiEncoding and FontSpecific.
  int encodingKind;
  // Zero in both firstChar and lastChar for the twelve Latin fonts; only Symbol and ZapfDingbats
  // give the range 32 to 254 that their coded rows fall in.
  int firstChar;
  int lastChar;
};

// Built anew on each call, so each test gets its own factories; the first four rows must stay the
// Courier faces, because CourierMeasuresSixHundredEverywhere picks them by index.
std::vector<FontCase> FontCases() {
  return {
      {"Courier", [] { return new PdfCourierFontDef(); }, 315, 149, 629, -157, 2, 0, 0},
      {"Courier-Bold", [] { return new PdfCourierBoldFontDef(); }, 315, 149, 629, -157, 2, 0, 0},
      {"Courier-BoldOblique", [] { return new PdfCourierBoldObliqueFontDef(); }, 315, 149, 629, -157, 2, 0,
       0},
      {"Courier-Oblique", [] { return new PdfCourierObliqueFontDef(); }, 315, 149, 629, -157, 2, 0, 0},
      {"Times-Roman", [] { return new PdfTimesRomanFontDef(); }, 315, 149, 683, -217, 2, 0, 0},
      {"Times-Bold", [] { return new PdfTimesBoldFontDef(); }, 315, 149, 683, -217, 2, 0, 0},
      {"Times-BoldItalic", [] { return new PdfTimesBoldItalicFontDef(); }, 315, 149, 683, -217, 2, 0, 0},
      {"Times-Italic", [] { return new PdfTimesItalicFontDef(); }, 315, 149, 683, -217, 2, 0, 0},
      {"Helvetica", [] { return new PdfHelveticaFontDef(); }, 315, 149, 718, -207, 2, 0, 0},
      {"Helvetica-Bold", [] { return new PdfHelveticaBoldFontDef(); }, 315, 149, 718, -207, 2, 0, 0},
      {"Helvetica-BoldOblique", [] { return new PdfHelveticaBoldObliqueFontDef(); }, 315, 149, 718, -207, 2,
       0, 0},
      {"Helvetica-Oblique", [] { return new PdfHelveticaObliqueFontDef(); }, 315, 149, 718, -207, 2, 0, 0},
      {"Symbol", [] { return new PdfSymbolFontDef(); }, 190, 189, 0, 0, 3, 32, 254},
      {"ZapfDingbats", [] { return new PdfZapfDingbatsFontDef(); }, 202, 202, 0, 0, 3, 32, 254},
  };
}

// Walks every row of each font, counting the rows with a code and checking that no coded row
// follows an uncoded one (code -1) and that each code lies within 32..254; the name, metrics,
// encoding kind and character range are then compared with the case.
TEST(PdfStandardFontDefs, CountsAndFieldsOfTheFourteenFonts) {
  int total = 0;
  for (const FontCase& c : FontCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<PdfType1FontDef> def(c.make());
    EXPECT_STREQ(def->GetFontName(), c.name);
    EXPECT_EQ(def->GetGlyphCount(), c.rows);
    int coded = 0;
    // Turns false at the first uncoded row, so any coded row after it fails the check below.
    bool codedFirst = true;  // the coded rows come before the uncoded ones
    for (int i = 0; i < def->GetGlyphCount(); ++i) {
      PdfGlyphRow row = def->GetGlyph(i);
      if (row.code != -1) {
        ++coded;
        EXPECT_TRUE(codedFirst) << row.name;
        EXPECT_GE(row.code, 32);
        EXPECT_LE(row.code, 254);
      } else {
        codedFirst = false;
      }
    }
    EXPECT_EQ(coded, c.coded);
    EXPECT_EQ(def->GetAscender(), c.ascender);
    EXPECT_EQ(def->GetDescender(), c.descender);
    EXPECT_EQ(def->GetEncodingKind(), c.encodingKind);
    EXPECT_EQ(def->GetFirstChar(), c.firstChar);
    EXPECT_EQ(def->GetLastChar(), c.lastChar);
    EXPECT_TRUE(def->IsBuiltIn());
    total += def->GetGlyphCount();
  }
  // The sum of all rows: twelve Latin fonts of 315 rows give 3780, plus 190 for Symbol and 202 for
  // ZapfDingbats, which makes 4172.
  EXPECT_EQ(total, 4172);
}

// Spot-checks single rows for their code and width, and the tcaron width, which differs between
// Helvetica, Helvetica-Oblique, Helvetica-Bold and Times-Roman.
TEST(PdfStandardFontDefs, TellingRowsAndTheOneChangedWidth) {
  struct Row {
    const char* font;
    int index;  // -1: look the glyph up by name
    int code;
    const char* glyph;
    int width;
  };
  const Row rows[] = {
      {"Helvetica", 0, 32, "space", 278},        {"Helvetica", -1, 65, "A", 667},
      {"Helvetica", -1, -1, "Euro", 556},        {"Times-Roman", 0, 32, "space", 250},
      {"Times-Roman", -1, 65, "A", 722},         {"Symbol", 0, 32, "space", 250},
      {"Symbol", -1, 97, "alpha", 631},          {"Symbol", -1, 160, "Euro", 750},
      {"Symbol", -1, -1, "apple", 790},          {"ZapfDingbats", 0, 32, "space", 278},
      {"ZapfDingbats", 1, 33, "a1", 974},        {"ZapfDingbats", 201, 254, "a191", 918},
      {"Helvetica", -1, -1, "tcaron", 316},      {"Helvetica-Oblique", -1, -1, "tcaron", 316},
      {"Helvetica-Bold", -1, -1, "tcaron", 389}, {"Times-Roman", -1, -1, "tcaron", 326},
  };
  // The factories are kept in a local so they outlive the lookup; a font name missing from the
  // list leaves def null and stops that row at the ASSERT.
  auto cases = FontCases();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.font) + " " + r.glyph);
    std::unique_ptr<PdfType1FontDef> def;
    for (const FontCase& c : cases) {
      if (std::strcmp(c.name, r.font) == 0) def.reset(c.make());
    }
    ASSERT_NE(def, nullptr);
    // Starts with a null name, so a row that matches nothing fails the ASSERT below instead of
    // comparing a stale row.
    PdfGlyphRow row{0, nullptr, 0};
    for (int i = 0; i < def->GetGlyphCount(); ++i) {
      PdfGlyphRow candidate = def->GetGlyph(i);
      // A non-negative index selects by position alone, so the name check that follows also
      // verifies the table's order; a negative index takes the first row with that name.
      if ((r.index >= 0 && i == r.index) || (r.index < 0 && std::strcmp(candidate.name, r.glyph) == 0)) {
        row = candidate;
        break;
      }
    }
    ASSERT_NE(row.name, nullptr);
    EXPECT_STREQ(row.name, r.glyph);
    EXPECT_EQ(row.code, r.code);
    EXPECT_EQ(row.width, r.width);
  }
}

// Indices 0 to 3 of FontCases are the four Courier faces; every glyph row, and every code from 0
// to 255 whether coded or not, must measure 600.
TEST(PdfStandardFontDefs, CourierMeasuresSixHundredEverywhere) {
  for (int f = 0; f < 4; ++f) {
    std::unique_ptr<PdfType1FontDef> def(FontCases()[static_cast<std::size_t>(f)].make());
    for (int i = 0; i < def->GetGlyphCount(); ++i) EXPECT_EQ(def->GetGlyph(i).width, 600);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(def->WidthOfCode(code), 600);
  }
}

// Lookups by name and by code, including the fallbacks: unknown names and .notdef give 278, the
// same value as Helvetica's space row; codes without a glyph give 250 for Symbol and 278 for
// ZapfDingbats, each equal to that font's space width.
TEST(PdfStandardFontDefs, WidthLookups) {
  PdfHelveticaFontDef helvetica;
  PdfSymbolFontDef symbol;
  PdfZapfDingbatsFontDef zapf;
  EXPECT_EQ(helvetica.WidthOfGlyph("A"), 667);
  EXPECT_EQ(helvetica.WidthOfGlyph("tcaron"), 316);
  EXPECT_EQ(helvetica.WidthOfGlyph("Euro"), 556);
  EXPECT_EQ(helvetica.WidthOfGlyph(".notdef"), 278);
  EXPECT_EQ(helvetica.WidthOfGlyph("nosuchglyph"), 278);
  EXPECT_EQ(symbol.WidthOfCode(97), 631);
  EXPECT_EQ(symbol.WidthOfCode(127), 250);
  EXPECT_EQ(symbol.WidthOfCode(160), 750);
  // 353 is 0x161, and masking it to 0x61 gives 97, the code of alpha, so the width is 631.
  EXPECT_EQ(symbol.WidthOfCode(353), 631);  // only the low 8 bits count
  EXPECT_EQ(zapf.WidthOfCode(33), 974);
  EXPECT_EQ(zapf.WidthOfCode(255), 278);
  // A default-constructed definition answers 0 even for a name that the standard fonts know.
  PdfType1FontDef empty;
  EXPECT_EQ(empty.WidthOfGlyph("A"), 0);
}

// A 200-character name is kept to its first 127 characters, both as the font name and as the
// descriptor font name.
TEST(PdfStandardFontDefs, LongFontNameIsCut) {
  std::string name(200, 'N');
  PdfType1FontDef def(name.c_str());
  EXPECT_EQ(std::string(def.GetFontName()), name.substr(0, 127));
  EXPECT_EQ(std::string(def.GetDescriptorFontName()), name.substr(0, 127));
}

// The table starts with .notdef at 0 and ends with a sentinel of 0xFFFF and a null name; several
// names stand at two code points, and GlyphNameOf must map both code points to the same glyph.
TEST(PdfGlyphNameTable, SortedWithMarkersAndDoubleMappings) {
  ASSERT_GT(kPdfGlyphNameCount, 1000);
  EXPECT_EQ(kPdfGlyphNameTable[0].unicode, 0);
  EXPECT_STREQ(kPdfGlyphNameTable[0].name, ".notdef");
  const PdfGlyphName& last = kPdfGlyphNameTable[kPdfGlyphNameCount - 1];
  EXPECT_EQ(last.unicode, 0xFFFF);
  EXPECT_EQ(last.name, nullptr);
  // The values must rise strictly, so each code point appears at most once in the table.
  for (int i = 1; i < kPdfGlyphNameCount; ++i) {
    EXPECT_LT(kPdfGlyphNameTable[i - 1].unicode, kPdfGlyphNameTable[i].unicode) << i;
  }
  struct Case {
    uint16_t unicode;
    const char* name;
  };
  const Case cases[] = {
      {0x0020, "space"},          {0x00A0, "space"},     {0x002D, "hyphen"},
      {0x00AD, "hyphen"},         {0x2044, "fraction"},  {0x2215, "fraction"},
      {0x0394, "Delta"},          {0x2206, "Delta"},     {0x03A9, "Omega"},
      {0x2126, "Omega"},          {0x00B5, "mu"},        {0x03BC, "mu"},
      {0x00AF, "macron"},         {0x02C9, "macron"},    {0x00B7, "periodcentered"},
      {0x2219, "periodcentered"}, {0x0401, "afii10023"}, {0x05D0, "afii57664"},
      {0xFB2A, "afii57694"},      {0x03B1, "alpha"},     {0xFB01, "fi"},
      {0x0001, ".notdef"},        {0x0000, ".notdef"},   {0x20AC, "Euro"},
  };
  // A code point without a glyph, such as 1, falls back to .notdef, as 0 itself does.
  for (const Case& c : cases) EXPECT_STREQ(PdfEncodingDef::GlyphNameOf(c.unicode), c.name) << c.unicode;
  // For a name at two code points the lower one is returned: space at 0x20 rather than 0xA0, and
  // Delta at 0x0394 rather than 0x2206; an unknown name gives 0, the same as .notdef.
  EXPECT_EQ(PdfEncodingDef::UnicodeOfGlyph("space"), 0x0020);
  EXPECT_EQ(PdfEncodingDef::UnicodeOfGlyph("Delta"), 0x0394);
  EXPECT_EQ(PdfEncodingDef::UnicodeOfGlyph(".notdef"), 0);
  EXPECT_EQ(PdfEncodingDef::UnicodeOfGlyph("nosuchglyph"), 0);
}

// Every character of the three encodings names a glyph of the Latin standard fonts, so the widths of
// every encoded code come from the font's own metrics.
TEST(PdfPredefinedEncodings, EveryCharacterNamesALatinGlyph) {
  PdfHelveticaFontDef helvetica;
  std::vector<std::unique_ptr<PdfEncodingDef>> encodings;
  encodings.push_back(std::make_unique<PdfStandardEncodingDef>());
  encodings.push_back(std::make_unique<PdfMacRomanEncodingDef>());
  encodings.push_back(std::make_unique<PdfWinAnsiEncodingDef>());
  // The counts are indexed by e, so they follow the order of push_back above (Standard, MacRoman,
  // WinAnsi), which is also the order of the base encoding numbers 0, 1 and 2 checked below.
  const int characters[] = {149, 208, 216};  // codes with a character in each
  for (std::size_t e = 0; e < encodings.size(); ++e) {
    const PdfEncodingDef& encoding = *encodings[e];
    EXPECT_EQ(encoding.GetFirstCode(), 32u);
    EXPECT_EQ(encoding.GetLastCode(), 255u);
    EXPECT_EQ(encoding.GetBaseEncoding(), static_cast<int>(e));
    int withCharacter = 0;
    for (uint32_t code = 32; code <= 255; ++code) {
      // A code without a Unicode value must name .notdef; any other code must name a glyph that
      // appears among Helvetica's rows, which are searched one by one.
      if (encoding.UnicodeOfCode(code) == 0) {
        EXPECT_STREQ(encoding.GlyphNameOfCode(code), ".notdef");
        continue;
      }
      ++withCharacter;
      const char* glyph = encoding.GlyphNameOfCode(code);
      bool found = false;
      for (int i = 0; i < helvetica.GetGlyphCount() && !found; ++i) {
        found = std::strcmp(helvetica.GetGlyph(i).name, glyph) == 0;
      }
      EXPECT_TRUE(found) << "encoding " << e << " code " << code << " " << glyph;
    }
    EXPECT_EQ(withCharacter, characters[e]) << e;
  }
  // StandardEncoding places exactly the coded glyphs of the Latin fonts at their codes.
  PdfStandardEncodingDef standard;
  // The reverse direction: each coded Helvetica row (code >= 0) must be found under its own code
  // in StandardEncoding, and uncoded rows are skipped.
  for (int i = 0; i < helvetica.GetGlyphCount(); ++i) {
    PdfGlyphRow row = helvetica.GetGlyph(i);
    if (row.code >= 0) {
      EXPECT_STREQ(standard.GlyphNameOfCode(static_cast<uint32_t>(row.code)), row.name);
    }
  }
}

// Glyph names of single codes, among them codes the encoding leaves empty, code 31 below the first
// code, and codes such as 0x27 and 0x60 whose names differ between WinAnsi and Standard.
TEST(PdfPredefinedEncodings, NamesOfCodes) {
  PdfWinAnsiEncodingDef win;
  PdfMacRomanEncodingDef mac;
  PdfStandardEncodingDef standard;
  struct Case {
    const PdfEncodingDef* encoding;
    uint32_t code;
    const char* glyph;
  };
  const Case cases[] = {
      {&win, 0x41, "A"},
      {&win, 0x27, "quotesingle"},
      {&win, 0x60, "grave"},
      {&win, 0x80, "Euro"},
      {&win, 0xB0, "degree"},
      {&win, 0xFF, "ydieresis"},
      {&win, 0x81, ".notdef"},
      {&win, 0xA0, ".notdef"},
      {&win, 0xAD, ".notdef"},
      {&win, 31, ".notdef"},
      {&win, 0x8A, "Scaron"},
      {&win, 0xB9, "onesuperior"},
      {&mac, 0xCA, "space"},
      {&mac, 0xDB, "currency"},
      {&mac, 0x84, "Ntilde"},
      {&mac, 0xF0, ".notdef"},
      {&mac, 0xDE, "fi"},
      {&mac, 0xBD, ".notdef"},
      {&standard, 0x27, "quoteright"},
      {&standard, 0xA4, "fraction"},
      {&standard, 0xE1, "AE"},
      {&standard, 0x84, ".notdef"},
      {&standard, 0x60, "quoteleft"},
      {&standard, 0xA9, "quotesingle"},
      {&standard, 0xC1, "grave"},
      {&standard, 0xB4, "periodcentered"},
      {&standard, 0xC5, "macron"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.encoding->GlyphNameOfCode(c.code), c.glyph) << c.code;
}

// ToUnicodeBE writes the FE FF mark and then two big-endian bytes for each input byte, and returns
// the byte count, which it also stores in *size; a buffer too small for all of the text is filled
// up to the last whole character (size 5 keeps only 'a'), and a size of 3 refuses even "ab"; a
// byte without a character, such as a newline, becomes 00 00.
TEST(PdfEncodingDef, ToUnicodeBE) {
  PdfWinAnsiEncodingDef win;
  struct Case {
    const char* text;
    int size;
    int result;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"\xE9", 16, 4, {0xFE, 0xFF, 0x00, 0xE9}},
      {"\x80", 16, 4, {0xFE, 0xFF, 0x20, 0xAC}},
      {"\n", 16, 4, {0xFE, 0xFF, 0x00, 0x00}},
      {"ab", 5, 4, {0xFE, 0xFF, 0x00, 0x61}},
      {"ab", 16, 6, {0xFE, 0xFF, 0x00, 0x61, 0x00, 0x62}},
      {"abcdefgh", 7, 6, {0xFE, 0xFF, 0x00, 0x61, 0x00, 0x62}},
      {"ab", 3, -1, {}},
  };
  for (const Case& c : cases) {
    // Eight guard bytes of 0xEE past the declared size show whether anything was written beyond
    // it.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(c.size) + 8, 0xEE);
    int size = c.size;
    EXPECT_EQ(win.ToUnicodeBE(c.text, buffer.data(), &size), c.result) << c.text;
    // On refusal, *size and the first byte of the buffer must be left as they were.
    if (c.result < 0) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(buffer[0], 0xEE);
      continue;
    }
    EXPECT_EQ(size, c.result);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + c.result), c.bytes);
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], 0xEE);  // nothing beyond the buffer
  }
  // A null buffer or a null size pointer is refused with -1.
  int size = 16;
  EXPECT_EQ(win.ToUnicodeBE("a", nullptr, &size), -1);
  unsigned char buffer[4];
  EXPECT_EQ(win.ToUnicodeBE("a", buffer, nullptr), -1);
  // Negative sizes are refused like small ones, the lowest too.
  for (int refused : {-1, INT_MIN}) {
    size = refused;
    EXPECT_EQ(win.ToUnicodeBE("a", buffer, &size), -1);
    EXPECT_EQ(size, refused);
  }
}

// CreateEncoding gives a bare name for a predefined encoding without differences, and a dictionary
// with BaseEncoding and Differences once differences are added; Symbol, ZapfDingbats and a bare
// definition give null.
TEST(PdfEncodingDef, EncodingEntries) {
  PdfWinAnsiEncodingDef win;
  PdfStandardEncodingDef standard;
  std::unique_ptr<PdfObject> name(win.CreateEncoding(nullptr));
  EXPECT_EQ(ValueBytes(*name), "/WinAnsiEncoding");
  name.reset(standard.CreateEncoding(nullptr));
  EXPECT_EQ(ValueBytes(*name), "/StandardEncoding");

  // Differences are written in the order they were added, each as its code followed by the glyph
  // name.
  win.AddDifference(0x80, "Euro");
  win.AddDifference(0x81, "bullet");
  std::unique_ptr<PdfObject> dict(win.CreateEncoding(nullptr));
  EXPECT_EQ(ValueBytes(*dict),
            "<<\r\n/Type /Encoding\r\n/BaseEncoding /WinAnsiEncoding\r\n/Differences [128 /Euro 129 /bullet "
            "]\r\n>>");

  PdfSymbolEncodingDef symbol;
  PdfZapfDingbatsEncodingDef zapf;
  EXPECT_EQ(symbol.CreateEncoding(nullptr), nullptr);
  EXPECT_EQ(zapf.CreateEncoding(nullptr), nullptr);
  EXPECT_EQ(zapf.GetBaseEncoding(), 3);
  EXPECT_STREQ(zapf.GlyphNameOfCode(65), ".notdef");
  // For ZapfDingbats, Unicode 0 is answered with code 32.
  EXPECT_EQ(zapf.CodeOfUnicode(0), 32);
  unsigned char buffer[8];
  int size = 8;
  // Through Symbol, 'A' still yields the mark and one character, but that character is 00 00.
  EXPECT_EQ(symbol.ToUnicodeBE("A", buffer, &size), 4);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(buffer[3], 0);

  // A font-specific definition with differences names no base encoding.
  PdfSymbolEncodingDef withDifferences;
  withDifferences.AddDifference(65, "Alpha");
  // The call is qualified with PdfEncodingDef:: so that the base class's CreateEncoding runs,
  // rather than the Symbol class's own, which returned null above.
  auto* base = static_cast<PdfEncodingDef*>(&withDifferences);
  dict.reset(base->PdfEncodingDef::CreateEncoding(nullptr));
  EXPECT_EQ(ValueBytes(*dict), "<<\r\n/Type /Encoding\r\n/Differences [65 /Alpha ]\r\n>>");
  // A bare definition (base 4) names none either.
  PdfEncodingDef bare;
  EXPECT_EQ(bare.CreateEncoding(nullptr), nullptr);
}

// SetDifferences takes a full table of 224 values for codes 32 to 255, compares it with the
// encoding, and records only the codes whose value changed.
TEST(PdfEncodingDef, DifferencesAndReverseLookups) {
  PdfWinAnsiEncodingDef win;
  std::vector<uint16_t> values(224);
  for (uint32_t code = 32; code <= 255; ++code) values[code - 32] = win.UnicodeOfCode(code);
  // Only code 0xA4 is changed, to the euro sign, so one difference is recorded at 164 under the
  // name Euro.
  values[0xA4 - 32] = 0x20AC;
  win.SetDifferences(values.data());
  ASSERT_EQ(win.GetDifferenceCount(), 1);
  EXPECT_EQ(win.GetDifferenceCode(0), 164);
  EXPECT_STREQ(win.GetDifferenceName(0), "Euro");
  // CodeOfUnicode still answers 128 for the euro, the code it already had, rather than the added
  // 164.
  EXPECT_EQ(win.CodeOfUnicode(0x20AC), 128);

  PdfWinAnsiEncodingDef plain;
  EXPECT_EQ(plain.CodeOfGlyph("Euro"), 128);
  EXPECT_EQ(plain.CodeOfGlyph("space"), 32);
  // An unknown glyph name gives 127.
  EXPECT_EQ(plain.CodeOfGlyph("nosuchglyph"), 127);

  // Names are matched exactly and case-sensitively: both spellings of the standard encoding give
  // 0, and null or any other name gives 4.
  EXPECT_EQ(BaseEncodingKindOfName("AdobeStandardEncoding"), 0);
  EXPECT_EQ(BaseEncodingKindOfName("StandardEncoding"), 0);
  EXPECT_EQ(BaseEncodingKindOfName("MacRomanEncoding"), 1);
  EXPECT_EQ(BaseEncodingKindOfName("WinAnsiEncoding"), 2);
  EXPECT_EQ(BaseEncodingKindOfName("FontSpecific"), 3);
  EXPECT_EQ(BaseEncodingKindOfName(nullptr), 4);
  EXPECT_EQ(BaseEncodingKindOfName("winansiencoding"), 4);
  EXPECT_EQ(BaseEncodingKindOfName("Custom"), 4);
}

// A range the table cannot hold is refused instead of writing past the 256 entries.
TEST(PdfEncodingDef, SetRangeRefusesRangesBeyondTheTable) {
  PdfEncodingDef def;
  std::vector<uint16_t> values(1024, 0x41);
  // The last code is inclusive, so the range 0..256 needs 257 entries and is refused; a reversed
  // range and an end of 0xFFFFFFFF are refused too, and the message prints each range as it was
  // given.
  ExpectThrow([&] { def.SetRange(0, 256, values.data()); }, -6,
              "ERROR: PdfEncodingDef::SetRange invalid range(0-256).");
  ExpectThrow([&] { def.SetRange(10, 9, values.data()); }, -6,
              "ERROR: PdfEncodingDef::SetRange invalid range(10-9).");
  ExpectThrow([&] { def.SetRange(0, 0xFFFFFFFFu, values.data()); }, -6,
              "ERROR: PdfEncodingDef::SetRange invalid range(0-4294967295).");
  // Null values are refused with a code of their own, -5.
  ExpectThrow([&] { def.SetRange(0, 10, nullptr); }, -5, "ERROR: PdfEncodingDef::SetRange values are null.");
  // The refused calls changed nothing, so the last code is still 0.
  EXPECT_EQ(def.GetLastCode(), 0u);
  // 0..255 is the widest range that is accepted; code 256 lies beyond the table and reads as 0.
  def.SetRange(0, 255, values.data());
  EXPECT_EQ(def.UnicodeOfCode(255), 0x41);
  EXPECT_EQ(def.UnicodeOfCode(256), 0);
}

}  // namespace
