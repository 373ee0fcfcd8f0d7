// The bridge's parts on their own: per-page names, output kinds, engine text files, the info file, the RTF
// body, and the PDF's character items and page images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineTextFile.h"
#include "InfoFile.h"
#include "OutputNames.h"
#include "PdfOutput.h"
#include "PdfPageImage.h"
#include "RtfOutput.h"
#include "RuleStrokes.h"
#include "SdkResultPlaces.h"
#include "TestPages.h"
#include "imaging/Image.h"
#include "leptpix/LeptonicaPix.h"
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

// A job keeps the pages' texts only for an output written from all of them at its end: a searchable PDF's
// pages are written as they are read, and a long PDF job must not hold every page's text to its end.
TEST(OutputNames, OnlyOutputsWrittenAtTheEndKeepThePagesTexts) {
  struct Case {
    OutputKind kind;
    bool keeps;
  } cases[] = {{OutputKind::kText, true}, {OutputKind::kRtf, true},    {OutputKind::kSpreadsheet, true},
               {OutputKind::kPdf, false}, {OutputKind::kImage, false}, {OutputKind::kUnknown, false}};
  for (const Case& c : cases) EXPECT_EQ(WrittenFromAllTexts(c.kind), c.keeps) << static_cast<int>(c.kind);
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

// A white grey page of `width` x `height` with the rectangles of `inked` black ({left, top, right,
// bottom}, right and bottom one past the last pixel, rows counted from the top).
imaging::Image PageWithInk(int width, int height, const std::vector<std::array<int, 4>>& inked) {
  imaging::Image page;
  if (!page.Create(width, height, 8)) return page;
  page.SetGreyPalette();
  std::fill(page.Bits().begin(), page.Bits().end(), uint8_t{255});
  for (const auto& [left, top, right, bottom] : inked) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x)
        page.SetPixelColor(x, page.Height() - 1 - y, imaging::MakeRgb(0, 0, 0));
    }
  }
  return page;
}

TEST(SdkResultPlaces, EachCharacterTakesItsElementsBoxDrawnInToTheInk) {
  // A white page with one inked rectangle inside the first character's box.
  const imaging::Image page = PageWithInk(300, 200, {{15, 20, 30, 50}});
  ASSERT_TRUE(page.IsValid());
  // Boxes as the SDK's records give them: right and bottom one past the last pixel.
  auto box = [](int left, int top, int right, int bottom, bool vertical = false) {
    return ElementPlace{true, {left, top, right - 1, bottom - 1}, vertical};
  };
  const ElementPlace none;
  // "ab c", an empty line, then "一" and a character without a record ("x", a table's frame).
  const std::u16string text = u"ab c\r\n\r\n\u4e00x\r\n";
  const std::vector<ElementPlace> elements = {box(10, 10, 40, 60),
                                              box(40, 12, 60, 52),
                                              none,
                                              box(70, 12, 90, 52),
                                              none,
                                              none,
                                              none,
                                              none,
                                              box(100, 100, 140, 150),
                                              none,
                                              none,
                                              none};
  const std::optional<std::vector<TextLine>> lines = LinesWithPlaces(text, SdkPlaces{elements, {}}, page);
  ASSERT_TRUE(lines.has_value());
  const std::vector<TextLine> plain = LinesOf(text);
  ASSERT_EQ(lines->size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ((*lines)[i].text, plain[i].text);
    EXPECT_EQ((*lines)[i].endsParagraph, plain[i].endsParagraph);
  }
  const std::vector<Glyph>& first = (*lines)[0].glyphs;
  ASSERT_EQ(first.size(), 3u);
  // The first box is the ink's; the others hold no ink and stay. The baseline is the median bottom.
  EXPECT_EQ(std::tie(first[0].left, first[0].top, first[0].right, first[0].bottom),
            std::make_tuple(15, 20, 30, 50));
  EXPECT_EQ(std::tie(first[2].left, first[2].right), std::make_tuple(70, 90));
  for (const Glyph& glyph : first) EXPECT_EQ(glyph.baseline, 52);
  EXPECT_EQ(first[0].text, u"a");
  EXPECT_TRUE(first[0].startsWord);
  EXPECT_FALSE(first[1].startsWord);
  EXPECT_TRUE(first[2].startsWord);
  // The character without a record follows the one before at the line's usual width.
  const std::vector<Glyph>& second = (*lines)[1].glyphs;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(std::tie(second[1].left, second[1].top, second[1].right, second[1].bottom),
            std::make_tuple(140, 100, 180, 150));

  // In a region of vertical writing the line runs down: its baseline is the column's middle, and a
  // character without a record goes below the one before.
  const std::vector<ElementPlace> vertical = {box(10, 10, 50, 40, true),
                                              box(12, 40, 48, 80, true),
                                              none,
                                              box(10, 90, 50, 120, true),
                                              none,
                                              none,
                                              none,
                                              none,
                                              box(100, 100, 140, 150, true),
                                              none,
                                              none,
                                              none};
  const std::optional<std::vector<TextLine>> column =
      LinesWithPlaces(text, SdkPlaces{vertical, {}}, imaging::Image());
  ASSERT_TRUE(column.has_value());
  for (const Glyph& glyph : (*column)[0].glyphs) {
    EXPECT_TRUE(glyph.vertical);
    EXPECT_EQ(glyph.baseline, 30);
  }
  EXPECT_EQ(std::tie((*column)[1].glyphs[1].top, (*column)[1].glyphs[1].bottom), std::make_tuple(150, 200));

  // Text and elements that do not correspond one to one are aligned: the characters keep their boxes and a
  // line end takes none.
  const struct {
    const char* what;
    std::vector<ElementPlace> elements;
  } mismatches[] = {
      {"one element short", std::vector<ElementPlace>(elements.begin(), elements.end() - 1)},
      {"one element more",
       [&] {
         std::vector<ElementPlace> more = elements;
         more.push_back(none);
         return more;
       }()},
      {"a line end with a box",
       [&] {
         std::vector<ElementPlace> boxedBreak = elements;
         boxedBreak[4] = box(1, 1, 2, 2);
         return boxedBreak;
       }()},
      {"a record written as two characters (the first element gone)",
       std::vector<ElementPlace>(elements.begin() + 1, elements.end())},
  };
  for (const auto& mismatch : mismatches) {
    SCOPED_TRACE(mismatch.what);
    const std::optional<std::vector<TextLine>> aligned =
        LinesWithPlaces(text, SdkPlaces{mismatch.elements, {}}, page);
    ASSERT_TRUE(aligned.has_value());
    ASSERT_EQ(aligned->size(), 2u);
    EXPECT_EQ((*aligned)[0].glyphs.size(), 3u);
    EXPECT_EQ((*aligned)[0].glyphs[2].left, 70);
    EXPECT_EQ((*aligned)[1].glyphs[0].left, 100);
  }
  // Elements that are not those of the text give no places.
  for (const std::vector<ElementPlace>& other :
       {std::vector<ElementPlace>(12, box(1, 1, 5, 5)),
        std::vector<ElementPlace>(elements.begin(), elements.begin() + 6)}) {
    EXPECT_FALSE(LinesWithPlaces(text, SdkPlaces{other, {}}, page).has_value());
  }
}

// A table the SDK drew into its text: the rules (box-drawing characters without a record) stay out of the
// text layer, each cell's words keep their own boxes and a rule parts the words beside it. Rules placed
// at the left of the page, spread over a line or after the text before them ran through the cells' words.
// A line's baseline is the bottom of its characters, not of its marks: a full stop that a CJK face sets in
// the middle of its cell, a comma at its foot, a quotation mark, a period after small letters. In a line of
// two characters the median bottom was the mark's, and the layer set the line above its print.
TEST(SdkResultPlaces, MarksDoNotSetALinesBaseline) {
  const struct {
    const char16_t* text;
    std::vector<std::array<int, 4>> ink;  // each character's, {left, top, right, bottom} past the last pixel
    int baseline;
  } cases[] = {
      {u"\u6821\u3002", {{10, 10, 40, 40}, {45, 24, 53, 32}}, 40},                          // 校。
      {u"\u4e0a", {{10, 10, 40, 40}}, 40},                                                  // 上
      {u"\u4e2d\u6587\uff0c", {{10, 10, 40, 40}, {42, 11, 72, 40}, {76, 34, 81, 45}}, 40},  // 中文，
      {u"A\u201d", {{10, 10, 32, 40}, {34, 10, 40, 18}}, 40},                               // A”
      {u"ya.", {{10, 18, 22, 46}, {24, 26, 34, 40}, {36, 37, 39, 40}}, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.text));
    const imaging::Image page = PageWithInk(120, 80, c.ink);
    ASSERT_TRUE(page.IsValid());
    std::vector<ElementPlace> elements;
    for (const auto& [left, top, right, bottom] : c.ink)
      elements.push_back(ElementPlace{true, {left, top, right - 1, bottom - 1}});
    elements.resize(elements.size() + 2);  // the line end
    const std::optional<std::vector<TextLine>> lines =
        LinesWithPlaces(std::u16string(c.text) + u"\r\n", SdkPlaces{elements, {}}, page);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1u);
    ASSERT_EQ(lines->front().glyphs.size(), c.ink.size());
    for (const Glyph& glyph : lines->front().glyphs) EXPECT_EQ(glyph.baseline, c.baseline);
  }
}

TEST(SdkResultPlaces, TableRulesStayOutOfTheLayerAndCellsKeepTheirWords) {
  const imaging::Image page = PageWithInk(400, 300, {});
  ASSERT_TRUE(page.IsValid());
  auto box = [](int left, int top, int right, int bottom) {
    return ElementPlace{true, {left, top, right - 1, bottom - 1}, false};
  };
  const ElementPlace none;
  const std::u16string text =
      u"\u250F\u2501\u2501\u2533\u2501\u2501\u2513\r\n"
      u"\u2503ab\u2503cd \u2503\r\n"
      u"\u2517\u2501\u2501\u253B\u2501\u2501\u251B\r\n";
  std::vector<ElementPlace> elements(7, none);  // the top rule
  elements.insert(elements.end(), {none, none});
  elements.insert(elements.end(), {none, box(110, 100, 130, 140), box(130, 100, 150, 140), none,
                                   box(210, 102, 230, 141), box(230, 100, 250, 140), none, none, none, none});
  elements.insert(elements.end(), 9, none);  // the bottom rule and its line end
  const std::optional<std::vector<TextLine>> lines = LinesWithPlaces(text, SdkPlaces{elements, {}}, page);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 3u);
  for (size_t rule : {0u, 2u}) {
    EXPECT_TRUE((*lines)[rule].placed) << rule;
    EXPECT_TRUE((*lines)[rule].glyphs.empty()) << rule;
  }
  const TextLine& cells = (*lines)[1];
  EXPECT_TRUE(cells.placed);
  ASSERT_EQ(cells.glyphs.size(), 4u);
  const struct {
    const char16_t* text;
    int left;
    bool startsWord;
  } expected[] = {{u"a", 110, true}, {u"b", 130, false}, {u"c", 210, true}, {u"d", 230, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cells.glyphs[i].text, expected[i].text) << i;
    EXPECT_EQ(cells.glyphs[i].left, expected[i].left) << i;
    EXPECT_EQ(cells.glyphs[i].startsWord, expected[i].startsWord) << i;
  }
  // The layer holds the cells' words, the space between them and one where the line ends, nothing at the
  // page's left edge.
  PageText placed;
  placed.width = page.Width();
  placed.height = page.Height();
  placed.lines = *lines;
  std::string shown;
  for (const CharItem& item : CharItemsOf(placed, 932)) {
    shown += item.text;
    EXPECT_GE(item.x, 110) << item.text;
  }
  EXPECT_EQ(shown, "ab cd ");
}

// Vertical lines whose records give no usable box stand on their region's columns of ink, right to left.
TEST(SdkResultPlaces, VerticalLinesWithoutBoxesTakeTheirRegionsInkColumns) {
  const imaging::Image page = PageWithInk(300, 200, {{200, 20, 220, 120}, {250, 20, 270, 100}});
  ASSERT_TRUE(page.IsValid());
  // Degenerate boxes (no width) in the region, as the recognisers give for vertical lines.
  ElementPlace degenerate{false, {230, 30, 229, 59}, true, 0};
  const ElementPlace none;
  const std::vector<ElementPlace> elements = {degenerate, degenerate, none, none,
                                              degenerate, degenerate, none, none};
  const SdkPlaces places{elements, {{190, 10, 280, 150}}};
  const std::optional<std::vector<TextLine>> lines = LinesWithPlaces(u"ab\r\ncd\r\n", places, page);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 2u);
  struct Expected {
    int left, top, right, bottom, baseline;
  };
  const Expected expected[2][2] = {{{250, 20, 270, 60, 260}, {250, 60, 270, 100, 260}},
                                   {{200, 20, 220, 70, 210}, {200, 70, 220, 120, 210}}};
  for (size_t line = 0; line < 2; ++line) {
    ASSERT_EQ((*lines)[line].glyphs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const Glyph& glyph = (*lines)[line].glyphs[i];
      const Expected& e = expected[line][i];
      EXPECT_TRUE(glyph.vertical);
      EXPECT_EQ(std::tie(glyph.left, glyph.top, glyph.right, glyph.bottom, glyph.baseline),
                std::tie(e.left, e.top, e.right, e.bottom, e.baseline))
          << line << " " << i;
    }
  }
  // A third column of ink that no line claims: the lines keep no places rather than wrong ones.
  const imaging::Image third =
      PageWithInk(300, 200, {{200, 20, 220, 120}, {250, 20, 270, 100}, {100, 20, 120, 120}});
  const SdkPlaces wider{elements, {{90, 10, 280, 150}}};
  const std::optional<std::vector<TextLine>> unmatched = LinesWithPlaces(u"ab\r\ncd\r\n", wider, third);
  ASSERT_TRUE(unmatched.has_value());
  for (const TextLine& line : *unmatched) EXPECT_TRUE(line.glyphs.empty());
}

// A region's columns of ink: the strokes of one column (川) a blank of less than a quarter of the widest
// stroke apart are one column; the characters of a line stand on its cells when there are as many.
TEST(SdkResultPlaces, AVerticalRegionsColumnsJoinTheirStrokes) {
  const struct {
    const char* what;
    int strokeGap;  // between the two strokes of the left column; the right column is 20 wide
    bool placed;
  } cases[] = {
      {"strokes 4 apart: one column", 4, true},
      {"strokes 5 apart: two columns", 5, false},
  };
  for (const auto& c : cases) {
    // The right column: two characters, 30 and 40 rows, 20 apart; the left one: two strokes down to row 120.
    const imaging::Image page = PageWithInk(
        300, 200,
        {{250, 20, 270, 50}, {250, 70, 270, 110}, {200, 20, 208, 120}, {208 + c.strokeGap, 20, 220, 120}});
    ASSERT_TRUE(page.IsValid());
    ElementPlace degenerate{false, {230, 30, 229, 59}, true, 0};
    const ElementPlace none;
    const std::vector<ElementPlace> elements = {degenerate, degenerate, none, none,
                                                degenerate, degenerate, none, none};
    const std::optional<std::vector<TextLine>> lines =
        LinesWithPlaces(u"ab\r\ncd\r\n", SdkPlaces{elements, {{190, 10, 280, 150}}}, page);
    ASSERT_TRUE(lines.has_value()) << c.what;
    ASSERT_EQ(lines->size(), 2u) << c.what;
    if (!c.placed) {
      for (const TextLine& line : *lines) EXPECT_TRUE(line.glyphs.empty()) << c.what;
      continue;
    }
    const std::vector<Glyph>& right = (*lines)[0].glyphs;
    const std::vector<Glyph>& left = (*lines)[1].glyphs;
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(std::tie(right[0].top, right[0].bottom, right[1].top, right[1].bottom),
              std::make_tuple(20, 50, 70, 110));
    EXPECT_EQ(std::tie(left[0].left, left[0].right, left[0].top, left[1].bottom),
              std::make_tuple(200, 220, 20, 120));
  }
}

// A vertical line's items stand on its column's middle at each character's top, flagged vertical; the
// items of other lines are not.
TEST(PdfOutput, VerticalLinesRunDownTheirColumn) {
  PageText page;
  page.width = 1000;
  page.height = 1000;
  TextLine column;
  column.text = u"\u65e5\u672c \u8a9e";
  column.glyphs = {{u"\u65e5", 500, 100, 540, 140, 520, true, true},
                   {u"\u672c", 500, 130, 540, 170, 520, false, true},
                   {u"\u8a9e", 500, 200, 540, 240, 520, true, true}};
  page.lines = {column, TextLine{u"x", {{u"x", 10, 10, 20, 30, 30, true, false}}, false}};
  std::vector<uint8_t> vertical;
  const std::vector<CharItem> items = CharItemsOf(page, 932, &vertical);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(vertical, (std::vector<uint8_t>{1, 1, 1, 1, 0, 0}));
  const int expected[][2] = {{520, 100}, {520, 130}, {520, 170}, {520, 200}, {10, 30}, {20, 30}};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].x, expected[i][0]) << i;
    EXPECT_EQ(items[i].y, expected[i][1]) << i;
  }
  EXPECT_STREQ(items[2].text, " ");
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
  // A character the code page lacks is left out of the layer, never written as "?": Windows-1252 has no
  // Cyrillic, Shift-JIS no e acute (the word then starts at its next character). A space stands where a
  // line's last shown character ends.
  const Expected western[] = {{"\xe9", 10, 58},
                              {"a", 32, 58},
                              {" ", 50, 58},
                              {"w", 100, 60},
                              {"i", 108, 60},
                              {"l", 140, 60},
                              {" ", 150, 60},
                              {"z", 1000, 0},
                              {" ", 1000, 0},
                              // A line without boxes: one row per line over the page (row 3 of 3 at 3/4
                              // of the height).
                              {"x", 0, 375},
                              {"y", 500, 375}};
  const Expected japanese[] = {{"a", 32, 59},  {" ", 50, 59},  {"\x84G", 70, 60}, {" ", 90, 60},
                               {"w", 100, 60}, {"i", 108, 60}, {"l", 140, 60},    {" ", 150, 60},
                               {"z", 1000, 0}, {" ", 1000, 0}, {"x", 0, 375},     {"y", 500, 375}};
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

namespace {

// A glyph of `text` whose box is (left, top) to (right, bottom), its ink filling the box on `page`.
ocrbridge::Glyph InkedGlyph(PIX* page, const char16_t* text, int left, int top, int right, int bottom,
                            bool startsWord) {
  pixRasterop(page, left, top, right - left, bottom - top, PIX_SET, nullptr, 0, 0);
  return ocrbridge::Glyph{text, left, top, right, bottom, bottom, startsWord, false};
}

}  // namespace

// A stroke character goes out of the layer when its stroke of ink runs far beyond its line's characters
// (a table's rule), and stays when it does not: the l of a paragraph's last line "là.", a stroke some
// three marks tall, was sized against the full stop and left out. Each line stands among lines of letters
// 20 pixels tall, which set the page's character size.
TEST(RuleStrokes, AStrokeIsLeftOutOfTheLayerOnlyWhereItRunsFarBeyondItsLinesCharacters) {
  struct Case {
    const char* name;
    int strokeTop, strokeBottom;          // the stroke's ink, 3 pixels wide
    std::vector<const char16_t*> others;  // after the stroke: "a" letters 20 tall, "." marks 4 tall
    bool kept;
  };
  const Case cases[] = {
      {"l of là.", 94, 120, {u"à", u"."}, true},
      {"l of l. alone", 94, 120, {u"."}, true},
      {"rule beside a cell", 40, 200, {u"a", u"b"}, false},
      {"rule beside a mark", 40, 200, {u"."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leptpix::PixPtr page(pixCreate(600, 260, 1));
    ASSERT_NE(page, nullptr);
    std::vector<ocrbridge::TextLine> lines(4);
    for (int row = 0; row < 3; ++row) {
      for (int i = 0; i < 6; ++i)
        lines[row].glyphs.push_back(
            InkedGlyph(page.get(), u"a", 300 + i * 16, 10 + row * 30, 312 + i * 16, 30 + row * 30, i == 0));
    }
    ocrbridge::TextLine& line = lines[3];
    line.glyphs.push_back(InkedGlyph(page.get(), u"l", 20, 100, 23, 120, true));
    pixRasterop(page.get(), 20, c.strokeTop, 3, c.strokeBottom - c.strokeTop, PIX_SET, nullptr, 0, 0);
    int left = 27;
    for (const char16_t* other : c.others) {
      const bool mark = std::u16string_view(other) == u".";
      line.glyphs.push_back(
          InkedGlyph(page.get(), other, left, mark ? 116 : 100, left + (mark ? 4 : 12), 120, false));
      left += 16;
    }
    ocrbridge::LeaveRulesOutOfLayer(page.get(), lines);
    ASSERT_FALSE(line.glyphs.empty());
    EXPECT_EQ(line.glyphs.front().text == u"l", c.kept);
    EXPECT_EQ(line.glyphs.size(), c.others.size() + (c.kept ? 1 : 0));
  }
}
