// Editing the result: insertion and deletion keep text and records in step, the refusals leave both as they
// were, and the readers, saving, rendering and the exchange files.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "COCREditor.h"
#include "PageBits.h"
#include "ResultBuilders.h"
#include "testkit/TestKit.h"
#include "win/fileio.h"

namespace kvsdk {
namespace {

using namespace std::string_literals;
using testing::RegionList;

// The bytes are copied as they are, so embedded NULs in strings built with the s suffix are kept.
std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::vector<uint8_t> TextOf(const COCREditor& e) { return {e.text().begin(), e.text().end()}; }
std::vector<uint8_t> RecordsOf(const COCREditor& e) { return {e.records().begin(), e.records().end()}; }
// The result of ReadCharRecord is dereferenced directly, so i must name an existing record.
CharRecord RecordAt(const COCREditor& e, size_t i) { return *ReadCharRecord(e.records(), i); }

// AppendExpanded returns how many raw bytes it consumed. An escape yields its character's bytes,
// so the sample's 30 raw bytes expand to "AB\r\n\xB0\xA1\r\nC\r\n".
std::string Expanded(const COCREditor& e) {
  std::string out;
  for (size_t pos = 0; pos < e.textLength();) pos += AppendExpanded(e.text(), pos, out);
  return out;
}

// Region 0: line 0 "AB" (B doubtful), line 1 one two-byte character; region 1: line 0 "C" (an error).
// Escaped: [A 0][B 1] CR LF [B0 A1 2] CR LF [C 3] CR LF: escapes at 0, 6, 14 and 22, line ends at 12, 20
// and 28, 30 bytes.
RegionList SamplePage() {
  // B gets distance 100 and flag 'S', and C gets distance 200. The others get 10, with the default
  // flag 'F' except 'K' on the two-byte character.
  RegionList list;
  auto* region0 = list.AddRegion({0, 0, 199, 99});
  auto* line0 = list.AddLine(region0, {10, 10, 60, 29});
  list.AddChar(line0, 'A', {10, 10, 29, 29}, 10);
  list.AddChar(line0, 'B', {40, 10, 60, 29}, 100, 0, 'S');
  // The two-byte character goes in as 0xA1B0 while its text bytes are B0 A1: the code holds the
  // lead byte low.
  list.AddChar(list.AddLine(region0, {10, 40, 40, 69}), 0xA1B0, {10, 40, 40, 69}, 10, 0, 'K');
  list.AddChar(list.AddLine(list.AddRegion({0, 100, 199, 199}), {10, 110, 30, 139}), 'C', {10, 110, 30, 139},
               200);
  return list;
}

struct SampleEditor : COCREditor {
  SampleEditor() {
    RegionList list = SamplePage();
    EXPECT_TRUE(BuildFromRegionInfo(list.first()));
  }
};

TEST(InsertAndDelete, InsertThenDeleteRestoresTextAndRecordsByteForByte) {
  const struct {
    const char* what;
    size_t offset;
    std::string bytes;
    std::string expanded;  // the text after the insertion
  } cases[] = {
      {"at the start", 0, "xy", "xyAB\r\n\xB0\xA1\r\nC\r\n"},
      {"a line break inside a line", 6, "\r\n", "A\r\nB\r\n\xB0\xA1\r\nC\r\n"},
      {"a two-byte character before a line end", 20, "\xC4\xE3", "AB\r\n\xB0\xA1\xC4\xE3\r\nC\r\n"},
      {"whole lines before the last line end", 28, "\r\nnew line", "AB\r\n\xB0\xA1\r\nC\r\nnew line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleEditor editor;
    // Each case starts from a fresh editor with the flag cleared, so the modified check sees only
    // this insertion.
    editor.setModified(false);
    // Raw text and records are captured before the edit, and the deletion must restore both byte
    // for byte.
    const std::vector<uint8_t> text = TextOf(editor), records = RecordsOf(editor);
    const std::vector<uint8_t> inserted = Bytes(c.bytes);
    ASSERT_TRUE(editor.InsertText(c.offset, inserted));
    EXPECT_EQ(Expanded(editor), c.expanded);
    EXPECT_TRUE(editor.modified());
    // For example, "xy" at 0 leaves the cursor at 2, and the 10 bytes "\r\nnew line" at 28 leave
    // it at 38.
    EXPECT_EQ(editor.cursor(), c.offset + inserted.size());
    // The cached line count must match a recount over the whole text; the "\r\n" inserted at 6
    // makes it 4.
    EXPECT_EQ(editor.lineCount(), editor.CountLines(0, editor.textLength() - 1));
    // The inserted bytes hold no escapes, so deleting that many raw bytes at the same offset
    // removes exactly them.
    ASSERT_TRUE(editor.DeleteText(c.offset, inserted.size()));
    EXPECT_EQ(TextOf(editor), text);
    EXPECT_EQ(RecordsOf(editor), records);
    EXPECT_EQ(editor.lineCount(), 3);
  }
}

TEST(InsertAndDelete, ALineBreakRenumbersTheRecordsOfTheRegion) {
  SampleEditor editor;
  ASSERT_TRUE(editor.InsertText(6, Bytes("\r\n")));
  const struct {
    size_t record;
    int region, lineNumber, lineChars, indexInLine;
  } expected[] = {{0, 0, 0, 1, 0}, {1, 0, 1, 1, 0}, {2, 0, 2, 1, 0}, {3, 1, 0, 1, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.record);
    const CharRecord r = RecordAt(editor, e.record);
    EXPECT_EQ(+r.region, e.region);
    EXPECT_EQ(+r.lineNumber, e.lineNumber);
    EXPECT_EQ(+r.lineChars, e.lineChars);
    EXPECT_EQ(+r.indexInLine, e.indexInLine);
  }
  // Joining line 1 of region 0 onto line 0: one line of three characters.
  ASSERT_TRUE(editor.DeleteText(6, 2));
  ASSERT_TRUE(editor.DeleteText(12, 2));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(+RecordAt(editor, i).lineNumber, 0);
    EXPECT_EQ(+RecordAt(editor, i).lineChars, 3);
    EXPECT_EQ(+RecordAt(editor, i).indexInLine, static_cast<int>(i));
  }
}

TEST(InsertAndDelete, ADeletedCharacterLeavesItsRegionAndTheCounts) {
  SampleEditor editor;
  ASSERT_TRUE(editor.DeleteText(6, 6));  // B
  EXPECT_EQ(Expanded(editor), "A\r\n\xB0\xA1\r\nC\r\n");
  // B's record stays in the table but its region becomes -1, and A's line now counts one
  // character.
  EXPECT_EQ(+RecordAt(editor, 1).region, -1);
  EXPECT_EQ(+RecordAt(editor, 0).lineChars, 1);
  int characters = 0, doubtful = 0;
  // Detached records are left out: of 4 records, 3 are counted.
  editor.CountChars(characters, doubtful);
  EXPECT_EQ(characters, 3);
  EXPECT_EQ(doubtful, 1);  // C; B was the other
  int height = 0, classIndex = 0, gaps = 0;
  editor.GetRegionStyle(0, height, classIndex, gaps);
  EXPECT_EQ(classIndex, 1);  // 'F' and 'K' tie: the deleted 'S' no longer leads
}

TEST(InsertAndDelete, RefusalsLeaveTextRecordsAndFlagAsTheyWere) {
  const struct {
    const char* what;
    bool insert;
    size_t offset;
    std::string bytes;  // insertions
    size_t count;       // deletions
  } cases[] = {
      {"insert inside an escape", true, 3, "x", 0},
      {"insert between CR and LF", true, 13, "x", 0},
      {"insert after the final line end", true, 30, "x", 0},
      {"insert into the final line end", true, 29, "x", 0},
      {"insert an escape mark", true, 0, "\x80", 0},
      {"insert a lead byte without its trail", true, 0, "x\xB0", 0},
      {"insert a CR without LF", true, 0, "a\rb", 0},
      {"insert nothing", true, 0, "", 0},
      {"delete from inside an escape", false, 2, "", 4},
      {"delete up to inside an escape", false, 0, "", 8},
      {"delete between CR and LF", false, 13, "", 1},
      {"delete only the final line end", false, 28, "", 2},
      {"delete nothing", false, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleEditor editor;
    editor.setModified(false);
    const std::vector<uint8_t> text = TextOf(editor), records = RecordsOf(editor);
    // Every case must fail before changing anything. In the sample, 3 is inside A's escape, 13 is
    // the LF of 12..13, 29 is inside the final CR LF and 30 is past it, and deleting 0..8 would
    // end inside B's escape (6..11).
    EXPECT_FALSE(c.insert ? editor.InsertText(c.offset, Bytes(c.bytes))
                          : editor.DeleteText(c.offset, c.count));
    EXPECT_EQ(TextOf(editor), text);
    EXPECT_EQ(RecordsOf(editor), records);
    // A refusal does not set the modified flag either.
    EXPECT_FALSE(editor.modified());
  }
}

TEST(InsertAndDelete, CapacityAndTheFinalLineEndBoundChanges) {
  SampleEditor editor;
  // A deletion reaching the end keeps the final CR LF.
  ASSERT_TRUE(editor.DeleteText(22, 1000));
  // The count runs far past the end, yet only C's escape (22..27) goes, and C's record is
  // detached.
  EXPECT_EQ(Expanded(editor), "AB\r\n\xB0\xA1\r\n\r\n");
  EXPECT_EQ(+RecordAt(editor, 3).region, -1);
  // The text grows up to its capacity and no further.
  const std::vector<uint8_t> fill(editor.textCapacity() - editor.textLength(), 'x');
  // One byte too many is refused whole: nothing is inserted, or the exact fill below would no
  // longer fit.
  EXPECT_FALSE(editor.InsertText(0, std::vector<uint8_t>(fill.size() + 1, 'x')));
  EXPECT_TRUE(editor.InsertText(0, fill));
  EXPECT_EQ(editor.textLength(), editor.textCapacity());
  EXPECT_FALSE(editor.InsertText(0, Bytes("x")));
  // Without a result nothing is edited.
  COCREditor empty;
  EXPECT_FALSE(empty.InsertText(0, Bytes("x")));
  EXPECT_FALSE(empty.DeleteText(0, 1));
  EXPECT_FALSE(empty.PasteText("x"));
}

TEST(InsertAndDelete, ReplaceModeCorrectsACharacterAndItsRecord) {
  SampleEditor editor;
  // Replace mode at 6 rewrites B's escape in place rather than inserting.
  ASSERT_TRUE(editor.InsertText(6, Bytes("b"), true));
  EXPECT_EQ(Expanded(editor), "Ab\r\n\xB0\xA1\r\nC\r\n");
  // The corrected record gets confidence 'A' and the byte 'b' in the high half of codes[0].
  EXPECT_EQ(+RecordAt(editor, 1).confidence, 'A');
  EXPECT_EQ(+RecordAt(editor, 1).codes[0], 0x6200);
  ASSERT_TRUE(editor.InsertText(14, Bytes("\xC4\xE3"), true));
  EXPECT_EQ(Expanded(editor), "Ab\r\n\xC4\xE3\r\nC\r\n");
  EXPECT_EQ(+RecordAt(editor, 2).codes[0], 0xE3C4);  // the lead byte low, as the recognisers give it
  // Both replacements kept the raw length at the sample's 30 bytes.
  EXPECT_EQ(editor.textLength(), 30u);
  // Replace mode takes exactly one character. Two single bytes, an escape mark, a byte followed by
  // a lone lead byte, or nothing are all refused.
  for (const std::string& bad :
       {std::string("xy"), std::string("\x80"), std::string("a\xB0"), std::string()}) {
    EXPECT_FALSE(editor.InsertText(0, Bytes(bad), true));
  }
  EXPECT_FALSE(editor.InsertText(12, Bytes("x"), true));  // a line end, not an escape
}

// In a Latin result a letter above 0x80 (Windows-1252 \xE9) is one byte, the character it replaces one
// too; two bytes are two characters there, not a lead byte and its trail. A CJK result has no such letter.
TEST(InsertAndDelete, ReplaceModeTakesALatinLetterAboveAsciiAsOneCharacter) {
  struct LatinEditor : SampleEditor {
    // Overriding AllowsExtendedCodes to return 1 is the only difference from SampleEditor, so the
    // results below come from that switch.
    int AllowsExtendedCodes() const override { return 1; }
  };
  LatinEditor latin;
  ASSERT_TRUE(latin.InsertText(0, Bytes("\xE9"), true));
  EXPECT_EQ(Expanded(latin),
            "\xE9"
            "B\r\n\xB0\xA1\r\nC\r\n");
  EXPECT_EQ(+RecordAt(latin, 0).codes[0], 0xE900);
  // In Latin mode two bytes at B's escape would be two characters, so replace mode refuses them.
  EXPECT_FALSE(latin.InsertText(6, Bytes("\xC4\xE3"), true));
  SampleEditor cjk;
  // The same byte alone is refused by the CJK editor.
  EXPECT_FALSE(cjk.InsertText(0, Bytes("\xE9"), true));
}

TEST(PasteText, ControlBytesBecomeSpacesAndLineEndsCrLf) {
  SampleEditor editor;
  editor.SetCursor(6);
  // Cursor 6 puts the paste between A and B. Tab, 0xFF, 0x80 and 0x01 become spaces, LF and a lone
  // CR become CR LF, C4 E3 stays a pair, and the final lone lead byte becomes a space.
  ASSERT_TRUE(editor.PasteText(std::string("a\tb\nc\r\nd\re\xFF\x80\x01\xC4\xE3\xB0")));
  EXPECT_EQ(Expanded(editor), "Aa b\r\nc\r\nd\r\ne   \xC4\xE3 B\r\n\xB0\xA1\r\nC\r\n");
  // The pasted bytes total 18: "a b", c, d and e give 6, three CR LF give 6, the three replaced
  // bytes give 3 spaces, the pair gives 2 and the last space 1. The cursor ends after them.
  EXPECT_EQ(editor.cursor(), 6u + 18);
  // Three new breaks are added to the sample's three.
  EXPECT_EQ(editor.lineCount(), 6);
}

// A lead byte pairs only with a byte that can trail it: never with a line break, a control byte or 0xFF.
TEST(PasteText, ALeadByteLeavesLineBreaksAndControlBytesAlone) {
  // In "\xB0\xB0\xB0" the first two bytes pair as lead and trail. The third has nothing to trail
  // it and becomes a space, as the lead byte before LF does in "x ".
  const struct {
    const char* what;
    std::string pasted;
    std::vector<std::string> lines;
  } cases[] = {
      {"before LF", "x\xB0\ny", {"x ", "y"}},
      {"before CR LF", "x\xB0\r\ny", {"x ", "y"}},
      {"before a lone CR", "x\xB0\rz", {"x ", "z"}},
      {"before a control byte", "\xC4\xE3\xB0\x01", {"\xC4\xE3  "}},
      {"before 0xFF", "\xB0\xFFz", {"  z"}},
      {"at the end", "a\xB0", {"a "}},
      {"before another lead byte", "\xB0\xB0\xB0", {"\xB0\xB0 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COCREditor editor;
    // The editor holds one empty line and no records, so the pasted bytes make up the whole text.
    // Each entry of lines is one resulting line without its CR LF.
    editor.SetContent(Bytes("\r\n"), {});
    editor.SetCursor(0);
    ASSERT_TRUE(editor.PasteText(c.pasted));
    ASSERT_EQ(editor.lineCount(), static_cast<int>(c.lines.size()));
    for (size_t l = 0; l < c.lines.size(); ++l)
      EXPECT_EQ(editor.GetLineText(static_cast<int>(l)), c.lines[l]);
  }
}

TEST(CopyRange, ExpandsTheRangeIntoANulTerminatedGlobalBlock) {
  SampleEditor editor;
  const struct {
    size_t from, to;
    const char* text;  // null: no block
  } cases[] = {{0, 30, "AB\r\n\xB0\xA1\r\nC\r\n"},   {6, 14, "B\r\n"}, {8, 14, "\r\n"},
               {0, 1000, "AB\r\n\xB0\xA1\r\nC\r\n"}, {5, 5, nullptr},  {40, 50, nullptr}};
  // Ranges use raw offsets. 6..14 holds B's escape and a CR LF and expands to "B\r\n", while
  // starting at 8, inside the escape, drops the character. A range ending past 30 is cut at the
  // end, and an empty range or one starting past the end gives no block.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    win::HGLOBAL block = editor.CopyRange(c.from, c.to);
    if (c.text == nullptr) {
      EXPECT_EQ(block, nullptr);
      continue;
    }
    ASSERT_NE(block, nullptr);
    // The locked block reads as a NUL-terminated string equal to the expanded range.
    EXPECT_STREQ(static_cast<const char*>(win::GlobalLock(block)), c.text);
    win::GlobalUnlock(block);
    // The block belongs to the caller, which frees it here.
    EXPECT_EQ(win::GlobalFree(block), nullptr);
  }
}

TEST(Cursor, MovesByLinesThenDisplayColumnsWithinTheLine) {
  SampleEditor editor;
  const struct {
    int lines, columns;
    size_t offset;
    int line, column;
  } steps[] = {
      {0, 1, 6, 0, 1},    // past A
      {0, 5, 12, 0, 2},   // stops at the line end
      {1, 0, 20, 1, 2},   // the two-byte character is two columns wide
      {0, -1, 14, 1, 0},  // not half of it
      {5, 0, 22, 2, 0},   // the last line
      {-9, 1, 6, 0, 1},   // the first line
  };
  // Each step moves from where the previous one left the cursor. Lines move first, then columns
  // counted in display cells, clamped to the line's ends and to the first and last line.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.offset);
    EXPECT_EQ(editor.MoveCursor(s.lines, s.columns), s.offset);
    EXPECT_EQ(editor.cursorLine(), s.line);
    EXPECT_EQ(editor.cursorColumn(), s.column);
  }
  uint16_t before = 0, at = 0;
  // Neighbours are the character ending at the cursor and the one starting there.
  editor.GetCursorNeighbours(before, at);
  EXPECT_EQ(before, 'A');
  EXPECT_EQ(at, 'B');
  editor.SetCursor(20);
  editor.GetCursorNeighbours(before, at);
  // Read from the text, the two-byte character is 0xB0A1 with the lead byte high, unlike the
  // 0xA1B0 the builder stored for it.
  EXPECT_EQ(before, 0xB0A1);
  EXPECT_EQ(at, '\r');
  editor.SetCursor(0);
  editor.GetCursorNeighbours(before, at);
  // At offset 0 there is nothing before the cursor, which is reported as 0.
  EXPECT_EQ(before, 0);
  EXPECT_EQ(at, 'A');
}

TEST(Readers, LineTextDoubtfulSearchAndCharacterAtAPoint) {
  SampleEditor editor;
  std::string classes;
  // classes gets one letter per text byte: B, the doubtful character, gives 'D', and both bytes of
  // the two-byte character give 'A'.
  EXPECT_EQ(editor.GetLineText(0, &classes), "AB");
  EXPECT_EQ(classes, "AD");
  EXPECT_EQ(editor.GetLineText(1, &classes), "\xB0\xA1");
  EXPECT_EQ(classes, "AA");
  // A line past the last one gives an empty string.
  EXPECT_EQ(editor.GetLineText(3), "");

  // The forward search starts at the cursor and moves it to each hit: B's escape at 6, then C's at
  // 22. After the last hit the cursor stays at 22.
  EXPECT_EQ(editor.FindDoubtful(true), std::optional<size_t>(6));
  EXPECT_EQ(editor.FindDoubtful(true), std::optional<size_t>(22));
  EXPECT_EQ(editor.FindDoubtful(true), std::nullopt);
  EXPECT_EQ(editor.cursor(), 22u);
  // Searching backward from 22 finds B again, then nothing.
  EXPECT_EQ(editor.FindDoubtful(false), std::optional<size_t>(6));
  EXPECT_EQ(editor.FindDoubtful(false), std::nullopt);

  const struct {
    int lineNumber, x, y, textLine, column;
  } points[] = {
      {0, 45, 20, 0, 1}, {1, 20, 50, 1, 0}, {0, 20, 120, 2, 0}, {1, 45, 20, -1, -1}, {0, 35, 20, -1, -1}};
  for (const auto& p : points) {
    int column = 0;
    EXPECT_EQ(editor.FindCharAt(p.lineNumber, p.x, p.y, column), p.textLine);
    EXPECT_EQ(column, p.column);
  }
}

TEST(Readers, CharacterListRegionClassesAndTableMarks) {
  SampleEditor editor;
  const std::vector<CharInfoEntry> list = editor.GetCharInfoList();
  ASSERT_EQ(list.size(), 4u);
  // A single-byte code is reported times 256, so 'A' becomes 0x4100.
  EXPECT_EQ(list[0].code, 0x4100);
  EXPECT_TRUE(list[0].sure);
  EXPECT_FALSE(list[1].sure);
  EXPECT_EQ(list[1].type, 'S');
  EXPECT_EQ(list[2].code, 0xA1B0);
  EXPECT_EQ(list[3].box.left, 10);
  EXPECT_EQ(list[3].box.bottom, 139);

  size_t cursor = 0;
  int length = 0, lines = 0;
  std::array<int, kTypeClassCount> classes{};
  // Starting from cursor 0, the call returns region 0's text with both line ends and moves the
  // cursor to 22, where region 1 starts.
  EXPECT_EQ(editor.GetRegionTextAndClasses(cursor, 0, length, lines, 'G', classes), "AB\r\n\xB0\xA1\r\n");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(cursor, 22u);
  // The three characters land in three different classes, one each.
  EXPECT_EQ(classes, (std::array<int, kTypeClassCount>{1, 1, 0, 0, 1, 0, 0, 0, 0}));

  COCREditor table;
  table.SetContent(Bytes("ab\xA9\xB0\r\n\x80\xA9\xA4\x00\x00\x80\r\n"s), {});
  EXPECT_FALSE(table.HasTableMark(0, 2));
  EXPECT_TRUE(table.HasTableMark(0, 3));
  EXPECT_FALSE(table.HasTableMark(3, 6));  // the trail byte of a frame character is no mark
  // A range holding only the escape's first byte finds the mark carried inside that escape.
  EXPECT_TRUE(table.HasTableMark(6, 7));
  // The sample holds no mark anywhere.
  EXPECT_FALSE(editor.HasTableMark(0, 30));
}

// The character list gives the four candidates after the best one, single-byte codes times 256, and zeros
// where the recogniser offered fewer.
TEST(Readers, CharacterListGivesTheNextFourCandidates) {
  // The list is built directly: the first character has six candidates, the second two and the
  // third one.
  RegionList list;
  auto* line = list.AddLine(list.AddRegion({0, 0, 199, 99}), {10, 10, 80, 29});
  list.SetCandidates(list.AddChar(line, 0xB0A1, {10, 10, 29, 29}, 10),
                     {0xB0A1, 'x', 0xC4E3, 0xB0A2, 0xB0A3, 0xB0A4});
  list.SetCandidates(list.AddChar(line, 'A', {40, 10, 59, 29}, 10), {'A', 0xB0A5});
  list.AddChar(line, 'B', {60, 10, 80, 29}, 10);
  COCREditor editor;
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  const std::vector<CharInfoEntry> entries = editor.GetCharInfoList();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].code, 0xB0A1);
  // Only four follow the best one, so 0xB0A4, the sixth, is dropped.
  EXPECT_EQ(entries[0].moreCodes, (std::array<uint16_t, 4>{0x7800, 0xC4E3, 0xB0A2, 0xB0A3}));
  EXPECT_EQ(entries[1].code, 0x4100);
  // Candidates the recogniser did not offer are zero.
  EXPECT_EQ(entries[1].moreCodes, (std::array<uint16_t, 4>{0xB0A5, 0, 0, 0}));
  EXPECT_EQ(entries[2].moreCodes, (std::array<uint16_t, 4>{}));
}

TEST(Saving, SaveModifiedAsksAndWritesTheTxtFileWhole) {
  testkit::TempFolder folder;
  const std::string image = folder.File("page.tif");
  const std::string txt = folder.File("page.TXT");
  std::vector<std::string> asked;
  // The cases run Cancel, No, Yes on a fresh folder, so page.TXT exists only from the Yes case on.
  // In another order the written check would see an earlier file.
  const struct {
    SaveAnswer answer;
    bool result;
    bool written;
  } cases[] = {
      {SaveAnswer::kCancel, false, false}, {SaveAnswer::kNo, true, false}, {SaveAnswer::kYes, true, true}};
  for (const auto& c : cases) {
    SampleEditor editor;
    // Cancel returns false, No returns true without writing and leaves the text modified, and Yes
    // writes the file and clears the flag.
    EXPECT_EQ(editor.SaveModified(image,
                                  [&](const std::string& path) {
                                    asked.push_back(path);
                                    return c.answer;
                                  }),
              c.result);
    EXPECT_EQ(win::ReadFileBytes(txt).has_value(), c.written);
    EXPECT_EQ(editor.modified(), !c.written);
  }
  // Each time, the question names the .TXT file beside the image, never the image itself.
  EXPECT_EQ(asked, std::vector<std::string>(3, txt));
  // The file holds the expanded text, with no escapes.
  EXPECT_EQ(win::ReadFileBytes(txt), std::optional<std::string>("AB\r\n\xB0\xA1\r\nC\r\n"));

  // Unmodified: nothing asked. A folder that is missing: the save fails and the text stays modified.
  SampleEditor editor;
  editor.setModified(false);
  // While the text is unmodified the callback must not run, and ADD_FAILURE catches any call.
  EXPECT_TRUE(editor.SaveModified(image, [&](const std::string&) -> SaveAnswer {
    ADD_FAILURE();
    return {};
  }));
  editor.setModified(true);
  // The write fails because the folder does not exist, so the result is false and the flag stays
  // set.
  EXPECT_FALSE(editor.SaveModified(folder.File("missing/page.tif"),
                                   [](const std::string&) { return SaveAnswer::kYes; }));
  EXPECT_TRUE(editor.modified());
}

TEST(Rendering, LineAndCharacterPixelsComeFromThePage) {
  // A 64 x 48 page with the left half of B's box black.
  constexpr int32_t width = 64, height = 48;
  std::vector<uint8_t> rows(BitRowBytes(width) * height, 0);
  PageBits page{rows.data(), width, height};
  // Columns 40..50 on rows 10..29 are the left 11 of B's 21 columns (40..60).
  for (int y = 10; y <= 29; ++y) {
    // Bits run most significant first: x sets bit 0x80 >> (x % 8) of byte x / 8 in row y.
    for (int x = 40; x <= 50; ++x) rows[y * page.stride() + x / 8] |= 0x80 >> (x % 8);
  }
  SampleEditor editor;
  const LineImage line = editor.RenderLine(page, 0);
  EXPECT_EQ(line.left, 10);
  EXPECT_EQ(line.top, 10);
  // Box bounds are inclusive: 60 - 10 + 1 = 51 wide and 29 - 10 + 1 = 20 high.
  EXPECT_EQ(line.width, 51);
  EXPECT_EQ(line.height, 20);
  EXPECT_EQ(line.bits, CopyRectBits(page, CRect{10, 10, 60, 29}));
  EXPECT_TRUE(editor.RenderLine(page, 2).bits.empty());  // lies below the page
  EXPECT_TRUE(editor.RenderLine(page, 7).bits.empty());

  // B's box is 21 pixels wide: its left 11 columns are black, so are about the left 16 of 32.
  const CharImage image = editor.RenderCharImage(page, 1);
  // Each row is 4 bytes of 32 columns, leftmost first. Bytes 0 and 1 and the top bit of byte 2 are
  // black, and byte 3 is white.
  for (int row = 0; row < kCharImageSize; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(image[row * 4], 0xFF);
    EXPECT_EQ(image[row * 4 + 1], 0xFF);
    EXPECT_EQ(image[row * 4 + 2] & 0x80, 0x80);
    EXPECT_EQ(image[row * 4 + 3], 0);
  }
  EXPECT_EQ(editor.RenderCharImage(page, 0), CharImage{});   // A is white
  EXPECT_EQ(editor.RenderCharImage(page, 99), CharImage{});  // no such record
}

// The three exchange files of a page: "A B" then an empty line, then a two-byte character and a
// character the recogniser dropped.
struct ExchangeFiles {
  std::string index, text, classes;

  // Each call appends a 24-byte index entry: three 16-bit line values, four one-byte fields, four
  // box values, and zeros from offset 18. It also appends a candidate block: the letter, a count
  // byte of 47 plus the number of codes, the raw 16-bit codes, and two zero bytes.
  void AddEntry(int16_t linePos, int16_t lineTop, int16_t extent, uint8_t lineNumber, uint8_t lineChars,
                uint8_t indexInLine, uint8_t type, std::array<int16_t, 4> box, char letter,
                std::vector<uint16_t> codes) {
    std::string entry(24, '\0');
    auto put16 = [&](size_t at, int16_t v) { std::memcpy(&entry[at], &v, 2); };
    put16(0, linePos);
    put16(2, lineTop);
    put16(4, extent);
    entry[6] = static_cast<char>(lineNumber);
    entry[7] = static_cast<char>(lineChars);
    entry[8] = static_cast<char>(indexInLine);
    entry[9] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i) put16(10 + 2 * i, box[i]);
    index += entry;
    classes += letter;
    classes += static_cast<char>(47 + codes.size());
    for (uint16_t code : codes) classes.append(reinterpret_cast<const char*>(&code), 2);
    classes += "\0\0"s;
  }

  static ExchangeFiles Sample() {
    ExchangeFiles f;
    // The candidate file starts with 20 zero bytes, so the first entry's letter is at offset 20
    // and its count byte at 21.
    f.classes.assign(20, '\0');
    // The text has one empty line first and another between "A B" and the two-byte pair.
    f.text = "\r\nA B\r\n\r\n\xB0\xA1\xC4\xE3\r\n";
    f.AddEntry(10, 20, 30, 0, 2, 0, 'F', {20, 10, 30, 15}, 'A', {0x4100, 0x4200});
    f.AddEntry(10, 20, 30, 0, 2, 1, 'F', {20, 40, 30, 15}, 'D', {0x4241});
    // The 0x80 bit added to 'K' marks the entry whose position and top come back swapped.
    f.AddEntry(50, 60, 25, 1, 2, 0, 0x80 | 'K', {90, 60, 25, 20}, 'E', {0xA1B0, 0xA2B0, 0x4300});
    // This entry belongs to C4 E3, which the load drops: no text bytes and region -1.
    f.AddEntry(50, 60, 25, 1, 2, 1, 'K', {90, 60, 25, 20}, 'A', {0x8080});
    return f;
  }
  void WriteTo(const std::string& folder) const {
    // Each temporary stream flushes and closes at the end of its statement, before the load reads
    // the files.
    std::ofstream(folder + "/atemp000.idx", std::ios::binary) << index;
    std::ofstream(folder + "/atemp000.txt", std::ios::binary) << text;
    std::ofstream(folder + "/atemp000.c&e", std::ios::binary) << classes;
  }
  static std::span<const uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }
};

TEST(ExchangeFiles, LoadBuildsEscapesAndRecordsFromTheThreeFiles) {
  testkit::TempFolder folder;
  ExchangeFiles::Sample().WriteTo(folder.path());
  COCREditor editor;
  int lastError = 0;
  ASSERT_TRUE(editor.LoadExchangeFiles(folder.path(), lastError));
  EXPECT_EQ(lastError, 0);
  // The empty lines are dropped (no build yet), the dropped character leaves no bytes.
  const std::string expected =
      "\x80\x00\x41\x00\x00\x80 \x80\x00\x42\x01\x00\x80\r\n\x80\xB0\xA1\x02\x00\x80\r\n"s;
  EXPECT_EQ(TextOf(editor), Bytes(expected));
  EXPECT_EQ(editor.lineCount(), 2);
  EXPECT_GE(editor.textCapacity(), 512000u);
  ASSERT_EQ(editor.records().size(), 4 * kCharRecordSize);
  const CharRecord b = RecordAt(editor, 1);
  EXPECT_EQ(+b.confidence, 'D');
  EXPECT_EQ(+b.codes[0], 0x4200);  // a single-byte code keeps its high byte
  EXPECT_EQ(+b.codes[1], 0);
  // box16 reads 40, the second box value of B's entry.
  EXPECT_EQ(+b.box16, 40);
  const CharRecord k = RecordAt(editor, 2);
  EXPECT_EQ(+k.linePosition, 60);  // vertical: position and top swapped
  EXPECT_EQ(+k.lineTop, 50);
  EXPECT_EQ(+k.lineExtent, 25);
  EXPECT_EQ(+k.lineNumber, 1);
  EXPECT_EQ(+k.region, 0);
  EXPECT_EQ(+k.codes[0], 0xA1B0);
  EXPECT_EQ(+k.codes[2], 0x4300);
  EXPECT_EQ(+RecordAt(editor, 3).region, -1);  // dropped
  EXPECT_TRUE(editor.hasResult());

  // After a build the empty lines stay.
  RegionList list;
  // A null first region is accepted. After that build, a reload keeps both empty lines, four lines
  // in all.
  ASSERT_TRUE(editor.BuildFromRegionInfo(list.first()));
  ASSERT_TRUE(editor.LoadExchangeFiles(folder.path(), lastError));
  EXPECT_EQ(editor.lineCount(), 4);
}

TEST(ExchangeFiles, MissingOrDamagedFilesLeaveTheResult) {
  const ExchangeFiles good = ExchangeFiles::Sample();
  const struct {
    const char* what;
    std::string index, text, classes;
  } damaged[] = {
      {"index cut inside an entry", good.index.substr(0, 30), good.text, good.classes},
      {"fewer entries than characters", good.index.substr(0, 48), good.text, good.classes},
      {"candidates cut short", good.index, good.text, good.classes.substr(0, good.classes.size() - 3)},
      {"no candidate header", good.index, good.text, good.classes.substr(0, 10)},
      {"candidate count out of range", good.index, good.text,
       good.classes.substr(0, 21) + "\x7F" + good.classes.substr(22)},
      {"lead byte at the end", good.index, good.text + "\xB0", good.classes},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    SampleEditor editor;
    const std::vector<uint8_t> text = TextOf(editor);
    EXPECT_FALSE(editor.LoadExchangeData(ExchangeFiles::Span(d.index), ExchangeFiles::Span(d.text),
                                         ExchangeFiles::Span(d.classes)));
    // A refused load leaves the sample text in place.
    EXPECT_EQ(TextOf(editor), text);
  }
  testkit::TempFolder folder;
  good.WriteTo(folder.path());
  std::filesystem::remove(folder.File("atemp000.c&e"));
  SampleEditor editor;
  int lastError = 0;
  // With the candidate file deleted the load fails, reports 3 in lastError and keeps the sample
  // result.
  EXPECT_FALSE(editor.LoadExchangeFiles(folder.path(), lastError));
  EXPECT_EQ(lastError, 3);
  EXPECT_EQ(Expanded(editor), "AB\r\n\xB0\xA1\r\nC\r\n");
}

}  // namespace
}  // namespace kvsdk
