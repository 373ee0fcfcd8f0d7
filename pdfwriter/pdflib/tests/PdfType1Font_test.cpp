// Tests of PdfType1Font with the standard definitions: measuring, line breaking, the written font
// dictionaries and PdfDoc::AddType1Font with its refusals.
#include <string>

#include <gtest/gtest.h>

#include "PdfTestUtil.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfStandardFontDefs.h"
#include "pdflib/PdfType1Font.h"
#include "pdflib/PdfXref.h"

namespace {

using pdftest::ExpectThrow;
using pdftest::ValueBytes;

class PdfType1FontTest : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewDoc(); }
  PdfType1Font* Add(PdfType1FontDef* def, const char* name = nullptr, PdfEncodingDef* encoding = nullptr) {
    return doc.AddType1Font(def, name, encoding);
  }
  PdfDoc doc;
};

TEST_F(PdfType1FontTest, MeasuresTextAsTheMetricsSay) {
  PdfType1Font* helvetica = Add(new PdfHelveticaFontDef());
  PdfType1Font* symbol = Add(new PdfSymbolFontDef());
  PdfType1Font* zapf = Add(new PdfZapfDingbatsFontDef());
  PdfType1Font* courier = Add(new PdfCourierFontDef());
  PdfType1Font* times = Add(new PdfTimesRomanFontDef());
  struct Case {
    PdfType1Font* font;
    const char* text;
    int byteCount;
    int count;
    int widthSum;
  };
  const Case cases[] = {
      {helvetica, "Hello", 5, 0, 2278},  // 722 + 556 + 222 + 222 + 556
      {helvetica, "a b", 3, 1, 1390},
      {helvetica, "\x01\x1F", 2, 0, 556},  // control bytes take the space width
      {symbol, "\x01", 1, 0, 250},
      {zapf, "\x01", 1, 0, 278},
      {symbol, "\xFF", 1, 0, 250},  // the range ends at 254
      {zapf, "\xFF", 1, 0, 278},
      {helvetica, "\x81", 1, 0, 278},  // undefined in WinAnsiEncoding
      {helvetica, "\x80", 1, 0, 556},  // Euro, a glyph without a standard code
      {helvetica, "\xB0", 1, 0, 400},  // degree
      {symbol, "\x7F", 1, 0, 250},     // no glyph
      {symbol, "a", 1, 0, 631},        // alpha
      {zapf, "!", 1, 0, 974},          // a1
      {courier, "Hello, world\xE9", 13, 1, 13 * 600},
      {times, "A ", 2, 1, 722 + 250},
      {helvetica, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    TextMetrics m = c.font->TextWidth(c.text);
    EXPECT_EQ(m.byteCount, c.byteCount) << c.text;
    EXPECT_EQ(m.count, c.count) << c.text;
    EXPECT_EQ(m.widthSum, c.widthSum) << c.text;
  }
  int widths[5] = {};
  helvetica->MeasureChars("Hello", widths);
  EXPECT_EQ(widths[0], 722);
  EXPECT_EQ(widths[4], 556);
  TextMetrics none = helvetica->MeasureChars(nullptr, nullptr);
  EXPECT_EQ(none.byteCount + none.count + none.widthSum, 0);
}

TEST_F(PdfType1FontTest, BreaksAfterTheLastSpaceThatFits) {
  PdfType1Font* font = Add(new PdfHelveticaFontDef());
  // At size 1000 the widths are the glyph widths: a 556, b 556, space 278, c 500, d 556, e 556.
  struct Case {
    const char* text;
    double maxWidth;
    double charSpace;
    double wordSpace;
    int fits;
    double realWidth;
  };
  const Case cases[] = {
      {"ab cd", 2446, 0, 0, 5, 2446},     // fits exactly
      {"ab cd", 2445, 0, 0, 3, 1890},     // d no longer fits: break after the space
      {"ab cd", 555, 0, 0, 0, -1},        // a alone is too wide
      {"abcde", 2500, 0, 0, 4, 2168},     // no space: break inside the word at 4
      {"ab cd", 2576, 10, 100, 5, 2576},  // 2446 + three character spacings + one word spacing
      {"ab cd", 2575, 10, 100, 3, 2010}, {"", 10, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    double real = -1;
    EXPECT_EQ(font->MeasureText(c.text, c.maxWidth, 1000, c.charSpace, c.wordSpace, &real), c.fits)
        << c.text << " " << c.maxWidth;
    EXPECT_DOUBLE_EQ(real, c.realWidth) << c.text << " " << c.maxWidth;
  }
  EXPECT_EQ(font->MeasureText("ab cd", 2445, 1000, 0, 0, nullptr), 3);
}

TEST_F(PdfType1FontTest, WritesTheStandardFontDictionaries) {
  PdfType1Font* helvetica = Add(new PdfHelveticaFontDef());
  PdfType1Font* symbol = Add(new PdfSymbolFontDef());
  PdfType1Font* mac = Add(new PdfTimesRomanFontDef(), "Times-Mac", new PdfMacRomanEncodingDef());
  PdfType1Font* zapf = Add(new PdfZapfDingbatsFontDef(), "Zapf", new PdfZapfDingbatsEncodingDef());
  EXPECT_EQ(
      ValueBytes(*helvetica),
      "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Helvetica\r\n/FirstChar 32\r\n/LastChar 255\r\n"
      "/Encoding /WinAnsiEncoding\r\n>>");
  EXPECT_EQ(
      ValueBytes(*symbol),
      "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Symbol\r\n/FirstChar 32\r\n/LastChar 254\r\n>>");
  EXPECT_EQ(
      ValueBytes(*mac),
      "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Times-Roman\r\n/FirstChar 32\r\n/LastChar 255\r\n"
      "/Encoding /MacRomanEncoding\r\n>>");
  EXPECT_EQ(ValueBytes(*zapf),
            "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/BaseFont /ZapfDingbats\r\n/FirstChar 32\r\n/LastChar "
            "254\r\n>>");
  EXPECT_EQ(zapf->CharWidth('!'), 974);
  EXPECT_EQ(helvetica->GetAscent(), 718);
  EXPECT_EQ(helvetica->GetDescent(), -207);
  EXPECT_EQ(symbol->GetAscent(), 0);
  EXPECT_EQ(symbol->GetDescent(), 0);
  EXPECT_EQ(helvetica->GetFontDescriptor(), nullptr);
  EXPECT_STREQ(helvetica->GetName(), "Helvetica");
  EXPECT_STREQ(mac->GetName(), "Times-Mac");

  PdfType1Font bare(doc.GetXref());
  EXPECT_EQ(bare.GetAscent(), 0);
  EXPECT_EQ(bare.TextWidth("Hello").widthSum, 0);
}

TEST_F(PdfType1FontTest, RegistrationByNameAndRefusals) {
  PdfType1Font* first = Add(new PdfHelveticaFontDef());
  EXPECT_EQ(doc.GetFontMgr()->FindFont("Helvetica"), first);
  EXPECT_GT(first->GetObjectId(), 0);
  // Registration is by name only and names are case-sensitive.
  ExpectThrow([&] { Add(new PdfCourierFontDef(), "Helvetica"); }, -5,
              "ERROR: PdfFontMgr::RegisterFont: duplicate font registration[Helvetica]");
  PdfType1Font* lower = Add(new PdfHelveticaFontDef(), "helvetica");
  EXPECT_EQ(doc.GetFontMgr()->FindFont("helvetica"), lower);
  EXPECT_EQ(doc.GetFontMgr()->GetCount(), 2);
  ExpectThrow([&] { Add(nullptr); }, -5, "PdfDoc::AddType1Font fontdef is null.");
  // The refused font stays with the table: the file is still sound.
  pdftest::TempDir dir;
  doc.WriteToFile(dir.File("fonts.pdf").c_str());
  EXPECT_EQ(pdftest::RunCommand("qpdf --check " + dir.File("fonts.pdf")).exitCode, 0);

  PdfDoc empty;
  PdfHelveticaFontDef def;  // refused before the registry takes it: it stays the caller's
  ExpectThrow([&] { empty.AddType1Font(&def, nullptr, nullptr); }, -5,
              "ERROR: PdfDoc::AddType1Font no document.");
  EXPECT_FALSE(def.IsRegistered());
}

}  // namespace
