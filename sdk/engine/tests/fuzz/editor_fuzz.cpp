// Feeds arbitrary result text and character records to the result editor's readers. Input: a 2-byte
// little-endian text length, the text, then the record array (whatever bytes remain).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "COCREditor.h"
#include "CRect.h"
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
  return 0;
}
