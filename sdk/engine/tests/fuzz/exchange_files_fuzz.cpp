// Loads arbitrary bytes as the three exchange files of a result, then edits the result loaded. Input: two
// 2-byte little-endian lengths (index file, text file), the index file, the text file, then the candidate
// file (whatever bytes remain).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "COCREditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvsdk;
  if (size < 4) return 0;
  const std::span<const uint8_t> input(data + 4, size - 4);
  const size_t indexLength = std::min<size_t>(data[0] | (data[1] << 8), input.size());
  const size_t textLength = std::min<size_t>(data[2] | (data[3] << 8), input.size() - indexLength);
  COCREditor editor;
  if (!editor.LoadExchangeData(input.first(indexLength), input.subspan(indexLength, textLength),
                               input.subspan(indexLength + textLength))) {
    return 0;
  }
  // Edits at every offset of the first bytes, then the readers over what they left.
  for (size_t offset = 0; offset < std::min<size_t>(editor.textLength(), 40); ++offset) {
    const uint8_t bytes[] = {'x', '\r', '\n'};
    editor.InsertText(offset, bytes);
    editor.InsertText(offset, std::span(bytes, 1), true);
    editor.DeleteText(offset, 7);
  }
  editor.PasteText("pasted\r\n\x01\xB0");
  editor.MoveCursor(1, 3);
  std::string classes;
  editor.GetLineText(0, &classes);
  editor.FindDoubtful(true);
  editor.FindDoubtful(false);
  int column = 0;
  editor.FindCharAt(0, 10, 10, column);
  uint16_t before = 0, at = 0;
  editor.GetCursorNeighbours(before, at);
  editor.GetCharInfoList();
  editor.HasTableMark(0, editor.textLength());
  if (win::HGLOBAL block = editor.CopyRange(0, editor.textLength())) win::GlobalFree(block);
  return 0;
}
