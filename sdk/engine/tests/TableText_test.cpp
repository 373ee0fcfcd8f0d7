// Table text: collecting a table's cells and drawing them in frame characters.
#include "TableText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CColumn.h"
#include "COCREditor.h"
#include "CTable.h"
#include "FrameSet.h"
#include "ScriptedFormstrip.h"

namespace kvsdk {
namespace {

// Expected rows written as: frame symbols 1 ┌  2 ┐  3 ┬  4 ├  5 ┤  6 └  7 ┘  8 ┴  + ┼  - ─  | │ (two bytes of
// the frame set each), ' ' a space, and a letter followed by a hex digit: the letter's escape with that
// character number.
std::string ExpectedRows(const std::vector<std::string>& rows, char outputCode) {
  const FrameSet& set = GetFrameSet(outputCode);
  auto frame = [&](uint8_t arms) {
    const FrameChar c = set.byArms[arms];
    return std::string{static_cast<char>(c.lead), static_cast<char>(c.trail)};
  };
  std::string out;
  for (const std::string& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      switch (row[i]) {
        case '1':
          out += frame(kArmRight | kArmDown);
          break;
        case '2':
          out += frame(kArmLeft | kArmDown);
          break;
        case '3':
          out += frame(kArmLeft | kArmRight | kArmDown);
          break;
        case '4':
          out += frame(kArmRight | kArmUp | kArmDown);
          break;
        case '5':
          out += frame(kArmLeft | kArmUp | kArmDown);
          break;
        case '6':
          out += frame(kArmRight | kArmUp);
          break;
        case '7':
          out += frame(kArmLeft | kArmUp);
          break;
        case '8':
          out += frame(kArmLeft | kArmRight | kArmUp);
          break;
        case '+':
          out += frame(15);
          break;
        case '-':
          out += frame(kArmLeft | kArmRight);
          break;
        case '|':
          out += frame(kArmUp | kArmDown);
          break;
        case ' ':
          out += ' ';
          break;
        default: {
          const int t = std::stoi(std::string(1, row[i + 1]), nullptr, 16);
          out += std::string{'\x80', '\0', row[i], static_cast<char>(t), '\0', '\x80'};
          ++i;
        }
      }
    }
    out += "\r\n";
  }
  return out;
}

TableTextCell TextCell(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow,
                       std::vector<std::string> lines) {
  TableTextCell cell;
  cell.firstColumn = firstColumn;
  cell.firstRow = firstRow;
  cell.lastColumn = lastColumn;
  cell.lastRow = lastRow;
  cell.lineCount = static_cast<int32_t>(lines.size());
  for (const std::string& line : lines) cell.text += line + "\r\n";
  return cell;
}

struct Drawing {
  int rows;
  std::string text;  // without the NUL
};

Drawing Draw(const std::vector<TableTextCell>& cells, int32_t columns, int32_t rows,
             const std::vector<LinePosition>& lines, const std::vector<int32_t>& rowLines, char outputCode,
             size_t capacity = 512000) {
  std::vector<uint8_t> out(capacity, 0xEE);
  size_t length = 0;
  const int written = TableToText(cells, columns, rows, lines, rowLines, out, outputCode, &length);
  EXPECT_EQ(out[length], 0);
  return Drawing{written, std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(length))};
}

TEST(TableToText, OneCellHoldingAB) {
  for (char code : {'B', 'G', 'K', 'J', 'H'}) {
    SCOPED_TRACE(code);
    const Drawing d = Draw({TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, {{10, 20}}, {0, 100}, code);
    EXPECT_EQ(d.rows, 3);
    EXPECT_EQ(d.text, ExpectedRows({"1--2", "|A0B1  |", "6--7"}, code));
  }
  // The GB set byte for byte.
  const Drawing gb = Draw({TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, {{10, 20}}, {0, 100}, 'G');
  EXPECT_EQ(gb.text.substr(0, 10), "\xA9\xB3\xA9\xA5\xA9\xA5\xA9\xB7\r\n");
}

TEST(TableToText, TwoByThreeGridWithAMergedCell) {
  // Row 0: "AB" and "CD" spanning columns 1-2; row 1: "E", an empty cell, "FG".
  const std::vector<TableTextCell> cells = {TextCell(0, 0, 1, 1, {"AB"}), TextCell(1, 0, 3, 1, {"CD"}),
                                            TextCell(0, 1, 1, 2, {"E"}), TextCell(1, 1, 2, 2, {}),
                                            TextCell(2, 1, 3, 2, {"FG"})};
  const std::vector<LinePosition> lines = {{10, 20}, {10, 20}, {60, 20}, {60, 20}};
  for (char code : {'B', 'G', 'J', 'H'}) {
    SCOPED_TRACE(code);
    const Drawing d = Draw(cells, 3, 2, lines, {0, 50, 100}, code);
    EXPECT_EQ(d.rows, 5);
    EXPECT_EQ(d.text,
              ExpectedRows(
                  {"1--3----2", "|A0B1  |C2D3      |", "4--+-3--5", "|E4   |  |F5G6  |", "6--8-8--7"}, code));
  }
}

TEST(TableToText, OtherLettersFollowTheSystemLanguage) {
  const Drawing cell = Draw({TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, {{10, 20}}, {0, 100}, 'G');
  const char* saved = std::getenv("VTL_LANGID");
  const std::string restore = saved ? saved : "";
  setenv("VTL_LANGID", "1028", 1);
  const Drawing taiwan = Draw({TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, {{10, 20}}, {0, 100}, 'E');
  setenv("VTL_LANGID", "2052", 1);
  const Drawing elsewhere = Draw({TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, {{10, 20}}, {0, 100}, 'E');
  if (saved) {
    setenv("VTL_LANGID", restore.c_str(), 1);
  } else {
    unsetenv("VTL_LANGID");
  }
  EXPECT_EQ(taiwan.text, ExpectedRows({"1--2", "|A0B1  |", "6--7"}, 'B'));
  EXPECT_EQ(elsewhere.text, cell.text);
}

TEST(TableToText, LinesOfNeighbouringCellsShareRowsByHeight) {
  // The right cell's first line sits between the left cell's two lines: a row of its own. Its second
  // line lies level with the left cell's second line: they share a row.
  const std::vector<TableTextCell> cells = {TextCell(0, 0, 1, 1, {"A", "B"}),
                                            TextCell(1, 0, 2, 1, {"C", "D"})};
  const Drawing d = Draw(cells, 2, 1, {{10, 20}, {60, 20}, {35, 20}, {62, 18}}, {0, 100}, 'G');
  EXPECT_EQ(d.rows, 5);
  EXPECT_EQ(d.text, ExpectedRows({"1-3-2", "|A0 |  |", "|  |C2 |", "|B1 |D3 |", "6-8-7"}, 'G'));
}

TEST(TableToText, AGridRowWithoutTextStillGetsARow) {
  const std::vector<TableTextCell> cells = {TextCell(0, 0, 1, 1, {"A"}), TextCell(0, 1, 1, 2, {})};
  const Drawing d = Draw(cells, 1, 2, {{10, 20}}, {0, 50, 100}, 'G');
  EXPECT_EQ(d.rows, 5);
  EXPECT_EQ(d.text, ExpectedRows({"1-2", "|A0 |", "4-5", "|  |", "6-7"}, 'G'));
}

TEST(TableToText, RefusesBadCellsAndKeepsToTheBuffer) {
  std::vector<uint8_t> out(16, 0xEE);
  TableTextCell negative = TextCell(0, 0, 1, 1, {"A"});
  negative.lineCount = -1;
  EXPECT_EQ(TableToText(std::vector{negative}, 1, 1, {}, std::vector<int32_t>{0, 10}, out, 'G'),
            kTableTextRefused);
  const TableTextCell outside = TextCell(0, 0, 2, 1, {"A"});
  EXPECT_EQ(TableToText(std::vector{outside}, 1, 1, {}, std::vector<int32_t>{0, 10}, out, 'G'),
            kTableTextRefused);
  EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));

  // Room for the top rule and the NUL only: the text row and the bottom rule are left out whole.
  std::vector<uint8_t> buffer(40, 0xEE);
  size_t length = 0;
  const std::vector<LinePosition> lines = {{10, 20}};
  EXPECT_EQ(TableToText(std::vector{TextCell(0, 0, 1, 1, {"AB"})}, 1, 1, lines, std::vector<int32_t>{0, 100},
                        std::span(buffer).first(30), 'G', &length),
            1);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(buffer[10], 0);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 11, buffer.end()), std::vector<uint8_t>(29, 0xEE));
}

TEST(CollectTableText, TakesEachCellsLinesAndPositions) {
  testing::ScriptedFormstrip formstrip;
  // Two text cells side by side in the first row; the second row is one empty cell. Rules 3 pixels wide.
  kvx::TableCell a = testing::Cell(0, 0, 1, 1, {0, 0, 49, 29}, 1);
  kvx::TableCell b = testing::Cell(1, 0, 2, 1, {50, 0, 99, 29}, 1);
  kvx::TableCell c = testing::Cell(0, 1, 2, 2, {0, 30, 99, 59}, 0);
  for (kvx::TableCell* cell : {&a, &b, &c}) cell->topRuleWidth = cell->bottomRuleWidth = 3;
  formstrip.WillReturn(2, {{a, b}, {c}});
  std::vector<uint8_t> bits(BitRowBytes(300) * 300, 0);
  CTable table(CRect{100, 200, 199, 259});
  ASSERT_EQ(table.DetectGrid(PageBits{bits.data(), 300, 300}), 1);
  ASSERT_EQ(table.Count(), 2);
  static_cast<CColumn*>(table.GetAt(0))->setRegionValue(2);
  static_cast<CColumn*>(table.GetAt(1))->setRegionValue(1);

  // Result text: a line before the table, the first cell's two lines (the second without a character),
  // the second cell's line, and a line after it.
  std::vector<uint8_t> text = {'x', '\r', '\n'};
  AppendEscape(text, 0, 'a', 0);
  text.insert(text.end(), {'\r', '\n', ' ', '\r', '\n'});
  AppendEscape(text, 0xB0, 0xA1, 1);
  text.insert(text.end(), {'\r', '\n', 'y', '\r', '\n'});
  std::vector<uint8_t> records(3 * kCharRecordSize, 0);
  CharRecord record{};
  record.lineTop = 205;
  record.lineExtent = 20;
  std::memcpy(records.data(), &record, sizeof record);
  record.lineTop = 207;
  record.lineExtent = 16;
  std::memcpy(records.data() + kCharRecordSize, &record, sizeof record);
  COCREditor editor;
  editor.SetContent(text, records);

  size_t reading = 3;
  const TableTextInput input = CollectTableText(table, editor, reading);
  EXPECT_EQ(reading, text.size() - 3);
  EXPECT_EQ(input.columns, 2);
  EXPECT_EQ(input.rows, 2);
  ASSERT_EQ(input.cells.size(), 2u);
  EXPECT_EQ(input.cells[0].text, "a\r\n \r\n");
  EXPECT_EQ(input.cells[0].lineCount, 2);
  EXPECT_EQ(input.cells[0].width, 50);
  EXPECT_EQ(input.cells[0].height, 30);
  EXPECT_EQ(input.cells[1].text, "\xB0\xA1\r\n");
  EXPECT_EQ(input.cells[1].firstColumn, 1);
  EXPECT_EQ(input.cells[1].lastColumn, 2);
  ASSERT_EQ(input.linePositions.size(), 3u);
  EXPECT_EQ(input.linePositions[0].top, 205);
  EXPECT_EQ(input.linePositions[0].extent, 20);
  EXPECT_EQ(input.linePositions[1].top, 0);
  EXPECT_EQ(input.linePositions[2].top, 207);
  // Row lines: top - (3 + 1) / 2 for rows 0 and 1, bottom + 2 below the last row, plus the table's top.
  EXPECT_EQ(input.rowLines, (std::vector<int32_t>{198, 228, 261}));

  std::vector<uint8_t> out(4096);
  EXPECT_EQ(
      TableToText(input.cells, input.columns, input.rows, input.linePositions, input.rowLines, out, 'G'), 6);
}

}  // namespace
}  // namespace kvsdk
