// Feeds arbitrary result text and character records to the result editor's readers and edits, the table
// drawing and the export's reading of a table drawing back into cells. Input: a 2-byte little-endian text
// length, the text, then the record array (whatever bytes remain).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "COCREditor.h"
#include "CRect.h"
#include "CTable.h"
#include "Export.h"
#include "TableText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvsdk;
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::span<const uint8_t> text(data + 2, textLength);
  const std::span<const uint8_t> records(data + 2 + textLength, size - 2 - textLength);
  COCREditor editor;
  editor.SetContent(text, records);

  int characters = 0, doubtful = 0;
  editor.CountChars(characters, doubtful);
  editor.CountLines(0, textLength);
  editor.FindRegionInRect(0, 0, 4000, 4000);
  editor.FindRegionOverlapping(CRect{0, 0, 2000, 2000});
  for (int region = -1; region < 3; ++region) {
    int height = 0, classIndex = 0, gaps = 0;
    editor.GetRegionStyle(region, height, classIndex, gaps);
    size_t cursor = 0;
    int length = 0, lines = 0;
    for (int pass = 0; pass < 3; ++pass) editor.GetRegionText(cursor, region, length, lines, 'G');
  }
  size_t bytes = 0;
  GetLinesText(editor.text(), 1, 3, bytes);
  editor.GetCharInfoList();
  std::string classes;
  editor.GetLineText(1, &classes);

  // Edits of the arbitrary text go on a copy, so the readers below see the input as it came.
  COCREditor edited;
  edited.SetContent(text, records);
  for (size_t offset = 0; offset < std::min<size_t>(textLength, 24); ++offset) {
    const uint8_t line[] = {'x', '\r', '\n'};
    edited.InsertText(offset, line);
    edited.InsertText(offset, std::span(line, 1), true);
    edited.DeleteText(offset, 5);
  }
  edited.PasteText("a\tb\n\xB0");
  edited.MoveCursor(2, 4);
  edited.FindDoubtful(false);
  OffsetAfterLines(editor.text(), 2);

  // The text drawn as a one-cell table, its lines placed by the records they name.
  TableTextCell cell;
  cell.lastColumn = 1;
  cell.lastRow = 1;
  cell.lineCount = std::min(editor.lineCount(), 64);
  cell.text = GetLinesText(editor.text(), 0, cell.lineCount, bytes);
  std::vector<LinePosition> positions;
  for (int i = 0; i < cell.lineCount; ++i) {
    if (const auto record = editor.RecordFor(static_cast<uint16_t>(i))) {
      positions.push_back({record->lineTop, record->lineExtent});
    }
  }
  std::vector<uint8_t> out(4096);
  const std::vector<int32_t> rowLines = {0, 500};
  TableToText(std::span(&cell, 1), 1, 1, positions, rowLines, out, 'J');

  // The text read back as the drawing of a table of two rows of two cells, the second row continuing the
  // first where the input says so.
  std::string expanded;
  for (size_t pos = 0; WholeElementAt(editor.text(), pos);)
    pos += AppendExpanded(editor.text(), pos, expanded);
  for (char letter : {'G', 'B', 'J', 'H'}) CleanTableText(expanded, letter);
  const int32_t cellsPerRow[] = {2, 2};
  kvx::TableGrid* grid = CTable::NewGrid(2, cellsPerRow);
  if (!grid) return 0;
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t j = 0; j < 2; ++j) {
      kvx::TableCell& c = grid->rowCells[r][j];
      c = kvx::TableCell{};
      c.firstColumn = j, c.firstRow = r, c.lastColumn = j + 1, c.lastRow = r + 1;
      c.left = j * 50, c.top = r * 50, c.right = j * 50 + 49, c.bottom = r * 50 + 49;
      c.bottomRule = size > 2 ? (data[2] >> (r * 2 + j)) & 1 : 1;
      c.textFlag = r == 0 || c.bottomRule != 0 ? 1 : 0;
    }
  }
  CTable table(CRect{0, 0, 100, 100});
  if (!table.AttachGrid(PageBits{}, grid)) return 0;
  for (char letter : {'G', 'B', 'J', 'H'}) {
    size_t consumed = 0;
    SPagePtr page = NewSPage(1);
    page->blocks[0] = {OUTWRITER_BLOCK_TABLE, TableToSTable(table, editor.text(), 0, consumed, letter, 21)};
  }
  return 0;
}
