// The bridge's parts on their own: per-page names, output kinds, engine text files, the info file, the RTF
// body, and the PDF's character items and page images.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "EngineTextFile.h"
#include "InfoFile.h"
#include "OutputNames.h"
#include "PdfOutput.h"
#include "PdfPageImage.h"
#include "RtfOutput.h"
#include "TestPages.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace ocrbridge {
namespace {

TEST(OutputNames, PerPageNamesAreBuiltDirectly) {
  struct Case {
    const char* path;
    int page;
    int count;
    const char* expected;
  } cases[] = {
      {"/d/out.xls", 1, 1, "/d/out.xls"},       {"/d/out.xls", 1, 9, "/d/out_1.xls"},
      {"/d/out.xls", 3, 12, "/d/out_03.xls"},   {"/d/out.xls", 12, 12, "/d/out_12.xls"},
      {"/d/out.xls", 7, 100, "/d/out_007.xls"}, {"/d/a%d%s%n.xls", 2, 2, "/d/a%d%s%n_2.xls"},
      {"/d.x/noext", 2, 3, "/d.x/noext_2"},
  };
  for (const Case& c : cases) EXPECT_EQ(PerPagePath(c.path, c.page, c.count), c.expected) << c.path;
}

TEST(OutputNames, KindFollowsTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    OutputKind kind;
  } cases[] = {{"a.txt", OutputKind::kText},       {"a.RTF", OutputKind::kRtf},
               {"a.Pdf", OutputKind::kPdf},        {"a.xls", OutputKind::kSpreadsheet},
               {"a.TIFF", OutputKind::kImage},     {"a.jpg", OutputKind::kImage},
               {"a.doc", OutputKind::kUnknown},    {"txt", OutputKind::kUnknown},
               {"dir.txt/a", OutputKind::kUnknown}};
  for (const Case& c : cases) EXPECT_EQ(OutputKindOf(c.path), c.kind) << c.path;
}

TEST(EngineTextFile, LinesSplitAtEveryLineBreakAndBlankLinesEndParagraphs) {
  const std::vector<TextLine> lines = LinesOf(u"one\r\ntwo\n\nthree\rfour\r\n\r\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, u"one");
  EXPECT_FALSE(lines[0].endsParagraph);
  EXPECT_TRUE(lines[1].endsParagraph);
  EXPECT_EQ(lines[2].text, u"three");
  EXPECT_EQ(lines[3].text, u"four");
  EXPECT_TRUE(LinesOf(u"").empty());
  EXPECT_TRUE(LinesOf(u"\n\r\n").empty());
}

TEST(InfoFile, EveryKeyIsWrittenWithAPointWhateverTheLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  CallRecord record;
  record.corrections = {{-0.5234, 90, 120, 35}, {1.25, 0, 80, 20}};
  record.ocrMs = {1980, 1500};
  record.totalMs = 4000;
  const std::string bytes = InfoFileBytes("[other]\r\nkept=1\r\n[ocrbridge-info]\r\nangle=9,9,9\r\n", record);
  auto read = [&](const char16_t* section, const char16_t* key) {
    return win::Utf16ToUtf8(win::ReadProfileString(bytes, section, key, u"<missing>", 1024));
  };
  EXPECT_EQ(read(u"ocrbridge-info", u"skewangle"), "1.250");
  EXPECT_EQ(read(u"ocrbridge-info", u"oriangle"), "0");
  EXPECT_EQ(read(u"ocrbridge-info", u"angle"), "89.477,1.250");
  EXPECT_EQ(read(u"ocrbridge-info", u"get_angle_time"), "155,100");
  EXPECT_EQ(read(u"ocrbridge-info", u"ocr_time"), "1980,1500");
  EXPECT_EQ(read(u"ocrbridge-info", u"fnimageocr_time"), "4000");
  EXPECT_EQ(read(u"ocrbridge-info", u"skew_time"), "200");
  EXPECT_EQ(read(u"ocrbridge-info", u"orientation_time"), "55");
  EXPECT_EQ(read(u"kvocr-4-ocr-time", u"skew"), "120");
  EXPECT_EQ(read(u"other", u"kept"), "1");
  // A call that got no page through leaves empty lists and zero angles.
  const std::string empty = InfoFileBytes("", CallRecord{});
  EXPECT_EQ(win::Utf16ToUtf8(win::ReadProfileString(empty, u"ocrbridge-info", u"angle", u"<missing>", 64)),
            "");
  EXPECT_EQ(
      win::Utf16ToUtf8(win::ReadProfileString(empty, u"ocrbridge-info", u"skewangle", u"<missing>", 64)),
      "0.000");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(RtfOutput, BodyEscapesRtfAndWritesUnicodeCharacters) {
  PageText page;
  page.lines = {{u"a{b}c\\d", {}, true}, {u"\u00e9t\u00e9 \u05e9 \U0001F600", {}, false}};
  EXPECT_EQ(RtfBodyOf(page),
            "{\\f0\\fs24 a\\{b\\}c\\\\d\\par }\n"
            "{\\f0\\fs24 \\par }\n"
            "{\\f0\\fs24 \\u233??t\\u233?? \\u1513?? \\u-10179??\\u-8704??\\par }\n");
}

TEST(PdfOutput, EveryCharacterSitsAtItsBoxOnItsWordsBaselineWithASpaceAtTheGap) {
  PageText page;
  page.width = 1000;
  page.height = 500;
  TextLine line;
  line.text = u"\u00e9a \u0416";
  // The line's baseline slopes: the second character's lies a pixel lower than the first's.
  line.glyphs = {{u"\u00e9", 10, 20, 30, 60, 58, true},
                 {u"a", 32, 30, 50, 60, 59, false},
                 {u"\u0416", 70, 20, 90, 60, 60, true}};
  // Boxes that stack (the engine's boxes inside a word are approximate): each character gets a place of its
  // own, half the word's mean character width after the one before.
  TextLine stacked;
  // A word an engine placed off the page (a baseline extrapolated far away) is pulled onto its edge.
  stacked.text = u"wil z";
  stacked.glyphs = {{u"w", 100, 20, 130, 60, 60, true},
                    {u"i", 100, 20, 110, 60, 60, false},
                    {u"l", 140, 20, 150, 60, 60, false},
                    {u"z", 1200, 20, 1210, 60, -504467, true}};
  page.lines = {line, stacked, TextLine{u"xy", {}, false}};
  struct Expected {
    const char* text;
    int x;
    int y;
  };
  const Expected western[] = {{"\xe9", 10, 58},
                              {"a", 32, 58},
                              {" ", 50, 58},
                              {"?", 70, 60},
                              {"w", 100, 60},
                              {"i", 108, 60},
                              {"l", 140, 60},
                              {" ", 150, 60},
                              {"z", 1000, 0},
                              // A line without boxes: one row per line over the page (row 3 of 3 at 3/4
                              // of the height).
                              {"x", 0, 375},
                              {"y", 500, 375}};
  const Expected japanese[] = {{"?", 10, 58},  {"a", 32, 58},  {" ", 50, 58},  {"\x84G", 70, 60},
                               {"w", 100, 60}, {"i", 108, 60}, {"l", 140, 60}, {" ", 150, 60},
                               {"z", 1000, 0}, {"x", 0, 375},  {"y", 500, 375}};
  for (const auto& [codePage, expected] :
       {std::pair{uint32_t{win::kCodePageWestern}, std::span<const Expected>(western)},
        std::pair{uint32_t{932}, std::span<const Expected>(japanese)}}) {
    SCOPED_TRACE(codePage);
    const std::vector<CharItem> items = CharItemsOf(page, codePage);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(items[i].text, expected[i].text);
      EXPECT_EQ(items[i].x, expected[i].x);
      EXPECT_EQ(items[i].y, expected[i].y);
    }
  }
}

TEST(PdfPageImage, EachPageGoesAsWhatItIsAndWithoutLossWhereThatTakesFewerBytes) {
  const testing::PageImageKinds kinds =
      testing::KindsOf(testing::RenderPage(testing::kEnglishLines, 2000, 700));
  struct Case {
    const char* name;
    imaging::Image page;
    const char* extension;
    int bitsPerPixel;  // of the image decoded
    int largest;       // difference of a component from the page
  };
  const Case cases[] = {
      {"grey", kinds.grey, ".png", 8, 0},
      {"grey saved as colour", kinds.greyAsColour, ".png", 8, 0},
      {"colour", kinds.colour, ".png", 24, 0},
      {"black and white", kinds.bilevel, ".tif", 1, 0},
      // Faint noise over most of the page: a sample does not settle the choice, the whole page does.
      {"faint noise on most of the page", testing::WithNoise(kinds.grey, 1, 450), ".png", 8, 0},
      {"grey scan", testing::WithNoise(kinds.grey, 6), ".jpg", 8, 30},
      {"colour scan", testing::WithNoise(kinds.colour, 6), ".jpg", 24, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PdfPageImage> encoded = EncodePdfPageImage(c.page);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->extension, c.extension);
    imaging::Image decoded;
    ASSERT_TRUE(decoded.Decode(
        std::span(reinterpret_cast<const uint8_t*>(encoded->bytes.data()), encoded->bytes.size())));
    EXPECT_EQ(decoded.BitsPerPixel(), c.bitsPerPixel);
    const std::optional<testing::ImageDifference> difference = testing::DifferenceOf(decoded, c.page);
    ASSERT_TRUE(difference.has_value());
    EXPECT_LE(difference->largest, c.largest);
  }
}

}  // namespace
}  // namespace ocrbridge
