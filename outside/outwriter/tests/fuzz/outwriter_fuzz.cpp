// Arbitrary bytes as the texts of a page: the first byte picks the format (HTML, RTF or spreadsheet) and
// the code page, the rest is split at its first NUL into a text block's text and a table cell's text; the
// cell's text, read as character boxes, also gives the text block as many boxes as its text has bytes
// (as many as its characters when the text is single-byte). Every text and box must be read and written
// without fault.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "outwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kTypes[] = {OUTWRITER_HTML,        OUTWRITER_RTF_BIG5, OUTWRITER_XLS_JAPANESE,
                               OUTWRITER_HTML_KOREAN, OUTWRITER_RTF,      OUTWRITER_XLS_BIG5};
  const int type = kTypes[data[0] % 6];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string text = bytes.substr(0, bytes.find('\0'));
  std::string cellText = bytes.size() > text.size() ? bytes.substr(text.size() + 1) : std::string();
  STextBlock block{};
  block.width = block.height = 100;
  block.charHeight = data[0];
  block.gaps = static_cast<int32_t>(size * 65537);
  block.fontCode = data[0] & 1 ? OUTWRITER_FONT_LATIN : OUTWRITER_FONT_DEFAULT;
  block.textLength = static_cast<int32_t>(text.size());
  block.text = text.data();
  std::vector<STextCharBox> boxes(cellText.size() / sizeof(STextCharBox));
  if (!boxes.empty()) std::memcpy(boxes.data(), cellText.data(), boxes.size() * sizeof(STextCharBox));
  boxes.resize(std::min(boxes.size(), text.size()));
  STextBlock cellBlock = block;
  block.charBoxes = boxes.empty() ? nullptr : boxes.data();
  block.charBoxCount = static_cast<int32_t>(boxes.size());
  cellBlock.direction = OUTWRITER_DIRECTION_CELL;
  cellBlock.textLength = static_cast<int32_t>(cellText.size());
  cellBlock.text = cellText.data();
  STableCell cell{};
  cell.width = cell.height = 50;
  cell.right = 49;
  cell.contentType = OUTWRITER_BLOCK_TEXT;
  cell.content = &cellBlock;
  STable table{50, 50, 1, 10, 10, &cell};
  SPageBlock blocks[2] = {{OUTWRITER_BLOCK_TEXT, &block}, {OUTWRITER_BLOCK_TABLE, &table}};
  SPage page{200, 200, 300, 2, blocks, nullptr};
  static const std::string path = "/tmp/outwriter-fuzz-" + std::to_string(getpid());
  ExportToFile(&page, path.c_str(), type, 1, 0.8f);
  unlink(path.c_str());
  return 0;
}
