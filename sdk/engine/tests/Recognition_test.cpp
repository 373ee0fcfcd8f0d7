// Recognition, orientation and export over scripted recognisers and a fake outwriter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <tuple>

#include "COCREngine.h"
#include "EngineTestUtil.h"
#include "EscapedText.h"
#include "Export.h"
#include "Orientation.h"
#include "ScriptedFormstrip.h"
#include "ScriptedRecognizers.h"
#include "SdkWindows.h"
#include "TableText.h"
#include "images/CImageFile.h"
#include "images/DibConvert.h"
#include "kvsdk.h"
#include "testkit/TestImages.h"
#include "win/codepage.h"

namespace kvsdk::testing {
namespace {

// GB codes as the recognisers give them: lead byte low.
constexpr uint16_t kZhong = 0xD0D6;  // 中 D6 D0
constexpr uint16_t kWen = 0xC4CE;    // 文 CE C4

// An engine with a blank 1-bit page of 400 x 300 whose result file goes into a scratch folder.
struct Page {
  testkit::TempFolder folder{"kvsdk-engine"};
  COCREngine engine;
  Page(char language, char output, char encoding = 'S') : engine("/sdk/folder", language, output, encoding) {
    std::vector<std::vector<uint8_t>> rows(300, std::vector<uint8_t>(52, 0));
    EXPECT_EQ(engine.OpenImage(MakeDib(400, 300, 1, {0xFFFFFF, 0}, rows)), 1);
    engine.ImagePath = folder.File("page.bmp");
  }
  std::string Text() {
    int length = 1 << 16;
    std::string buffer(static_cast<size_t>(length), '\0');
    engine.GetText(length, buffer.data());
    return buffer.substr(0, static_cast<size_t>(length));
  }
  int Recognize(std::vector<KVOCR_REGION> regions) {
    engine.SetRegions(static_cast<int>(regions.size()), regions.data());
    return engine.Recognize();
  }
};

std::vector<int16_t> RegionsOfRecords(const COCREditor& editor) {
  std::vector<int16_t> regions;
  for (size_t i = 0; i + 1 < editor.records().size() / kCharRecordSize; ++i)
    regions.push_back(ReadCharRecord(editor.records(), i)->region);
  return regions;
}

// The drawing of a table of one cell over two columns and rows holding `line` (expanded) in the character
// set of `output`; false when TableToText does not draw its three lines.
bool DrawOneCellTable(const std::string& line, char output, std::vector<uint8_t>& drawing) {
  TableTextCell cell;
  cell.firstColumn = cell.firstRow = 0;
  cell.lastColumn = cell.lastRow = 1;
  cell.lineCount = 1;
  cell.text = line + "\r\n";
  const LinePosition position{10, 20};
  const int32_t rowLines[] = {0, 100};
  drawing.assign(4096, 0);
  size_t length = 0;
  if (TableToText(std::span(&cell, 1), 1, 1, std::span(&position, 1), rowLines, drawing, output, &length) !=
      3)
    return false;
  drawing.resize(length);
  return true;
}

// The escapes of the result text in text order; each must name a record holding its character.
std::vector<uint16_t> EscapedRecords(const COCREditor& editor) {
  const TextBytes text = editor.text();
  std::vector<uint16_t> indices;
  for (size_t p = 0; p < text.size(); p += text[p] == 0x80 ? 6 : text[p] > 0x80 ? 2 : 1) {
    if (text[p] != 0x80 || p + 6 > text.size()) continue;
    const uint16_t index = static_cast<uint16_t>(text[p + 3] | text[p + 4] << 8);
    indices.push_back(index);
    const std::optional<CharRecord> record = ReadCharRecord(editor.records(), index);
    EXPECT_TRUE(record && record->codes[0] == (text[p + 1] | text[p + 2] << 8)) << "escape at " << p;
  }
  return indices;
}

TEST(Recognition, ChinesePagesSpliceTextTablesAndLatinInLayoutOrder) {
  // Tables drawn in the GB frame set: rules and junctions (lead byte A9), the cells' lines between them
  // on the rows their heights give.
  const std::string wideTable =
      "\xA9\xB3\xA9\xA5\xA9\xA5\xA9\xA5\xA9\xD7\xA9\xA5\xA9\xB7\r\n"  // top rule
      "\xA9\xA7\xD6\xD0\xCE\xC4  \xA9\xA7"
      "8 \xA9\xA7\r\n"
      "\xA9\xA7"
      "9     \xA9\xA7"
      "7 \xA9\xA7\r\n"
      "\xA9\xBB\xA9\xA5\xA9\xA5\xA9\xA5\xA9\xDF\xA9\xA5\xA9\xBF\r\n";  // bottom rule
  const std::string narrowTable =
      "\xA9\xB3\xA9\xA5\xA9\xD7\xA9\xA5\xA9\xB7\r\n"
      "\xA9\xA7"
      "6 \xA9\xA7"
      "5 \xA9\xA7\r\n"
      "\xA9\xBB\xA9\xA5\xA9\xDF\xA9\xA5\xA9\xBF\r\n";
  struct Case {
    std::string name;
    std::vector<KVOCR_REGION> regions;
    size_t tables;  // formstrip finds one row of two text cells in each table region
    std::vector<int16_t> segmentLines;
    std::vector<ScriptRegion> recognition;
    std::vector<int32_t> regionTops;
    std::vector<CRect> blocks;  // handed to the segmenter
    std::string text;
    std::vector<uint16_t> escapes;  // the records the text's characters name, in text order
    std::vector<int16_t> recordRegions;
    int characters;
  };
  const Case cases[] = {
      {"text, Latin, text and picture",
       {{10, 10, 200, 60, 0}, {10, 70, 200, 90, 2}, {10, 100, 200, 150, 0}, {250, 10, 390, 200, 4}},
       0,
       {2, 1},
       {{{{kZhong}, {kWen, 30, 11, 0, 20, 9}}, {{'A', 120}}}, {{{kWen}}}},
       {},
       {{10, 10, 200, 60}, {10, 100, 200, 150}},
       "\xD6\xD0\xCE\xC4\r\nA\r\nHi there\r\n\xCE\xC4\r\n",
       {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3},
       // CJK records first (regions 0 and 1), the Latin ones after them with the next region number.
       {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2},
       11},
      {"text, table, Latin, table and picture",
       {{10, 10, 200, 60, 0},
        {10, 100, 200, 200, 3},
        {10, 70, 200, 90, 2},
        {205, 100, 395, 200, 3},
        {250, 10, 390, 60, 4}},
       2,
       {2, 2, 2, 1, 1},
       {{{{kZhong}, {kWen, 30, 11, 0, 20, 9}}, {{'A', 120}}},
        {{{kZhong}, {kWen}}, {{'9'}}},
        {{{'8'}}, {{'7'}}},
        {{{'6'}}},
        {{{'5'}}}},
       {0, 140, 140, 140, 140},
       {{10, 10, 200, 60},
        {10, 100, 100, 200},
        {101, 100, 200, 200},
        {205, 100, 295, 200},
        {296, 100, 395, 200}},
       "\xD6\xD0\xCE\xC4\r\nA\r\n" + wideTable + "Hi there\r\n" + narrowTable,
       // Each table's characters name their cells' records (3 to 7, then 8 and 9) row by row.
       {0, 1, 2, 3, 4, 6, 5, 7, 10, 11, 12, 13, 14, 15, 16, 8, 9},
       {0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5},
       17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRecognizers script;
    ScriptedFormstrip formstrip;
    // One row of two cells, edges relative to the table (191 x 101 pixels), for every table.
    formstrip.WillReturn(2, {{Cell(0, 0, 1, 1, {0, 0, 90, 100}, 1), Cell(1, 0, 2, 1, {91, 0, 190, 100}, 1)}});
    script.segmentLines = c.segmentLines;
    script.recognitions.push_back(c.recognition);
    script.regionTops = c.regionTops;
    script.latin.push_back({{{"Hi", "there"}}});
    {
      Page page('G', 'G');
      EXPECT_EQ(page.Recognize(c.regions), KVOCR_OK);
      EXPECT_EQ(page.Text(), c.text);
      EXPECT_EQ(EscapedRecords(page.engine), c.escapes);
      EXPECT_EQ(RegionsOfRecords(page.engine), c.recordRegions);
      int characters = 0, doubtful = 0;
      EXPECT_EQ(page.engine.CountChars(characters, doubtful), KVOCR_OK);
      EXPECT_EQ(characters, c.characters);  // frame characters are not counted
      EXPECT_EQ(doubtful, 1);               // 'A' at distance 120
      // Latin blocks go to alpha20 as top, bottom, left, right; the others to the segmenter, Latin
      // excluded, a table as its cells.
      ASSERT_EQ(script.alphaCalls.size(), 1u);
      EXPECT_EQ(script.alphaCalls[0].blocks[0].top, 70);
      EXPECT_EQ(script.alphaCalls[0].blocks[0].bottom, 90);
      EXPECT_EQ(script.alphaCalls[0].blocks[0].left, 10);
      EXPECT_EQ(script.alphaCalls[0].blocks[0].right, 200);
      ASSERT_EQ(script.segmentCalls.size(), 1u);
      std::vector<CRect> blocks;
      for (const kvx::_recblock& b : script.segmentCalls[0].blocks) {
        EXPECT_EQ(b.vertical, 0);
        blocks.push_back({b.left, b.top, b.right, b.bottom});
      }
      EXPECT_EQ(blocks, c.blocks);
      ASSERT_EQ(formstrip.analyzeCalls.size(), c.tables);
      for (const AnalyzeCall& call : formstrip.analyzeCalls) {
        EXPECT_EQ(call.width, 191);
        EXPECT_EQ(call.height, 101);
      }
      EXPECT_EQ(script.liveLists, 0);
      EXPECT_TRUE(std::filesystem::exists(page.folder.File("page.PST")));
      // Every recognition run registers the window classes.
      EXPECT_NE(FindWindowClass("OCRPopupWindow"), nullptr);
      EXPECT_NE(FindWindowClass("OCRChildWindow"), nullptr);
    }
    // The tables kept their grids until the page went.
    EXPECT_EQ(formstrip.liveGrids, 0);
  }
}

// A 400 x 300 page with lines of square "characters" 10 pixels high (outlines 10 x 10, 3 apart) drawn at
// the tops given, from x = 10 to 88; `heights` sets a line's own character size (else 10).
struct InkedPage : Page {
  InkedPage(char language, const std::vector<int32_t>& tops, const std::vector<int32_t>& heights = {})
      : Page(language, language) {
    std::vector<std::vector<uint8_t>> rows(300, std::vector<uint8_t>(52, 0));
    auto ink = [&](int32_t x, int32_t y) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
    };
    for (size_t k = 0; k < tops.size(); ++k) {
      const int32_t size = k < heights.size() ? heights[k] : 10;
      for (int32_t left = 10; left + size <= 90; left += size + 3) {
        for (int32_t i = 0; i < size; ++i) {
          ink(left + i, tops[k]);
          ink(left + i, tops[k] + size - 1);
          ink(left, tops[k] + i);
          ink(left + size - 1, tops[k] + i);
        }
      }
    }
    EXPECT_EQ(engine.OpenImage(MakeDib(400, 300, 1, {0xFFFFFF, 0}, rows)), 1);
    engine.ImagePath = folder.File("page.bmp");
  }
};

// A 400 x 300 page inked in the given rectangles (edges inclusive).
struct PageOfBars : Page {
  PageOfBars(char language, const std::vector<CRect>& bars) : Page(language, language) {
    std::vector<std::vector<uint8_t>> rows(300, std::vector<uint8_t>(52, 0));
    for (const CRect& bar : bars) {
      for (int32_t y = bar.top; y <= bar.bottom; ++y)
        for (int32_t x = bar.left; x <= bar.right; ++x)
          rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
    EXPECT_EQ(engine.OpenImage(MakeDib(400, 300, 1, {0xFFFFFF, 0}, rows)), 1);
    engine.ImagePath = folder.File("page.bmp");
  }
};

// A block's edge that runs through a line, between the upper and lower parts of its characters (the ㅡ
// and the ㅌ of 끝), left the lower parts to be read as a line and the upper parts unread: the line is read
// again whole, in the place of the part that was read, and neither part is read alone. So it is when the
// part left unread is too thin for a line alone (the left half of 明 that a block's edge cut off a column
// of one character, whose right half read alone was 用).
TEST(Recognition, ALineABlocksEdgeCutThroughIsReadWhole) {
  const struct {
    const char* what;
    int32_t upperTop, lowerBottom;  // the upper parts end at 63, the lower parts begin at 66
  } cases[] = {
      {"upper parts thick enough for a line", 60, 69},
      {"upper parts too thin for a line", 61, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRecognizers script;
    std::vector<CRect> bars;
    for (int32_t left = 10; left + 10 <= 90; left += 13) {
      bars.push_back({left, 20, left + 9, 29});  // two whole lines of square characters
      bars.push_back({left, 40, left + 9, 49});
      bars.push_back({left, c.upperTop, left + 9, 63});     // the upper parts of the third line's characters
      bars.push_back({left, 66, left + 9, c.lowerBottom});  // and their lower parts, 2 pixels below
    }
    PageOfBars page('G', bars);
    script.regionTops = {20, 66};
    script.lineHeights = {10, c.lowerBottom - 66 + 1};
    script.recognitions.push_back({{{{kZhong}}, {{kZhong}}}, {{{kWen}}}});
    script.recognitions.push_back({{{{kZhong}, {kZhong}}}});
    ASSERT_EQ(page.Recognize({{5, 15, 200, 52, 0}, {5, 65, 200, 75, 0}}), KVOCR_OK);
    ASSERT_EQ(script.segmentCalls.size(), 2u);
    ASSERT_EQ(script.segmentCalls[1].blocks.size(), 1u);
    EXPECT_EQ(script.segmentCalls[1].blocks[0].top, c.upperTop);
    EXPECT_EQ(script.segmentCalls[1].blocks[0].bottom, c.lowerBottom);
    EXPECT_EQ(page.Text(), "\xD6\xD0\r\n\xD6\xD0\r\n\xD6\xD0\xD6\xD0\r\n");
    EscapedRecords(page.engine);
    EXPECT_EQ(script.liveLists, 0);
  }
}

// Every printed line ends up in a read line: ink the layout left out of every region (a heading above
// the text, lines below it) is read as a line of its own in its place in the reading order, a new text
// column of the layout; a line the segmenter left out of its region joins that region's lines in order.
// Ink read as characters rated wrong makes up no line.
TEST(Recognition, InkNoReadLineCoversIsReadInItsPlace) {
  {
    SCOPED_TRACE("a heading above the region and a line below it");
    ScriptedRecognizers script;
    InkedPage page('G', {20, 120, 220}, {15, 10, 10});
    script.regionTops = {120};
    script.recognitions.push_back({{{{kZhong}, {kWen}}}});
    script.recognitions.push_back({{{{kWen}}}, {{{kZhong}}}});
    ASSERT_EQ(page.Recognize({{10, 100, 200, 160, 0}}), KVOCR_OK);
    ASSERT_EQ(script.segmentCalls.size(), 2u);
    ASSERT_EQ(script.segmentCalls[1].blocks.size(), 2u);
    EXPECT_EQ(script.segmentCalls[1].blocks[0].top, 20);
    EXPECT_EQ(script.segmentCalls[1].blocks[0].bottom, 34);
    EXPECT_EQ(script.segmentCalls[1].blocks[1].top, 220);
    EXPECT_EQ(page.Text(), "\xCE\xC4\r\n\xD6\xD0\xCE\xC4\r\n\xD6\xD0\r\n");
    ASSERT_EQ(page.engine.layout()->Count(), 3);
    EXPECT_EQ(page.engine.layout()->GetAt(0)->top, 20);
    EXPECT_EQ(page.engine.layout()->GetAt(0)->GetKind(), kKindHorizontal);
    EXPECT_EQ(page.engine.layout()->GetAt(2)->top, 220);
    EXPECT_EQ(RegionsOfRecords(page.engine), (std::vector<int16_t>{0, 1, 1, 2}));
    EscapedRecords(page.engine);
    EXPECT_EQ(script.liveLists, 0);
  }
  {
    SCOPED_TRACE("a line the segmenter left out of its region");
    ScriptedRecognizers script;
    InkedPage page('G', {120, 150});
    script.regionTops = {120};
    // The region's lines as the segmenter found them: the first only.
    script.recognitions.push_back({{{{kZhong}}}});
    script.regionTops = {120};
    script.recognitions.push_back({{{{kWen}}}});
    ASSERT_EQ(page.Recognize({{10, 100, 200, 200, 0}}), KVOCR_OK);
    EXPECT_EQ(page.Text(), "\xD6\xD0\r\n\xCE\xC4\r\n");
    EXPECT_EQ(page.engine.layout()->Count(), 1);
    EXPECT_EQ(RegionsOfRecords(page.engine), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(script.liveLists, 0);
  }
  {
    SCOPED_TRACE("ink read as characters rated wrong");
    ScriptedRecognizers script;
    InkedPage page('G', {120, 220});
    script.regionTops = {120};
    script.recognitions.push_back({{{{kZhong}}}});
    script.recognitions.push_back({{{{kWen, 999}, {kWen, 999}}}});
    ASSERT_EQ(page.Recognize({{10, 100, 200, 160, 0}}), KVOCR_OK);
    EXPECT_EQ(page.Text(), "\xD6\xD0\r\n");
    EXPECT_EQ(page.engine.layout()->Count(), 1);
    EXPECT_EQ(script.liveLists, 0);
  }
}

TEST(Recognition, RecognisersReceiveTheirLanguagesArguments) {
  struct Case {
    char language, output;
    std::string folder;
    int outputCode, traditional;
    bool cancel;
  };
  const Case cases[] = {
      {'G', 'E', "/sdk/folder", 'G', 0, true}, {'B', 'E', "/sdk/folder", 'B', 1, true},
      {'G', 'K', "/sdk/folder", 'K', 0, true}, {'J', 'E', "/sdk/folder/", 0, 0, false},
      {'K', 'H', "/sdk/folder/", 0, 0, false},
  };
  for (const Case& c : cases) {
    ScriptedRecognizers script;
    script.recognitions.push_back({{{{kZhong}}}});
    Page page(c.language, c.output);
    EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 0}}), KVOCR_OK) << c.language;
    ASSERT_EQ(script.recogCalls.size(), 1u);
    const RecogCall& call = script.recogCalls[0];
    EXPECT_EQ(call.folder, c.folder) << c.language;
    EXPECT_EQ(call.outputCode, c.outputCode) << c.language;
    EXPECT_EQ(call.traditional, c.traditional) << c.language;
    EXPECT_EQ(call.cancelCallback, c.cancel) << c.language;
    EXPECT_TRUE(call.textCallback && call.bitsGiven);
    EXPECT_EQ(script.segmentCalls.at(0).folder, "/sdk/folder/") << c.language;
  }
}

TEST(Recognition, NothingToRecogniseAnswersSix) {
  ScriptedRecognizers script;
  Page page('G', 'G');
  EXPECT_EQ(page.Recognize({}), KVOCR_ERR_NOTEXT);
  // A picture alone: an empty block list, no segmentation, no Latin text.
  EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 4}}), KVOCR_ERR_NOTEXT);
  EXPECT_FALSE(std::filesystem::exists(page.folder.File("page.PST")));
  // A Latin region alpha20 does not read becomes text for the CJK recogniser.
  script.recognitions.push_back({{{{kWen}}}});
  EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 2}}), KVOCR_OK);
  EXPECT_EQ(page.engine.layout()->GetAt(0)->GetKind(), kKindHorizontal);
  EXPECT_EQ(page.Text(), "\xCE\xC4\r\n");
}

TEST(Recognition, LatinTextAloneStartsFromNoRecords) {
  ScriptedRecognizers script;
  Page page('G', 'G');
  script.recognitions.push_back({{{{kZhong, kWen}}}});
  ASSERT_EQ(page.Recognize({{10, 10, 200, 60, 0}}), KVOCR_OK);
  // The CJK recogniser finds nothing now; only the Latin region's text is left.
  script.latin.push_back({{{"ok"}}});
  EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 0}, {10, 70, 200, 90, 2}}), KVOCR_OK);
  EXPECT_EQ(page.Text(), "ok\r\n");
  EXPECT_EQ(RegionsOfRecords(page.engine), (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(page.engine.textLength(), 2 * kEscapeLength + 2);
  EXPECT_EQ(script.liveLists, 0);
}

// A table's rules are no text: the frame of an empty ruled table (one row of two cells, as tall as two
// lines of print), which stays on the page alpha20 reads, is read as no line of its own ("| |").
TEST(Recognition, AnEmptyTablesFrameMakesUpNoLine) {
  ScriptedRecognizers script;
  ScriptedFormstrip formstrip;
  // Cells relative to the table (201 x 26 pixels), inside rules a pixel thick, without text.
  formstrip.WillReturn(2, {{Cell(0, 0, 1, 1, {1, 1, 99, 24}, 0), Cell(1, 0, 2, 1, {101, 1, 199, 24}, 0)}});
  script.latin.push_back({{{"one"}}});
  script.latin.push_back({{{"|", "|"}}});
  PageOfBars page('E', {{100, 150, 300, 150},
                        {100, 175, 300, 175},
                        {100, 150, 100, 175},
                        {200, 150, 200, 175},
                        {300, 150, 300, 175}});
  ASSERT_EQ(page.Recognize({{10, 10, 200, 60, 0}, {100, 150, 300, 175, 3}}), KVOCR_OK);
  EXPECT_EQ(page.Text().substr(0, 5), "one\r\n");
  EXPECT_EQ(page.Text().find('|'), std::string::npos) << page.Text();
  EXPECT_EQ(script.alphaCalls.size(), 1u);
  EXPECT_EQ(script.liveLists, 0);
}

TEST(Recognition, LatinPageGoesToAlpha20Whole) {
  ScriptedRecognizers script;
  script.latin.push_back({{{"one"}, {"two", "words"}}, {{"x"}}});
  Page page('E', 'E');
  EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 0}, {10, 70, 200, 90, 1}}), KVOCR_OK);
  EXPECT_EQ(page.Text(), "one\r\ntwo words\r\nx\r\n");
  EXPECT_TRUE(script.segmentCalls.empty());
  // A page alpha20 reads nothing on is saved empty and answers 6.
  EXPECT_EQ(page.Recognize({{10, 10, 200, 60, 0}}), KVOCR_ERR_NOTEXT);
  EXPECT_TRUE(std::filesystem::exists(page.folder.File("page.PST")));
  EXPECT_EQ(script.liveLists, 0);
}

// Windows-1252 letters alpha20 reads (é, curly quotes) come through a Latin result and its text export;
// in a CJK character set they would be taken for lead bytes, and become '~'.
TEST(Recognition, LatinLettersOfTheLatinCharacterSetComeThrough) {
  struct Case {
    char language, output;
    int regionKind;
    std::string text, file;
  };
  const Case cases[] = {
      {'E', 'E', 0,
       "situ\xE9s \x93r\xE9"
       "f\x94\r\n",
       "situés “réf”"},
      {'G', 'G', 2, "situ~s ~r~f~\r\n", "situ~s ~r~f~"},
  };
  for (const Case& c : cases) {
    ScriptedRecognizers script;
    script.latin.push_back({{{"situ\xE9s",
                              "\x93r\xE9"
                              "f\x94"}}});
    Page page(c.language, c.output, 'U');
    ASSERT_EQ(page.Recognize({{10, 10, 200, 60, c.regionKind}}), KVOCR_OK);
    EXPECT_EQ(page.Text(), c.text);
    const std::string path = page.folder.File("out.txt");
    ASSERT_EQ(page.engine.ExportToFile(path.c_str()), 1);
    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "\xEF\xBB\xBF" + c.file + "\r\n") << c.output;
  }
}

TEST(Recognition, GetTextWritesWholeCharactersOnly) {
  COCREditor source;
  COCREngine engine("", 'G', 'G', 'S');
  const std::vector<uint8_t> text = {'A', 'B', '\r', '\n', 0x80, 0xD6, 0xD0, 0, 0, 0x80};
  std::vector<uint8_t> records(2 * kCharRecordSize, 0);
  engine.SetContent(text, records);
  struct Case {
    int length;
    int written;
    std::string expected;
  };
  for (const Case& c :
       std::vector<Case>{{5, 4, "AB\r\n"}, {7, 6, "AB\r\n\xD6\xD0"}, {1, 0, ""}, {3, 2, "AB"}}) {
    std::string buffer(16, '#');
    int length = c.length;
    engine.GetText(length, buffer.data());
    EXPECT_EQ(length, c.written) << c.length;
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(length)), c.expected) << c.length;
    EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0') << c.length;
    EXPECT_EQ(buffer[static_cast<size_t>(c.length)], '#') << c.length;
  }
  // Nothing is written for an empty or negative length or a missing buffer.
  for (int start : {0, -3}) {
    std::string buffer(4, '#');
    int length = start;
    engine.GetText(length, buffer.data() + 2);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer, "####");
  }
  int length = 10;
  engine.GetText(length, nullptr);
  EXPECT_EQ(length, 0);
}

TEST(Orientation, SamplesFollowTheTallestRegionsRules) {
  struct Case {
    std::vector<KVOCR_REGION> regions;
    std::vector<int32_t> expectedTops;
    int32_t kind;
  };
  const Case cases[] = {
      {{{0, 0, 300, 100, 0}, {0, 200, 300, 400, 0}, {0, 500, 300, 620, 0}}, {200}, 0},
      {{{0, 0, 300, 100, 0}, {0, 200, 300, 290, 0}, {0, 500, 300, 580, 0}}, {0, 200}, 0},
      {{{0, 0, 300, 40, 0}, {0, 100, 100, 900, 1}, {200, 100, 260, 900, 1}}, {100, 100}, 1},
      {{{0, 0, 300, 40, 0}}, {0}, 0},
      {{{0, 0, 300, 100, 0}, {0, 200, 300, 400, 0}, {0, 500, 100, 900, 1}, {200, 500, 300, 900, 1}}, {}, 0},
  };
  for (const Case& c : cases) {
    COCREngine engine("", 'G', 'G', 'S');
    ASSERT_EQ(engine.OpenImage(MakeDib(1000, 1000, 1, {0xFFFFFF, 0}, {})), 1);
    engine.SetRegions(static_cast<int>(c.regions.size()), c.regions.data());
    const std::vector<KVOCR_REGION> samples = PickSamples(*engine.layout(), PageBits{});
    std::vector<int32_t> tops;
    for (const KVOCR_REGION& s : samples) {
      tops.push_back(s.top);
      EXPECT_EQ(s.kind, c.kind);
    }
    EXPECT_EQ(tops, c.expectedTops);
  }
}

TEST(Orientation, TheLargestRatioWinsTheFirstOfEqualOnes) {
  const double cases[][4] = {{60, 84.9, 70, 10}, {50, 40, 50, 50}, {0, 0, 0, 0}, {10, 20, 30, 40}};
  const int expected[] = {1, 0, 0, 3};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(PickOrientation(cases[i]), expected[i]) << i;
}

// The sample rectangles follow the pixels through the very turns the trials make of the page.
TEST(Orientation, TurnedSamplesCoverTheTurnedPixels) {
  const int width = 40, height = 24, x = 5, y = 3;
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(8, 0));
  rows[y][x / 8] = static_cast<uint8_t>(0x80 >> (x % 8));
  win::HGLOBAL block = MakeDib(width, height, 1, {0xFFFFFF, 0}, rows);
  DibImage* page = DibAttachHandle(block);
  ASSERT_NE(page, nullptr);
  DibImage* half = DibFlip(page, 2);
  DibImage* clockwise = DibRotate90(half, 1);
  DibImage* counter = DibFlip(clockwise, 2);
  auto black = [](DibImage* image) {
    for (uint32_t row = 0; row < DibHeight(image); ++row) {
      const uint8_t* bits = DibRowTop(image, row);
      for (uint32_t col = 0; col < DibWidth(image); ++col) {
        // Palette entry 1 is black.
        if (bits[col / 8] & (0x80 >> (col % 8))) return std::pair<int, int>(col, row);
      }
    }
    return std::pair<int, int>(-1, -1);
  };
  const std::pair<DibImage*, int> trials[] = {{half, 2}, {clockwise, 1}, {counter, 3}};
  for (const auto& [image, turn] : trials) {
    const KVOCR_REGION r = TurnRegion({x, y, x, y, 0}, turn, width, height);
    EXPECT_EQ(black(image), (std::pair<int, int>(r.left, r.top))) << turn;
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(r.kind, turn == 2 ? 0 : 1);
  }
  for (DibImage* image : {page, half, clockwise, counter}) DibFree(image);
}

// Loads the scripted docsplit, sends in-memory result files to `folder` and saves a blank page of
// `width` x `height` there for an orientation run; the page's path, empty when it cannot be saved.
std::string BlankOrientationPage(const testkit::TempFolder& folder, int width, int height) {
  ScriptRowsplit();
  const bool started = KVOCRInit(kDocsplitFolder.c_str(), 1, 0, 0) == KVOCR_OK;
  KVOCRTerm();
  setenv("VTL_PERSONAL", folder.path().c_str(), 1);
  const std::string path = folder.File("page.bmp");
  return started && testkit::TextPage({}, width, height).Save(path, imaging::ImageFormat::Bmp) ? path : "";
}

// A whole orientation run over the scripted docsplit and recogniser: each trial recognises the one
// sample, turned with the page, and the scripted share of sure characters decides.
TEST(Orientation, TrialsRunInTheirOrderUntilOneIsSure) {
  testkit::TempFolder folder{"kvsdk-engine"};
  const int width = 600, height = 400;
  const std::string path = BlankOrientationPage(folder, width, height);
  ASSERT_FALSE(path.empty());
  // A trial with `sure` of `count` characters rated sure.
  auto trial = [](int count, int sure) {
    ScriptLine line;
    for (int i = 0; i < count; ++i) line.push_back({kZhong, static_cast<uint16_t>(i < sure ? 10 : 120)});
    return std::vector<ScriptRegion>{{line}};
  };
  struct Case {
    std::vector<std::pair<int, int>> trials;  // count, sure
    int expected;
  };
  const Case cases[] = {
      {{{10, 6}, {10, 7}, {20, 16}, {10, 1}}, 1},  // 60, 70, 80, 10: the largest
      {{{20, 17}}, 0},                             // 85 at once
      {{{10, 5}, {10, 9}}, 2},                     // the half turn reaches 90
      {{{10, 5}, {10, 5}, {10, 4}, {10, 5}}, 0},   // ties: the first
      {{{10, 0}, {10, 0}, {10, 0}, {10, 0}}, 0},   // nothing sure
  };
  const KVOCR_REGION sample{50, 60, 250, 120, 0};
  for (const Case& c : cases) {
    SetOutsideLibraryFolder(VTL_BIN_DIR);
    ScriptedRecognizers script;
    for (const auto& [count, sure] : c.trials) script.recognitions.push_back(trial(count, sure));
    Script() = {};
    Script().regions = {{sample.left, sample.top, sample.right, sample.bottom, kDocSplitText, nullptr}};
    COCREngine engine(kDocsplitFolder.c_str(), 'G', 'G', 'S');
    EXPECT_EQ(engine.GetImageOrientation(path.c_str()), c.expected);
    SetOutsideLibraryFolder("");
    EXPECT_FALSE(engine.HasPage());
    // Trials run in the order 0, 2, 1, 3, each with the sample turned as the page.
    ASSERT_EQ(script.segmentCalls.size(), c.trials.size());
    const int turns[] = {0, 2, 1, 3};
    for (size_t t = 0; t < c.trials.size(); ++t) {
      const KVOCR_REGION turned = TurnRegion(sample, turns[t], width, height);
      ASSERT_EQ(script.segmentCalls[t].blocks.size(), 1u);
      const kvx::_recblock& block = script.segmentCalls[t].blocks[0];
      EXPECT_EQ((std::vector<int32_t>{block.left, block.top, block.right, block.bottom, block.vertical}),
                (std::vector<int32_t>{turned.left, turned.top, turned.right, turned.bottom, turned.kind}))
          << "trial " << turns[t];
      EXPECT_EQ(script.segmentCalls[t].width, turns[t] % 2 ? height : width);
    }
    EXPECT_EQ(script.liveLists, 0);
  }
  unsetenv("VTL_PERSONAL");
}

// A Latin page takes alpha20's orientation detection when it can tell, and runs the trials when it
// cannot; other languages always run the trials.
TEST(Orientation, LatinPagesAskAlpha20First) {
  testkit::TempFolder folder{"kvsdk-engine"};
  const std::string path = BlankOrientationPage(folder, 600, 400);
  ASSERT_FALSE(path.empty());
  static int detected = 0;
  static int detections = 0;
  struct Case {
    char language;
    int detected, expected, detections;
    bool trials;  // whether the recognisers ran
  };
  const Case cases[] = {
      {'E', 3, 3, 1, false}, {'E', 0, 0, 1, false}, {'E', -1, 0, 1, true}, {'G', 3, 0, 0, true}};
  for (const Case& c : cases) {
    SetOutsideLibraryFolder(VTL_BIN_DIR);
    ScriptedRecognizers script;
    const Alpha20Functions latin = Alpha20();
    SetAlpha20Functions(
        {latin.recognise, latin.freeResult, [](unsigned char* bits, short width, short height) {
           ++detections;
           return bits != nullptr && width == 600 && height == 400 ? detected : -2;
         }});
    detected = c.detected;
    detections = 0;
    Script() = {};
    Script().regions = {{50, 60, 250, 120, kDocSplitText, nullptr}};
    COCREngine engine(kDocsplitFolder.c_str(), c.language, c.language, 'S');
    EXPECT_EQ(engine.GetImageOrientation(path.c_str()), c.expected) << c.language << c.detected;
    SetOutsideLibraryFolder("");
    EXPECT_FALSE(engine.HasPage());
    EXPECT_EQ(detections, c.detections);
    EXPECT_EQ(script.segmentCalls.size() + script.alphaCalls.size() > 0, c.trials)
        << c.language << c.detected;
  }
  unsetenv("VTL_PERSONAL");
}

TEST(Export, TextFilesInEveryEncodingAndCodePage) {
  struct Case {
    char output, encoding;
    std::string bytes;     // the character in the output code's character set
    std::string expected;  // the file
  };
  const Case cases[] = {
      {'G', 'T', "\xD6\xD0", std::string("\xFF\xFE\x2D\x4E", 4)},
      {'B', 'T', "\xA4\xA4", std::string("\xFF\xFE\x2D\x4E", 4)},
      {'J', 'U', "\x92\x86", "\xEF\xBB\xBF\xE4\xB8\xAD"},
      {'H', 'U', "\xC7\xD1", "\xEF\xBB\xBF\xED\x95\x9C"},
      {'E', 'T', "A",
       std::string("\xFF\xFE"
                   "A\0",
                   4)},
      {'H', 'S', "\xC7\xD1", "\xC7\xD1"},
      {'G', 'D', "\xD6\xD0", "\xD6\xD0"},
  };
  testkit::TempFolder folder{"kvsdk-engine"};
  for (const Case& c : cases) {
    COCREngine engine("", 'G', c.output, c.encoding);
    std::vector<uint8_t> text = {kEscapeMark};
    if (c.bytes.size() == 2) {
      text.insert(text.end(), c.bytes.begin(), c.bytes.end());
    } else {
      text.push_back(0);
      text.push_back(static_cast<uint8_t>(c.bytes[0]));
    }
    text.insert(text.end(), {0, 0, kEscapeMark});
    engine.SetContent(text, std::vector<uint8_t>(kCharRecordSize, 0));
    const std::string path = folder.File("out.TxT");
    EXPECT_EQ(engine.ExportToFile(path.c_str()), 1);
    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, c.expected) << c.output << c.encoding;
  }
  COCREngine engine("", 'G', 'G', 'T');
  EXPECT_EQ(engine.ExportToFile(folder.File("missing/out.txt").c_str()), 0);
}

// A table drawn into the result text comes out of the text export as box-drawing characters in every
// output character set, one UTF-16 unit for each frame character (the bridge joins one character of the
// file to each element of the result), the cell's letters as they are. A Latin result ('E') draws in the
// GB or Big5 set, whose codes read as Windows-1252 were two Latin-1 letters each ("\xA9\xB3" as "(c)3").
TEST(Export, TableFramesAreBoxDrawingInEveryCharacterSet) {
  struct Case {
    char output;
    const char* langId;
    std::u16string expected;
  };
  const Case cases[] = {
      {'E', "2052", u"\u250F\u2501\u2501\u2513\r\n\u2503A\u00E9  \u2503\r\n\u2517\u2501\u2501\u251B\r\n"},
      {'E', "1028", u"\u250C\u2500\u2500\u2510\r\n\u2502A\u00E9  \u2502\r\n\u2514\u2500\u2500\u2518\r\n"},
      {'G', "2052", u"\u250F\u2501\u2501\u2513\r\n\u2503A~  \u2503\r\n\u2517\u2501\u2501\u251B\r\n"},
      {'B', "2052", u"\u250C\u2500\u2500\u2510\r\n\u2502A~  \u2502\r\n\u2514\u2500\u2500\u2518\r\n"},
      {'J', "2052", u"\u250F\u2501\u2501\u2513\r\n\u2503A~  \u2503\r\n\u2517\u2501\u2501\u251B\r\n"},
      {'H', "2052", u"\u250F\u2501\u2501\u2513\r\n\u2503A~  \u2503\r\n\u2517\u2501\u2501\u251B\r\n"},
  };
  const char* saved = std::getenv("VTL_LANGID");
  const std::string restore = saved ? saved : "";
  testkit::TempFolder folder{"kvsdk-engine"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.output) + c.langId);
    setenv("VTL_LANGID", c.langId, 1);
    // One cell holding "A" and, in a Latin result, the Windows-1252 letter \xE9 (a CJK one has '~').
    std::vector<uint8_t> drawing;
    ASSERT_TRUE(DrawOneCellTable(c.output == 'E' ? "A\xE9" : "A~", c.output, drawing));
    for (char encoding : {'T', 'U'}) {
      COCREngine engine("", 'G', c.output, encoding);
      engine.SetContent(drawing, std::vector<uint8_t>(2 * kCharRecordSize, 0));
      const std::string path = folder.File("table.txt");
      ASSERT_EQ(engine.ExportToFile(path.c_str()), 1);
      std::ifstream file(path, std::ios::binary);
      const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const std::string expected = encoding == 'T' ? "\xFF\xFE" + win::ToUtf16LeBytes(c.expected)
                                                   : "\xEF\xBB\xBF" + win::Utf16ToUtf8(c.expected);
      EXPECT_EQ(written, expected) << encoding;
    }
  }
  if (saved) {
    setenv("VTL_LANGID", restore.c_str(), 1);
  } else {
    unsetenv("VTL_LANGID");
  }
}

// A Latin result's letters above 0x80 (Windows-1252: ¢ « é » — ’ …) are one character each in a table's
// drawing, as in its records: each takes an escape of its own naming its own record, the text export
// writes one character per element of the result (the bridge joins them one to one), and the table's
// cell reads back whole. Taken as lead bytes, "¢2" was one escape with one record: the text had a
// character more than the result had elements, and every later character named the record before its own.
// A CJK set still takes a lead byte and its trail as one character.
TEST(Export, LatinLettersAboveAsciiAreOneCharacterEachInATable) {
  struct Case {
    char output;
    std::string cell;             // the cell's one line, expanded
    std::vector<uint16_t> codes;  // the code of each escape, in order (lead byte high)
    std::u16string text;          // the cell's text in the text export
  };
  // Octal escapes end after three digits: "\24220" is the byte 0xA2, then "20".
  const Case cases[] = {
      {'E',
       "\24220 \253caf\351\273 \227\222\205",
       {0xA2, '2', '0', 0xAB, 'c', 'a', 'f', 0xE9, 0xBB, 0x97, 0x92, 0x85},
       u"\u00A220 \u00ABcaf\u00E9\u00BB \u2014\u2019\u2026"},
      {'G', "\260\2411 \304\343", {0xB0A1, '1', 0xC4E3}, u"\u554A1 \u4F60"},
      {'J', "\202\2401", {0x82A0, '1'}, u"\u30421"},
      {'H', "\260\2411", {0xB0A1, '1'}, u"\uAC001"},
      {'B', "\244\1001", {0xA440, '1'}, u"\u4E001"},
  };
  testkit::TempFolder folder{"kvsdk-engine"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<uint8_t> drawing;
    ASSERT_TRUE(DrawOneCellTable(c.cell, c.output, drawing));
    std::vector<uint16_t> codes;
    size_t elements = 0;
    for (size_t pos = 0; WholeElementAt(drawing, pos); pos += ElementLength(drawing[pos]), ++elements) {
      if (const std::optional<Escape> escape = EscapeAt(drawing, pos)) {
        EXPECT_EQ(escape->index, codes.size());
        codes.push_back(static_cast<uint16_t>(escape->first << 8 | escape->second));
      }
    }
    EXPECT_EQ(codes, c.codes);
    COCREngine engine("", c.output == 'E' ? 'E' : 'G', c.output, 'T');
    engine.SetContent(drawing, std::vector<uint8_t>((c.codes.size() + 1) * kCharRecordSize, 0));
    const std::string path = folder.File("table.txt");
    ASSERT_EQ(engine.ExportToFile(path.c_str()), 1);
    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(written.size(), 2u);
    const std::u16string wide = win::FromUtf16LeBytes(written.substr(2));
    EXPECT_EQ(wide.size(), elements);
    EXPECT_NE(wide.find(c.text), std::u16string::npos);
    std::string expanded;
    for (size_t pos = 0; WholeElementAt(drawing, pos);) pos += AppendExpanded(drawing, pos, expanded);
    // The cell's line as the table export reads it, padded to the cell's width.
    std::vector<std::string> cells = CleanTableText(expanded, c.output);
    for (std::string& text : cells) text.erase(text.find_last_not_of(" \r\n") + 1);
    EXPECT_NE(std::find(cells.begin(), cells.end(), c.cell), cells.end()) << ::testing::PrintToString(cells);
  }
}

TEST(Export, TypesByExtensionAndLetter) {
  struct Case {
    const char* path;
    char letter;
    int type;
  };
  const Case cases[] = {{"out.PDF", 'H', 30},  {"out.htm", 'B', 4},  {"a/out.rtf", 'J', 22},
                        {"out.xls", 'G', 5},   {"out.pdf", 'E', 0},  {"out.txt", 'B', 99},
                        {"out.html", 'G', -1}, {"out.doc", 'G', -1}, {"a.b/out", 'G', -1},
                        {"out.XLS", 'B', 6}};
  for (const Case& c : cases) EXPECT_EQ(GetExportType(c.path, c.letter), c.type) << c.path << c.letter;
}

TEST(Export, PageDescriptionsReachOutwriter) {
  ScriptedRecognizers script;
  {
    // Without regions a PDF still gets the whole page as a picture; an RTF nothing.
    Page page('G', 'H');
    EXPECT_EQ(page.engine.ExportToFile("out.PDF"), 1);
    EXPECT_EQ(page.engine.ExportToFile("out.rtf"), 0);
    ASSERT_EQ(script.exportCalls.size(), 1u);
    const ExportCall& call = script.exportCalls[0];
    EXPECT_EQ(call.type, 30);
    EXPECT_FLOAT_EQ(call.ratio, 0.8f);
    EXPECT_EQ(call.pdfImageType, 1);
    ASSERT_EQ(call.blocks.size(), 1u);
    EXPECT_EQ(call.blocks[0].pictureKind, OUTWRITER_PICTURE_PAGE_BITS);
    EXPECT_TRUE(call.blocks[0].pictureData);
    EXPECT_EQ(call.width, 400);
  }
  script.exportCalls.clear();
  {
    // A recognised text column, a picture, and a column without characters; encoding 'D' adds the page.
    Page page('G', 'G', 'D');
    script.recognitions.push_back({{{{kZhong, 5, 20, 20, 40, 40}, {kWen, 5, 45, 20, 65, 40}}}});
    ASSERT_EQ(page.Recognize({{10, 10, 200, 60, 0}, {250, 10, 390, 200, 4}, {10, 200, 200, 290, 0}}),
              KVOCR_OK);
    EXPECT_EQ(page.engine.ExportToFile("out.pdf"), 1);
    EXPECT_EQ(page.engine.ExportToFile("out.rtf"), 1);
    EXPECT_EQ(page.engine.ExportToFile("out.doc"), 0);  // nothing written
    ASSERT_EQ(script.exportCalls.size(), 2u);
    const std::vector<CapturedBlock>& pdf = script.exportCalls[0].blocks;
    ASSERT_EQ(pdf.size(), 4u);
    EXPECT_EQ(pdf[0].type, OUTWRITER_BLOCK_TEXT);
    EXPECT_EQ(pdf[0].text, "\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(pdf[0].direction, 8);
    EXPECT_EQ(pdf[0].width, 191);
    // Each character's box from its record, for the PDF writer to set it there.
    ASSERT_EQ(pdf[0].boxes.size(), 2u);
    EXPECT_EQ(std::tie(pdf[0].boxes[0].left, pdf[0].boxes[0].top, pdf[0].boxes[0].right,
                       pdf[0].boxes[0].bottom, pdf[0].boxes[0].vertical),
              std::make_tuple(20, 20, 40, 40, 0));
    EXPECT_EQ(std::tie(pdf[0].boxes[1].left, pdf[0].boxes[1].right), std::make_tuple(45, 65));
    EXPECT_EQ(pdf[1].type, OUTWRITER_BLOCK_PICTURE);
    EXPECT_EQ(pdf[1].pictureKind, OUTWRITER_PICTURE_BITS);
    EXPECT_EQ(pdf[1].width, 141);
    EXPECT_EQ(pdf[2].type, 0);  // the empty column uses no slot
    EXPECT_EQ(pdf[3].pictureKind, OUTWRITER_PICTURE_PAGE_BITS);
    const std::vector<CapturedBlock>& rtf = script.exportCalls[1].blocks;
    ASSERT_EQ(rtf.size(), 3u);
    EXPECT_EQ(rtf[2].type, 0);
    EXPECT_EQ(script.exportCalls[1].type, 2);
  }
}

// Success means a file was written: every road on which none is fails, without a call that cannot write.
TEST(Export, FailsWheneverNoFileIsWritten) {
  struct Case {
    const char* name;
    const char* path;
    bool outwriterPresent;
    int outwriterAnswer;
    int expected;
    size_t calls;
  };
  testkit::TempFolder folder{"kvsdk-engine"};
  const std::string longPath = "/" + std::string(300, 'a') + ".pdf";
  const std::string missingText = folder.File("missing/out.txt");
  const Case cases[] = {
      {"written", "out.pdf", true, 1, 1, 1},
      {"outwriter could not write (e.g. a missing folder)", "missing/out.pdf", true, 0, 0, 1},
      {"no outwriter", "out.rtf", false, 1, 0, 0},
      {"unknown extension", "out.doc", true, 1, 0, 0},
      {"no extension", "out", true, 1, 0, 0},
      {"path too long", longPath.c_str(), true, 1, 0, 0},
      {"text file in a missing folder", missingText.c_str(), true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizers script;
    script.exportAnswer = c.outwriterAnswer;
    if (!c.outwriterPresent) SetOutwriterFunctions({});
    Page page('G', 'G');
    script.recognitions.push_back({{{{kZhong, 5, 20, 20, 40, 40}}}});
    ASSERT_EQ(page.Recognize({{10, 10, 200, 60, 0}}), KVOCR_OK);
    EXPECT_EQ(page.engine.ExportToFile(c.path), c.expected) << c.name;
    EXPECT_EQ(script.exportCalls.size(), c.calls) << c.name;
  }
  // Without an open page there is nothing to describe.
  ScriptedRecognizers script;
  COCREngine engine("", 'G', 'G', 'S');
  EXPECT_EQ(engine.ExportToFile("out.pdf"), 0);
  EXPECT_TRUE(script.exportCalls.empty());
}

TEST(Export, InkColourOfColourPages) {
  struct Case {
    uint8_t red, green, blue;
    int32_t colour;
  };
  for (const Case& c : {Case{90, 95, 100, 0}, Case{200, 40, 30, 200}, Case{30, 40, 220, 220 << 16}}) {
    // A 24-bit page: white with a block of ink of the colour.
    const int width = 40, height = 20;
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width * 3, 255));
    for (int y = 5; y < 15; ++y) {
      for (int x = 10; x < 30; ++x) {
        rows[y][x * 3] = c.blue, rows[y][x * 3 + 1] = c.green, rows[y][x * 3 + 2] = c.red;
      }
    }
    COCREngine engine("", 'G', 'G', 'S');
    ASSERT_EQ(engine.OpenImage(MakeDib(width, height, 24, {}, rows)), 1);
    engine.page()->Binarize();
    int32_t colour = -1;
    EXPECT_EQ(engine.TextColour(CRect{0, 0, width - 1, height - 1}, colour), 1);
    EXPECT_EQ(colour, c.colour) << int(c.red);
    // A rectangle without ink has no colour to average.
    EXPECT_EQ(engine.TextColour(CRect{0, 0, 5, 3}, colour), 1);
    EXPECT_EQ(colour, 0);
  }
}

}  // namespace
}  // namespace kvsdk::testing
