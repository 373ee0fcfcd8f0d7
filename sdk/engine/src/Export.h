// Export of the result: the text file the SDK writes itself, and the page description (SPage) that the
// export library outwriter turns into PDF, HTML, RTF and spreadsheet files. A table stands in the result
// text as a frame-character drawing; TableToSTable reads it back into cells.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kvexchange.h"
#include "outwriter.h"

namespace kvsdk {

class CTable;

// The export type of a path's extension (".PDF", ".HTM", ".RTF", ".XLS" and ".TXT" in any case) for the
// output code letter; 99 a text file, -1 any other extension.
int GetExportType(const std::string& path, char outputCode);
inline constexpr int kExportText = 99;
inline constexpr int kExportUnknown = -1;
// True for the PDF types 0, 20 and 30.
inline bool IsPdfExport(int type) { return type == 0 || type == 20 || type == 30; }

// Frees an SPage with every block, record, text and pixel copy it holds.
struct SPageDeleter {
  void operator()(SPage* page) const;
};
using SPagePtr = std::unique_ptr<SPage, SPageDeleter>;

// A page of `blocks` empty blocks with the default size and resolution.
SPagePtr NewSPage(int32_t blocks);
// A text block with the defaults and a copy of `text`.
STextBlock* NewTextBlock(const std::string& text);

// One output line per cell segment of a table drawing (lines ending with CR LF): text between frame
// characters, empty cells between two verticals; blanks before a frame character are dropped.
std::vector<std::string> CleanTableText(const std::string& tableText, char outputCode);

// Reads the table drawing that starts at or after `cursor` in the escaped result text back into the
// table's cells. `consumed` receives the bytes of result text taken. Null when the table has no grid.
STable* TableToSTable(const CTable& table, std::span<const uint8_t> text, size_t cursor, size_t& consumed,
                      char outputCode, int32_t fontCode);

}  // namespace kvsdk
