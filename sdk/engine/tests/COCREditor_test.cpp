// The result editor: building the escaped text and character records, and the queries over them.
#include "COCREditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRect.h"
#include "ResultBuilders.h"
#include "kvsdk.h"

namespace kvsdk {
namespace {

using testing::LatinList;
using testing::RegionList;

// Each int is cut to its low byte, so expected tables can mix character literals and hex values.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

std::vector<uint8_t> TextOf(const COCREditor& editor) {
  return std::vector<uint8_t>(editor.text().begin(), editor.text().end());
}

// Dereferences ReadCharRecord's optional without a check, so callers pass only indices within the
// records.
CharRecord RecordAt(const COCREditor& editor, size_t index) {
  return *ReadCharRecord(editor.records(), index);
}

TEST(BuildFromRegionInfo, SingleByteCodeIsEscapedAndStoredTimes256) {
  RegionList list;
  auto* line = list.AddLine(list.AddRegion({0, 0, 99, 49}), {10, 20, 60, 39});
  list.AddChar(line, 0x41, {12, 22, 25, 37}, 40);
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  // The one character becomes an escape framed by 0x80 bytes with its index 0 inside, and CR LF
  // closes the line.
  EXPECT_EQ(TextOf(editor), Bytes({0x80, 0x00, 0x41, 0x00, 0x00, 0x80, 0x0D, 0x0A}));
  EXPECT_EQ(editor.records().size(), 2 * kCharRecordSize);  // one record and the spare one
  const CharRecord r = RecordAt(editor, 0);
  EXPECT_EQ(+r.codes[0], 0x4100);
  EXPECT_EQ(+r.codes[1], 0);
  EXPECT_EQ(+r.linePosition, 10);
  EXPECT_EQ(+r.lineTop, 20);
  EXPECT_EQ(+r.lineExtent, 20);
  // This builder leaves the line width 0; BuildFromRegionInfoEng fills it in, as the Latin
  // geometry test below expects 200.
  EXPECT_EQ(+r.lineWidth, 0);
  EXPECT_EQ(+r.region, 0);
  EXPECT_EQ(+r.lineChars, 1);
  EXPECT_EQ(+r.typeAndVertical, 'F');
  EXPECT_EQ(+r.box14, 22);  // top
  EXPECT_EQ(+r.box16, 12);  // left
  EXPECT_EQ(+r.box18, 16);  // height
  EXPECT_EQ(+r.box20, 14);  // width
  EXPECT_EQ(+r.confidence, 'A');
  EXPECT_TRUE(editor.hasResult());
  EXPECT_TRUE(editor.modified());
  EXPECT_EQ(editor.lineCount(), 1);
}

TEST(BuildFromRegionInfo, DoubleByteCodeTravelsLeadByteLowAndIsWrittenInTextOrder) {
  RegionList list;
  auto* line = list.AddLine(list.AddRegion({0, 0, 99, 49}), {0, 0, 50, 20});
  auto* c = list.AddChar(line, 0xA1B0, {0, 0, 20, 20}, 10, 2);
  list.SetCandidates(c, {0xA1B0, 0x41, 0xC4BF});
  list.AddChar(line, 0xFF, {21, 0, 40, 20});  // a code below 256 stays single-byte
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  // Index bytes run low byte first, so the second character's escape carries 1, 0 before its
  // closing 0x80.
  EXPECT_EQ(TextOf(editor),
            Bytes({' ', ' ', 0x80, 0xB0, 0xA1, 0, 0, 0x80, 0x80, 0x00, 0xFF, 1, 0, 0x80, 0x0D, 0x0A}));
  const CharRecord r = RecordAt(editor, 0);
  EXPECT_EQ(+r.codes[0], 0xA1B0);
  // Candidate 0x41 is below 256, so like a single-byte code it is stored shifted up eight bits.
  // The list ends with 0 after the three candidates.
  EXPECT_EQ(+r.codes[1], 0x4100);
  EXPECT_EQ(+r.codes[2], 0xC4BF);
  EXPECT_EQ(+r.codes[3], 0);
  EXPECT_EQ(+RecordAt(editor, 1).indexInLine, 1);
  EXPECT_EQ(+RecordAt(editor, 1).lineChars, 2);
}

TEST(BuildFromRegionInfo, EmptyPageIsOneLineEndAndOneRecord) {
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(nullptr));
  EXPECT_EQ(TextOf(editor), Bytes({0x0D, 0x0A}));
  EXPECT_EQ(editor.textLength(), 2u);
  EXPECT_EQ(editor.records().size(), kCharRecordSize);
  EXPECT_TRUE(editor.hasResult());
  EXPECT_GE(editor.textCapacity(), 128000u);
}

TEST(BuildFromRegionInfo, RatesTheBestDistance) {
  const struct {
    uint16_t distance;
    char cjk;
    char latin;
  } cases[] = {{0, 'A', 'A'},   {80, 'A', 'A'},  {81, 'D', 'A'},  {100, 'D', 'A'}, {101, 'D', 'D'},
               {126, 'D', 'D'}, {127, 'D', 'E'}, {150, 'D', 'E'}, {151, 'E', 'E'}};
  // The table reads as thresholds. For CJK: A up to 80, D from 81 to 150, E from 151. For Latin: A
  // up to 100, D from 101 to 126, E from 127. Each boundary is tested from both sides.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    RegionList cjk;
    cjk.AddChar(cjk.AddLine(cjk.AddRegion({0, 0, 9, 9}), {0, 0, 9, 9}), 'x', {0, 0, 9, 9}, c.distance);
    COCREditor editor;
    ASSERT_TRUE(editor.BuildFromRegionInfo(cjk.first()));
    EXPECT_EQ(+RecordAt(editor, 0).confidence, c.cjk);

    LatinList latin;
    latin.AddChar(latin.AddWord(latin.AddLine(latin.AddRegion(), {0, 0, 9, 9})), 'x', {0, 0, 9, 9},
                  c.distance);
    ASSERT_TRUE(editor.BuildFromRegionInfoEng(latin.first()));
    EXPECT_EQ(+RecordAt(editor, 0).confidence, c.latin);
  }
}

TEST(BuildFromRegionInfo, VerticalRegionStoresBoxesAcrossTheColumn) {
  RegionList list;
  // The 1 passed with the region marks it vertical. Records then hold the line's right edge and
  // the box's right and top, and BoxOf turns them back into the rectangle. Extents: 200 - 170 + 1
  // = 31, 200 - 171 + 1 = 30, 89 - 50 + 1 = 40.
  auto* line = list.AddLine(list.AddRegion({0, 0, 300, 300}, 1), {170, 10, 200, 290});
  list.AddChar(line, 0x3042, {171, 50, 200, 89}, 0, 0, 'K');
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  const CharRecord r = RecordAt(editor, 0);
  EXPECT_EQ(+r.linePosition, 200);  // the line's right
  EXPECT_EQ(+r.lineExtent, 31);
  // The high bit marks a vertical character; the low bits keep its type 'K'.
  EXPECT_EQ(+r.typeAndVertical, 0x80 | 'K');
  EXPECT_EQ(+r.box14, 200);  // right
  EXPECT_EQ(+r.box16, 50);   // top
  EXPECT_EQ(+r.box18, 30);   // width
  EXPECT_EQ(+r.box20, 40);   // height
  const CharBox box = BoxOf(r);
  EXPECT_EQ(box.left, 171);
  EXPECT_EQ(box.right, 200);
  EXPECT_EQ(box.top, 50);
  EXPECT_EQ(box.bottom, 89);
}

TEST(BuildFromRegionInfo, EveryRegionWithALineHasItsOwnNumber) {
  // Region 1 starts with an empty line, region 0 of the second case too: numbering by the first
  // character of a region's first line would give them the number of the region before (or -1).
  const struct {
    const char* what;
    int emptyFirstLineOf;
    std::vector<int> numbers;
  } cases[] = {{"second region's first line empty", 1, {0, 1, 2}},
               {"first region's first line empty", 0, {0, 1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegionList list;
    for (int r = 0; r < 3; ++r) {
      auto* region = list.AddRegion({0, r * 100, 99, r * 100 + 99});
      // Only the chosen region gets an extra empty line before its character line.
      if (r == c.emptyFirstLineOf) list.AddLine(region, {0, r * 100, 99, r * 100 + 9});
      list.AddChar(list.AddLine(region, {0, r * 100 + 20, 99, r * 100 + 39}), 'a' + r,
                   {0, r * 100 + 20, 9, r * 100 + 39});
    }
    COCREditor editor;
    ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+RecordAt(editor, i).region, c.numbers[i]) << i;
    // Looking up the region's own rectangle must answer with that region's number, not with a
    // neighbour's.
    EXPECT_EQ(editor.FindRegionInRect(0, c.emptyFirstLineOf * 100, 99, c.emptyFirstLineOf * 100 + 99),
              c.emptyFirstLineOf);
  }
}

TEST(BuildFromRegionInfo, CharactersBeyondTheSixteenBitIndicesAreCapped) {
  RegionList list;
  auto* line = list.AddLine(list.AddRegion({0, 0, 9, 9}), {0, 0, 9, 9});
  // One line of 65537 characters, two more than fit once the spare record is counted: 65536
  // records hold 65535 characters.
  for (int i = 0; i < 65537; ++i) list.AddChar(line, 'a', {0, 0, 9, 9});
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  EXPECT_EQ(editor.records().size(), kCharRecordSize * 65536);
  // 65535 escapes plus the closing CR LF; the last two characters leave no trace in the text or
  // the records.
  EXPECT_EQ(editor.textLength(), 65535 * kEscapeLength + 2);
  const TextBytes text = editor.text();
  // The last escape starts 65534 escapes in and carries index 65534, the highest index written.
  const std::optional<Escape> last = EscapeAt(text, 65534 * kEscapeLength);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->index, 65534);
  int characters = 0, doubtful = 0;
  EXPECT_EQ(editor.CountChars(characters, doubtful), KVOCR_OK);
  EXPECT_EQ(characters, 65535);
}

TEST(BuildFromRegionInfoEng, WordsSpacesAndLineGeometry) {
  LatinList list;
  auto* line = list.AddLine(list.AddRegion(), {10, 100, 209, 129});
  auto* first = list.AddWord(line);
  list.AddChar(first, 'H', {10, 100, 19, 129});
  list.AddChar(first, 'i', {20, 100, 24, 129});
  list.AddChar(list.AddWord(line, 2), 'x', {40, 105, 49, 129}, 0, 'S');
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfoEng(list.first()));
  EXPECT_EQ(TextOf(editor), Bytes({0x80, 0,   'H', 0,    0, 0x80, 0x80, 0, 'i',  1,    0,
                                   0x80, ' ', ' ', 0x80, 0, 'x',  2,    0, 0x80, 0x0D, 0x0A}));
  const CharRecord r = RecordAt(editor, 2);
  EXPECT_EQ(+r.linePosition, 10);
  EXPECT_EQ(+r.lineTop, 100);
  EXPECT_EQ(+r.lineExtent, 30);
  EXPECT_EQ(+r.lineWidth, 200);
  EXPECT_EQ(+r.lineChars, 3);
  EXPECT_EQ(+r.indexInLine, 2);
  EXPECT_EQ(+r.typeAndVertical, 'S');
}

TEST(BuildFromRegionInfoEng, CodesAbove128BecomeTildeUnlessExtendedCodesAreAllowed) {
  struct Extended : COCREditor {
    // Overriding this one virtual makes the Latin builder keep codes above 128.
    int AllowsExtendedCodes() const override { return 1; }
  };
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    LatinList list;
    auto* c = list.AddChar(list.AddWord(list.AddLine(list.AddRegion(), {0, 0, 9, 9})), 0xE9, {0, 0, 9, 9});
    c->candidateCount = 2;
    c->codes[1] = 0x80;  // 128 is kept
    Extended keeps;
    COCREditor drops;
    COCREditor& editor = extended ? static_cast<COCREditor&>(keeps) : drops;
    ASSERT_TRUE(editor.BuildFromRegionInfoEng(list.first()));
    // Without the override 0xE9 comes out as '~'; with it the code stays. In both cases the same
    // code lands in text, record and node.
    const uint8_t code = extended ? 0xE9 : '~';
    EXPECT_EQ(TextOf(editor), Bytes({0x80, 0, code, 0, 0, 0x80, 0x0D, 0x0A}));
    EXPECT_EQ(+RecordAt(editor, 0).codes[0], code << 8);
    EXPECT_EQ(+RecordAt(editor, 0).codes[1], 0x8000);
    EXPECT_EQ(c->codes[0], code);  // written back into the recogniser's node
  }
}

// An editor holding the given text over records made by `records`.
COCREditor EditorWith(const std::vector<uint8_t>& text, const std::vector<CharRecord>& records) {
  // Copies the records as raw bytes, so this relies on sizeof(CharRecord) equalling
  // kCharRecordSize. The empty check keeps memcpy away from a vector without storage. SetContent
  // then takes text and records as given, bypassing the builders.
  std::vector<uint8_t> bytes(records.size() * kCharRecordSize);
  if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  COCREditor editor;
  editor.SetContent(text, bytes);
  return editor;
}

// Parameters come in the order left, top, width, height and are stored as box16, box14, box20,
// box18, the horizontal layout the first build test asserts.
CharRecord Horizontal(int16_t region, uint16_t left, uint16_t top, int16_t width, int16_t height,
                      char confidence = 'A') {
  CharRecord r{};
  r.region = region;
  r.box16 = left;
  r.box14 = top;
  r.box20 = width;
  r.box18 = height;
  r.confidence = confidence;
  r.typeAndVertical = 'F';
  return r;
}

// One escape per record, with indices 0 to count - 1, then a single CR LF, so the text reaches
// every record in order.
std::vector<uint8_t> Escapes(int count) {
  std::vector<uint8_t> text;
  for (int i = 0; i < count; ++i) AppendEscape(text, 0, 'a', static_cast<uint16_t>(i));
  text.push_back('\r');
  text.push_back('\n');
  return text;
}

TEST(FindRegionInRect, AllowsThreePixelsAboveAndBelow) {
  // Character box 100..119 x 200..229 in region 7.
  const COCREditor editor = EditorWith(Escapes(1), {Horizontal(7, 100, 200, 20, 30)});
  // The rectangle may start up to 3 pixels below the box's top, or end up to 3 above its bottom,
  // and still hold the box; at 4 it fails. Left and right get no allowance: one pixel in loses the
  // box.
  const struct {
    const char* what;
    int32_t l, t, r, b;
    int expected;
  } cases[] = {
      {"exact box", 100, 200, 119, 229, 7},       {"top 3 above the rectangle", 100, 203, 119, 229, 7},
      {"top 4 above", 100, 204, 119, 229, -1},    {"bottom 3 below", 100, 200, 119, 226, 7},
      {"bottom 4 below", 100, 200, 119, 225, -1}, {"left 1 outside", 101, 200, 119, 229, -1},
      {"right 1 outside", 100, 200, 118, 229, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(editor.FindRegionInRect(c.l, c.t, c.r, c.b), c.expected);
  }
}

TEST(FindRegionInRect, IndexPastTheRecordsReadsRecordZero) {
  // Index 1 with one record: the record would lie wholly past the array's end.
  std::vector<uint8_t> text;
  AppendEscape(text, 0, 'a', 1);
  const COCREditor editor = EditorWith(text, {Horizontal(5, 0, 0, 10, 10)});
  EXPECT_EQ(editor.FindRegionInRect(0, 0, 9, 9), 5);
  // RecordFor answers an index past the records with record 0, the same record FindRegionInRect
  // uses.
  EXPECT_EQ(+editor.RecordFor(1)->region, 5);
  // Without any record there is nothing to read.
  const COCREditor empty = EditorWith(text, {});
  // With no records at all, even a rectangle round everything finds no region.
  EXPECT_EQ(empty.FindRegionInRect(-100, -100, 100, 100), -1);
}

TEST(FindRegionOverlapping, SizeableCoveredCharacterAnswersAtOnce) {
  const struct {
    const char* what;
    std::vector<CharRecord> records;
    CRect rect;
    int expected;
  } cases[] = {
      {"nothing overlaps", {Horizontal(1, 0, 0, 20, 20)}, {100, 100, 200, 200}, -1},
      {"touching edges do not overlap", {Horizontal(1, 0, 0, 21, 21)}, {20, 0, 40, 20}, -1},
      {"big character 100 % covered answers before the later one",
       {Horizontal(1, 0, 0, 21, 21), Horizontal(2, 30, 0, 5, 5)},
       {0, 0, 100, 100},
       1},
      {"big character 50 % covered: the last overlapping one",
       {Horizontal(1, 0, 0, 21, 21), Horizontal(2, 30, 0, 5, 5)},
       {10, 0, 100, 100},
       2},
      {"small characters never answer at once",
       {Horizontal(1, 0, 0, 5, 5), Horizontal(2, 30, 0, 5, 5)},
       {0, 0, 100, 100},
       2},
  };
  // A wholly covered big character answers at once, though a later record overlaps too. Otherwise
  // the answer is the last overlapping record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const COCREditor editor = EditorWith(Escapes(static_cast<int>(c.records.size())), c.records);
    EXPECT_EQ(editor.FindRegionOverlapping(c.rect), c.expected);
  }
}

TEST(GetRegionStyle, ClassHeightAndGaps) {
  // Builds on Horizontal, adding class, line number and line band; the box's top is set to the
  // line's top.
  auto record = [](int16_t region, uint8_t line, char type, uint16_t left, int16_t width, int16_t height,
                   int16_t lineTop, int16_t lineExtent) {
    CharRecord r = Horizontal(region, left, lineTop, width, height);
    r.typeAndVertical = static_cast<uint8_t>(type);
    r.lineNumber = line;
    r.lineTop = lineTop;
    r.lineExtent = lineExtent;
    return r;
  };
  // Region 3: line 0 with three characters (gaps 5 and -2), line 1 ten pixels lower with one 'K'.
  const std::vector<CharRecord> records = {
      record(3, 0, 'H', 10, 20, 30, 100, 30), record(9, 0, 'K', 0, 5, 5, 0, 5),
      record(3, 0, 'H', 35, 20, 30, 100, 30), record(3, 0, 'K', 53, 20, 30, 100, 30),
      record(3, 1, 'K', 10, 20, 40, 140, 90),  // line far taller than its character: no height
  };
  const COCREditor editor = EditorWith(Escapes(5), records);
  int height = 0, classIndex = 0, gaps = 0;
  editor.GetRegionStyle(3, height, classIndex, gaps);
  EXPECT_EQ(height, 30);
  EXPECT_EQ(classIndex, 3);  // 'H' and 'K' twice each: the first one wins
  // Line gap 140 - 30 - 100 = 10; character gaps 5 and (negative, counted as 0) over 2 records.
  EXPECT_EQ(gaps, 10 * 65536 + 2);

  // A region with no records gets fixed values: height 32, class 0, and gaps 8 * 65536 + 3, packed
  // the same way with the line gap above 16 bits.
  editor.GetRegionStyle(42, height, classIndex, gaps);
  EXPECT_EQ(height, 32);
  EXPECT_EQ(classIndex, 0);
  EXPECT_EQ(gaps, 8 * 65536 + 3);
}

TEST(GetRegionText, TakesTheRegionsLinesUpToAnotherRegionOrATable) {
  // Lines: region 0, blank, region 0, region 1, then a GB table line.
  std::vector<uint8_t> text;
  AppendEscape(text, 0, 'a', 0);
  text.insert(text.end(), {'\r', '\n', ' ', '\r', '\n'});
  AppendEscape(text, 0xB0, 0xA1, 1);
  text.insert(text.end(), {'\r', '\n'});
  AppendEscape(text, 0, 'b', 2);
  text.insert(text.end(), {'\r', '\n', 0xA9, 0xB3, '\r', '\n'});
  const COCREditor editor =
      EditorWith(text, {Horizontal(0, 0, 0, 5, 5), Horizontal(0, 0, 0, 5, 5), Horizontal(1, 0, 0, 5, 5)});
  size_t cursor = 0;
  int length = 0, lines = 0;
  EXPECT_EQ(editor.GetRegionText(cursor, 0, length, lines, 'G'), "a\r\n \r\n\xB0\xA1\r\n");
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(cursor, 19u);
  // The next call starts at the cursor; region 1's escape and CR LF move it from 19 to 27.
  EXPECT_EQ(editor.GetRegionText(cursor, 1, length, lines, 'G'), "b\r\n");
  EXPECT_EQ(editor.GetRegionText(cursor, 1, length, lines, 'G'), "");  // the table line stops it
  // The refused table line leaves the cursor where it was, so the Big5 call below starts on that
  // same line.
  EXPECT_EQ(cursor, 27u);
  // With the Big5 set the GB frame line is ordinary text.
  EXPECT_EQ(editor.GetRegionText(cursor, 1, length, lines, 'B'), "\xA9\xB3\r\n");
}

TEST(CountChars, CountsEscapesAndTextButNotFramesSpacesOrLineEnds) {
  std::vector<uint8_t> text = {0x41, 0x0D, 0x0A, ' '};
  AppendEscape(text, 0, 'x', 0);
  text.insert(text.end(), {0xA9, 0xA5, 0xB0, 0xA1});
  const COCREditor editor = EditorWith(text, {Horizontal(0, 0, 0, 5, 5, 'D')});
  // Presetting -1 shows that CountChars writes both counts.
  int characters = -1, doubtful = -1;
  EXPECT_EQ(editor.CountChars(characters, doubtful), KVOCR_OK);
  EXPECT_EQ(characters, 3);  // 'A', the escape, the GB character B0 A1
  // The single record has confidence 'D', and it is the one counted as doubtful.
  EXPECT_EQ(doubtful, 1);

  COCREditor none;
  // An editor never given text answers KVOCR_ERR_NOTEXT and still sets both counts to 0.
  EXPECT_EQ(none.CountChars(characters, doubtful), KVOCR_ERR_NOTEXT);
  EXPECT_EQ(characters, 0);
  EXPECT_EQ(doubtful, 0);
}

TEST(EscapedText, LineHelpersStepOverEscapes) {
  // An escape whose index bytes are LF and CR must not end a line.
  std::vector<uint8_t> text;
  AppendEscape(text, 0, 'a', 0x0D0A);
  text.insert(text.end(), {'\r', '\n', 0xB0, 0xA1, '\r', '\n', 'z'});
  const TextBytes bytes(text);
  // Layout: escape at 0..5, CR LF at 6..7, B0 A1 at 8..9, CR LF at 10..11, 'z' at 12. A range
  // ending at offset 6 reaches only the CR, so it counts no line.
  EXPECT_EQ(CountLines(bytes, 0, text.size() - 1), 2);
  EXPECT_EQ(CountLines(bytes, 0, 6), 0);
  EXPECT_EQ(OffsetAfterLines(bytes, 1), 8u);
  EXPECT_EQ(OffsetAfterLines(bytes, 2), 12u);
  // Asking for more lines than exist gives the text's end, 13.
  EXPECT_EQ(OffsetAfterLines(bytes, 5), text.size());
  size_t taken = 0;
  // The second line taken is the unterminated 'z'; taken counts the 5 source bytes from offset 8.
  EXPECT_EQ(GetLinesText(bytes, 1, 2, taken), "\xB0\xA1\r\nz");
  EXPECT_EQ(taken, 5u);
  // taken counts 8 raw bytes, the escape included, while the returned text holds only its code
  // 'a'.
  EXPECT_EQ(GetLinesText(bytes, 0, 1, taken), "a\r\n");
  EXPECT_EQ(taken, 8u);
}

}  // namespace
}  // namespace kvsdk
