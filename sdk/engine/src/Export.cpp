// Export: the text file, and the SPage of the other file types handed to outwriter.
#include "Export.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "CColumn.h"
#include "COCREngine.h"
#include "CTable.h"
#include "EscapedText.h"
#include "FrameSet.h"
#include "ResultFile.h"
#include "win/codepage.h"

namespace kvsdk {
namespace {

// The output path is held in 260-character buffers on the original platform.
constexpr size_t kMaxPath = 259;
constexpr int32_t kFontDefault = 21;
constexpr int32_t kFontLatin = 51;
constexpr size_t kTextReserve = 256000;

uint32_t CodePageOf(char outputCode) {
  switch (outputCode) {
    case 'B':
      return win::kCodePageBig5;
    case 'J':
      return win::kCodePageShiftJis;
    case 'H':
      return win::kCodePageKorean;
    case 'E':
      return win::kCodePageWestern;
    default:
      return win::kCodePageGbk;
  }
}

// The escaped text with every escape replaced by its character bytes.
std::string ExpandText(TextBytes text) {
  std::string out;
  out.reserve(std::max(text.size() + 8, kTextReserve));
  for (size_t pos = 0; WholeElementAt(text, pos);) pos += AppendExpanded(text, pos, out);
  return out;
}

// The escaped text as UTF-16, one unit (or surrogate pair) per character: characters in the code page of
// the output code, a table's frame characters (two-byte characters without a record) in the code page of
// the frame set that drew them. A Latin result draws its tables in a CJK set, whose codes read as
// Windows-1252 would be two Latin-1 letters each ("\xA9\xB3" as "(c)3") instead of a box-drawing character.
std::u16string WideText(TextBytes text, char outputCode) {
  const uint32_t codePage = CodePageOf(outputCode);
  const uint32_t frameCodePage = GetFrameSet(outputCode).codePage;
  std::u16string wide;
  std::string run;  // expanded characters of the output code page not yet converted
  auto convertRun = [&]() {
    wide += win::ToUtf16(run, codePage).value_or(std::u16string());
    run.clear();
  };
  for (size_t pos = 0; WholeElementAt(text, pos);) {
    if (ElementLength(text[pos]) == 2 && frameCodePage != codePage) {
      convertRun();
      const std::string_view frame(reinterpret_cast<const char*>(text.data() + pos), 2);
      wide += win::ToUtf16(frame, frameCodePage).value_or(std::u16string());
      pos += 2;
    } else {
      pos += AppendExpanded(text, pos, run);
    }
  }
  convertRun();
  return wide;
}

char* CopyText(const std::string& text) {
  auto* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void DeleteTextBlock(STextBlock* block) {
  if (!block) return;
  delete[] block->text;
  delete[] block->charBoxes;
  delete block;
}

void DeletePicture(SPictureBlock* block) {
  if (!block) return;
  delete[] block->data;
  delete block;
}

void DeleteTable(STable* table) {
  if (!table) return;
  for (int32_t i = 0; table->cells && i < table->cellCount; ++i) {
    STableCell& cell = table->cells[i];
    if (cell.contentType == 1) DeleteTextBlock(static_cast<STextBlock*>(cell.content));
    if (cell.contentType == 2) DeletePicture(reinterpret_cast<SPictureBlock*>(cell.content));
  }
  delete[] table->cells;
  delete table;
}

// The places of the characters of the result text from `from` to `to`, in the order GetRegionText
// expands them: a box per element other than CR and LF, that of the record an escape names (edges
// inclusive); a character without a record, a space among them, gets an empty box (right below left).
std::vector<STextCharBox> CharBoxesOf(const COCREditor& editor, size_t from, size_t to) {
  std::vector<STextCharBox> boxes;
  const TextBytes all = editor.text();
  to = std::min(to, all.size());
  for (size_t pos = from; pos < to && WholeElementAt(all, pos); pos += ElementLength(all[pos])) {
    if (all[pos] == '\r' || all[pos] == '\n') continue;
    STextCharBox box{0, 0, -1, -1, 0};
    if (const std::optional<Escape> escape = EscapeAt(all, pos)) {
      if (const std::optional<CharRecord> record = editor.RecordFor(escape->index)) {
        const CharBox place = BoxOf(*record);
        box = {place.left, place.top, place.right, place.bottom, IsVertical(*record) ? 1 : 0};
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

uint8_t* CopyBytes(const uint8_t* bytes, size_t size) {
  auto* copy = new uint8_t[std::max<size_t>(size, 1)];
  if (size) std::memcpy(copy, bytes, size);
  return copy;
}

SPictureBlock* NewPicture(const CRect& rect, int32_t kind) {
  return new SPictureBlock{rect.left, rect.top, kind, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
                           nullptr};
}

// The frame character at `pos` as a code (lead byte high), or 0.
uint16_t CodeAt(TextBytes text, size_t pos) {
  if (pos + 1 >= text.size() || text[pos] <= kEscapeMark) return 0;
  return static_cast<uint16_t>(text[pos] << 8 | text[pos + 1]);
}

uint16_t CodeOf(const FrameSet& set, uint8_t arms) {
  const FrameChar c = set.byArms[arms];
  return static_cast<uint16_t>(c.lead << 8 | c.trail);
}

// True when the line holds `code` as one of its two-byte characters.
bool LineHolds(TextBytes line, uint16_t code) {
  for (size_t pos = 0; WholeElementAt(line, pos); pos += ElementLength(line[pos])) {
    if (CodeAt(line, pos) == code) return true;
  }
  return false;
}

std::string TrimRight(std::string_view line) {
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  return std::string(line.substr(0, end));
}

const CTable* AsTableWithGridConst(const CRectRoot* region) {
  const auto* table = region->GetKind() == kKindTable ? dynamic_cast<const CTable*>(region) : nullptr;
  return table && table->grid() ? table : nullptr;
}

}  // namespace

void SPageDeleter::operator()(SPage* page) const {
  while (page) {
    for (int32_t i = 0; page->blocks && i < page->blockCount; ++i) {
      SPageBlock& block = page->blocks[i];
      switch (block.type) {
        case OUTWRITER_BLOCK_TEXT:
          DeleteTextBlock(static_cast<STextBlock*>(block.record));
          break;
        case OUTWRITER_BLOCK_PICTURE:
          DeletePicture(static_cast<SPictureBlock*>(block.record));
          break;
        case OUTWRITER_BLOCK_TABLE:
          DeleteTable(static_cast<STable*>(block.record));
          break;
        default:
          break;
      }
    }
    delete[] page->blocks;
    SPage* next = page->next;
    delete page;
    page = next;
  }
}

SPagePtr NewSPage(int32_t blocks) {
  SPagePtr page(new SPage{2480, 3508, 300, 0, nullptr, nullptr});
  page->blocks = new SPageBlock[static_cast<size_t>(std::max(blocks, 0))]();
  page->blockCount = std::max(blocks, 0);
  return page;
}

STextBlock* NewTextBlock(const std::string& text) {
  auto* block = new STextBlock{};
  block->direction = 8;
  block->fontCode = kFontDefault;
  block->charHeight = 48;
  block->gaps = 0x80008;
  block->lineCount = 1;
  block->textLength = static_cast<int32_t>(text.size());
  block->text = CopyText(text);
  return block;
}

int GetExportType(const std::string& path, char outputCode) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return kExportUnknown;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  static constexpr const char* kExtensions[] = {".PDF", ".HTM", ".RTF", ".XLS"};
  // Columns: 'B', 'H', 'J', any other letter.
  static constexpr int kTypes[4][4] = {{0, 30, 20, 0}, {4, 31, 21, 1}, {3, 32, 22, 2}, {6, 33, 23, 5}};
  const int column = outputCode == 'B' ? 0 : outputCode == 'H' ? 1 : outputCode == 'J' ? 2 : 3;
  if (extension == ".TXT") return kExportText;
  for (int i = 0; i < 4; ++i) {
    if (extension == kExtensions[i]) return kTypes[i][column];
  }
  return kExportUnknown;
}

std::vector<std::string> CleanTableText(const std::string& tableText, char outputCode) {
  const FrameSet& set = GetFrameSet(outputCode);
  const uint16_t vertical = CodeOf(set, kArmUp | kArmDown);
  const uint16_t leftTee = CodeOf(set, kArmRight | kArmUp | kArmDown);
  const uint16_t rightTee = CodeOf(set, kArmLeft | kArmUp | kArmDown);
  const uint16_t topLeft = CodeOf(set, kArmRight | kArmDown);
  const uint16_t bottomRight = CodeOf(set, kArmLeft | kArmUp);
  const bool leadBytes = HasLeadBytes(outputCode);
  std::vector<std::string> lines;
  std::string current;
  size_t pending = 0;
  bool textSinceFrame = false;
  bool begun = false;
  bool ended = false;
  uint16_t previousFrame = 0;
  auto endLine = [&] {
    lines.push_back(current + "\r\n");
    current.clear();
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>(tableText.data());
  const size_t size = tableText.size();
  for (size_t pos = 0; pos < size;) {
    const uint8_t byte = bytes[pos];
    if (byte == '\r') {
      pos += (pos + 1 < size && bytes[pos + 1] == '\n') ? 2 : 1;
      if (!begun) {
        endLine();
      } else if (ended && textSinceFrame) {
        current.append(pending, ' ');
        endLine();
      } else if (ended) {
        begun = ended = false;
      }
      pending = 0;
      textSinceFrame = false;
      previousFrame = 0;
      continue;
    }
    if (byte == ' ') {
      ++pending;
      ++pos;
      continue;
    }
    // In a set without lead bytes (a Latin result) only the frame characters take two bytes.
    const uint16_t pairCode = pos + 1 < size ? static_cast<uint16_t>(byte << 8 | bytes[pos + 1]) : 0;
    const bool twoByte =
        byte > kEscapeMark && pos + 1 < size &&
        (leadBytes || (byte == set.LeadByte() && pairCode >= set.rangeFirst && pairCode <= set.rangeLast));
    const uint16_t code = twoByte ? pairCode : 0;
    if (twoByte && code >= set.rangeFirst && code <= set.rangeLast) {
      const bool emptyCell =
          (previousFrame == vertical || previousFrame == rightTee) && (code == vertical || code == leftTee);
      if (textSinceFrame || emptyCell) {
        current.append(pending, ' ');
        endLine();
      }
      pending = 0;
      textSinceFrame = false;
      if (code == topLeft) begun = true;
      if (code == bottomRight) ended = true;
      previousFrame = code;
      pos += 2;
      continue;
    }
    current.append(pending, ' ');
    pending = 0;
    const size_t length = twoByte ? 2 : 1;
    current.append(tableText, pos, length);
    pos += length;
    textSinceFrame = true;
    previousFrame = 0;
  }
  if (!current.empty()) endLine();
  return lines;
}

namespace {

// A table's frame-character drawing read back from the page text: its lines expanded, the text lines of
// each grid row, and the bytes of the page text it took.
struct TableDrawing {
  std::string expanded;
  std::vector<int32_t> rowLines;
  size_t consumed = 0;
};

// Reads the drawing from the first line at or after `cursor` that starts with a frame character, to the
// line that starts with the bottom-left corner. A line holding a horizontal rule begins a grid row.
TableDrawing ReadTableDrawing(TextBytes text, size_t cursor, const FrameSet& set) {
  const uint8_t lead = set.LeadByte();
  const uint16_t horizontal = CodeOf(set, kArmLeft | kArmRight);
  const uint16_t bottomLeft = CodeOf(set, kArmRight | kArmUp);
  TableDrawing drawing;
  const size_t start = std::min(cursor, text.size());
  size_t pos = start;
  while (pos < text.size() && text[pos] != lead) pos += OffsetAfterLines(text.subspan(pos), 1);
  int row = -1;
  while (pos < text.size() && text[pos] == lead) {
    const size_t length = OffsetAfterLines(text.subspan(pos), 1);
    const TextBytes line = text.subspan(pos, length);
    if (LineHolds(line, horizontal)) {
      ++row;
      drawing.rowLines.push_back(0);
    } else if (row >= 0) {
      ++drawing.rowLines[static_cast<size_t>(row)];
    }
    for (size_t p = 0; WholeElementAt(line, p);) p += AppendExpanded(line, p, drawing.expanded);
    pos += length;
    if (CodeAt(line, 0) == bottomLeft) break;
  }
  drawing.consumed = pos - start;
  return drawing;
}

// The text of one table cell, gathered from the cleaned lines of the drawing.
struct CellText {
  std::string text;
  bool hasText = false;
  int32_t lineCount = 0;
};

// The rules, position and size of the cell `j` of the `n` cells of grid row `r`; the table's outer
// edges are always ruled.
void SetCellFrame(STableCell& target, const kvx::TableCell& cell, int32_t r, size_t j, size_t n,
                  int32_t rows) {
  target.row = r;
  target.span = cell.firstColumn;
  target.topBorder = r == 0 ? 1 : cell.topRule;
  target.leftBorder = j == 0 ? 1 : cell.leftRule;
  target.bottomBorder = r + 1 == rows ? 1 : cell.bottomRule;
  target.rightBorder = j + 1 == n ? 1 : cell.rightRule;
  target.topBorderStyle = target.leftBorderStyle = target.bottomBorderStyle = target.rightBorderStyle = 3;
  target.right = cell.right;
  target.top = cell.top;
  target.height = cell.bottom - cell.top + 1;
  target.width = cell.right - cell.left + 1;
}

// The text block of a cell with text, inside its rules.
STextBlock* CellTextBlock(const CellText& text, const kvx::TableCell& cell, int32_t fontCode) {
  STextBlock* block = NewTextBlock(text.text);
  block->fontCode = fontCode;
  block->direction = 0;
  block->lineCount = text.lineCount;
  block->left = cell.left + 2;
  block->top = cell.top + 2;
  block->width = cell.right - cell.left - 3;
  block->height = cell.bottom - cell.top - 3;
  return block;
}

}  // namespace

STable* TableToSTable(const CTable& table, TextBytes text, size_t cursor, size_t& consumed, char outputCode,
                      int32_t fontCode) {
  consumed = 0;
  const kvx::TableGrid* grid = table.grid();
  if (!grid || grid->rows <= 0) return nullptr;
  const TableDrawing drawing = ReadTableDrawing(text, cursor, GetFrameSet(outputCode));
  consumed = drawing.consumed;
  const std::vector<int32_t>& rowLines = drawing.rowLines;
  const std::vector<std::string> cleaned = CleanTableText(drawing.expanded, outputCode);
  auto cleanedLine = [&](size_t index) -> std::string {
    return index < cleaned.size() ? TrimRight(cleaned[index]) : std::string();
  };

  auto* out = new STable{table.right - table.left + 1,
                         table.bottom - table.top + 1,
                         table.visited(),
                         table.left,
                         table.top,
                         nullptr};
  out->cells = new STableCell[static_cast<size_t>(std::max(out->cellCount, 0))]();
  // The cleaned lines hold the cells of a grid row side by side: line k of cell j of a row of n cells
  // is line base + j + k * n; after them come the lines that cells open at the bottom run on into.
  size_t base = 0;
  int32_t index = 0;
  for (int32_t r = 0; r < grid->rows; ++r) {
    const std::span<const kvx::TableCell> cells = CTable::RowCells(*grid, r);
    const size_t n = cells.size();
    const size_t lines = static_cast<size_t>(r) < rowLines.size() ? static_cast<size_t>(rowLines[r]) : 0;
    size_t extra = 0;
    for (size_t j = 0; j < n && index < out->cellCount; ++j, ++index) {
      const kvx::TableCell& cell = cells[j];
      CellText cellText;
      cellText.lineCount = static_cast<int32_t>(lines);
      for (size_t k = 0; k < lines; ++k) {
        const std::string line = cleanedLine(base + j + k * n);
        cellText.hasText = cellText.hasText || !line.empty();
        cellText.text += line + "\r\n";
      }
      // A cell open at the bottom runs on into the matching cell of the next row.
      if (r + 1 < grid->rows && cell.bottomRule == 0) {
        for (const kvx::TableCell& next : CTable::RowCells(*grid, r + 1)) {
          if (next.textFlag != 0 || next.firstColumn != cell.firstColumn ||
              next.lastColumn != cell.lastColumn)
            continue;
          const std::string line = cleanedLine(base + lines * n + extra);
          ++extra;
          if (!line.empty()) {
            cellText.text += line + "\r\n";
            cellText.hasText = true;
            ++cellText.lineCount;
          }
          break;
        }
      }
      STableCell& target = out->cells[index];
      SetCellFrame(target, cell, r, j, n, grid->rows);
      if (cellText.hasText) {
        target.contentType = 1;
        target.content = CellTextBlock(cellText, cell, fontCode);
      }
    }
    base += lines * n + extra;
  }
  return out;
}

int COCREngine::TextColour(const CRect& rect, int32_t& colour) const {
  colour = 0;
  if (!OpenPage || OpenPage->GetDepth() != 24) return 0;
  const std::vector<uint8_t> dib = OpenPage->CropColorDIB(rect.left, rect.top, rect.right, rect.bottom);
  if (dib.size() < sizeof(DibInfoHeader)) return 0;
  DibInfoHeader header;
  std::memcpy(&header, dib.data(), sizeof header);
  if (header.biBitCount != 24) return 0;
  const int64_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  const size_t stride = static_cast<size_t>((w * 3 + 3) / 4 * 4);
  const size_t offset = header.biSize;
  if (dib.size() < offset + stride * static_cast<size_t>(h)) return 0;
  std::vector<uint8_t> ink(static_cast<size_t>((w + 7) / 8 * h), 0);
  if (OpenPage->CopyRectBits(PageRect{rect.left, rect.top, rect.right, rect.bottom}, ink.data(), 0) == 0)
    return 0;
  const size_t inkStride = static_cast<size_t>((w + 7) / 8);
  int64_t sums[3] = {};
  int64_t count = 0;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = dib.data() + offset + static_cast<size_t>(h - 1 - y) * stride;
    for (int64_t x = 0; x < w; ++x) {
      if ((ink[static_cast<size_t>(y) * inkStride + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) == 0)
        continue;
      for (int c = 0; c < 3; ++c) sums[c] += row[x * 3 + c];
      ++count;
    }
  }
  // No ink: no colour to average.
  if (count == 0) return 1;
  int64_t blue = sums[0] / count, green = sums[1] / count, red = sums[2] / count;
  if (std::abs(blue - green) < 30 && std::abs(green - red) < 30 && std::abs(blue - red) < 30)
    blue = green = red = 0;
  if (blue < 100) blue = 0;
  if (green < 100) green = 0;
  if (red < 100) red = 0;
  colour = static_cast<int32_t>(red + green * 256 + blue * 65536);
  return 1;
}

STextBlock* COCREngine::MakeTextBlock(int region, size_t& cursor, const CRect& rect) const {
  int length = 0, lineCount = 0;
  const size_t start = cursor;
  const std::string text = GetRegionText(cursor, region, length, lineCount, OutputCode);
  STextBlock* block = NewTextBlock(text);
  // Where each character of the text is printed, from its record, so that the PDF export sets it there.
  const std::vector<STextCharBox> boxes = CharBoxesOf(*this, start, cursor);
  if (!boxes.empty()) {
    block->charBoxes = new STextCharBox[boxes.size()];
    std::copy(boxes.begin(), boxes.end(), block->charBoxes);
    block->charBoxCount = static_cast<int32_t>(boxes.size());
  }
  block->charHeight = 32;
  block->lineCount = lineCount;
  int height = 0, classIndex = 0, gaps = 0;
  GetRegionStyle(region, height, classIndex, gaps);
  static constexpr int32_t kFontOfClass[9] = {21, 22, 41, 24, 23, 21, 21, 43, 21};
  block->fontCode = classIndex >= 0 && classIndex < 9 ? kFontOfClass[classIndex] : kFontDefault;
  if (OpenPage->GetDepth() == 24) TextColour(rect, block->colour);
  block->charHeight = height;
  block->gaps = gaps;
  block->textLength = length;
  if (OutputCode == 'E') block->fontCode = kFontLatin;
  return block;
}

SPictureBlock* COCREngine::WholePagePicture() const {
  auto [width, height] = OpenPage->GetSize();
  auto* picture = NewPicture(CRect{0, 0, width - 1, height - 1}, OUTWRITER_PICTURE_BITS);
  const bool mono = OpenPage->GetDepth() == 1;
  win::HGLOBAL block = mono ? OpenPage->GetBitsHandle() : OpenPage->GetSourceDib();
  if (block == nullptr) return picture;
  picture->kind = mono ? OUTWRITER_PICTURE_PAGE_BITS : OUTWRITER_PICTURE_PAGE_DIB;
  const size_t size =
      mono ? static_cast<size_t>(OpenPage->RowBytes()) * static_cast<size_t>(height) : win::GlobalSize(block);
  const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(block));
  picture->data = CopyBytes(bytes, size);
  win::GlobalUnlock(block);
  return picture;
}

SPictureBlock* COCREngine::RegionPicture(const CRect& rect) const {
  auto* picture = NewPicture(rect, OUTWRITER_PICTURE_BITS);
  if (OpenPage->GetDepth() == 1) {
    const size_t size = static_cast<size_t>((picture->width + 7) / 8) * static_cast<size_t>(picture->height);
    auto* bits = new uint8_t[std::max<size_t>(size, 1)]();
    if (OpenPage->CopyRectBits(PageRect{rect.left, rect.top, rect.right, rect.bottom}, bits, 0) == 0) {
      delete[] bits;
      return picture;
    }
    picture->data = bits;
  } else {
    const std::vector<uint8_t> dib = OpenPage->CropColorDIB(rect.left, rect.top, rect.right, rect.bottom);
    if (dib.empty()) return picture;
    picture->kind = OUTWRITER_PICTURE_DIB;
    picture->data = CopyBytes(dib.data(), dib.size());
  }
  return picture;
}

SPagePtr COCREngine::BuildSPage(int type) {
  if (!OpenPage) return nullptr;
  auto [width, height] = OpenPage->GetSize();
  const bool pdf = IsPdfExport(type);
  int32_t blocks = 0;
  for (int i = 0; i < LayoutRoot->Count(); ++i) {
    CRectRoot* child = LayoutRoot->GetAt(i);
    const int32_t kind = child->GetKind();
    if (kind & kKindPicture) ++blocks;
    if (hasResult_ && (AsTableWithGridConst(child) || IsTextKind(kind))) ++blocks;
  }
  if (blocks == 0) {
    if (!pdf) return nullptr;
    SPagePtr page = NewSPage(1);
    page->width = width;
    page->height = height;
    page->blocks[0] = {OUTWRITER_BLOCK_PICTURE, WholePagePicture()};
    return page;
  }
  const bool pagePicture = TextEncoding == 'D' && pdf;
  SPagePtr page = NewSPage(blocks + (LayoutRoot->redInk() ? 1 : 0) + (pagePicture ? 1 : 0));
  page->width = width;
  page->height = height;
  int32_t slot = 0;
  if (const std::optional<CRect>& red = LayoutRoot->redInk()) {
    SPictureBlock* picture = NewPicture(*red, OUTWRITER_PICTURE_BITS);
    if (OpenPage->GetDepth() == 24) {
      // The seal alone: the colour cut-out with everything but the red ink removed.
      const std::vector<uint8_t> dib = OpenPage->CropColorDIB(red->left, red->top, red->right, red->bottom);
      win::HGLOBAL block = dib.empty() ? nullptr : win::GlobalAlloc(win::GHND, dib.size());
      if (block) {
        std::memcpy(win::GlobalLock(block), dib.data(), dib.size());
        win::GlobalUnlock(block);
        OpenPage->IsolateRedInk(block);
        const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(block));
        picture->data = CopyBytes(bytes, win::GlobalSize(block));
        picture->kind = OUTWRITER_PICTURE_DIB;
        win::GlobalUnlock(block);
        win::GlobalFree(block);
      }
    }
    page->blocks[slot++] = {OUTWRITER_BLOCK_PICTURE, picture};
  }
  const TextBytes all = text();
  size_t cursor = 0;
  for (int i = 0; i < LayoutRoot->Count() && slot < page->blockCount; ++i) {
    CRectRoot* child = LayoutRoot->GetAt(i);
    const int32_t kind = child->GetKind();
    if (const CTable* table = AsTableWithGridConst(child)) {
      if (!hasResult_ || cursor >= all.size()) continue;
      size_t consumed = 0;
      STable* out = TableToSTable(*table, all, cursor, consumed, OutputCode,
                                  OutputCode == 'E' ? kFontLatin : kFontDefault);
      cursor += consumed;
      if (out) page->blocks[slot++] = {OUTWRITER_BLOCK_TABLE, out};
    } else if (IsTextKind(kind)) {
      if (!hasResult_) continue;
      const int region = FindRegionOverlapping(*child);
      if (region < 0) continue;
      STextBlock* block = MakeTextBlock(region, cursor, *child);
      if (block->textLength == 0) {
        DeleteTextBlock(block);
        ++slot;
        continue;
      }
      block->left = child->left;
      block->top = child->top;
      block->width = child->right - child->left + 1;
      block->height = child->bottom - child->top + 1;
      block->direction = (kind & kKindVertical) ? 1 : 8;
      page->blocks[slot++] = {OUTWRITER_BLOCK_TEXT, block};
    } else if (kind & kKindPicture) {
      page->blocks[slot++] = {OUTWRITER_BLOCK_PICTURE, RegionPicture(*child)};
    }
  }
  if (pagePicture) page->blocks[page->blockCount - 1] = {OUTWRITER_BLOCK_PICTURE, WholePagePicture()};
  return page;
}

int COCREngine::ExportText(win::SafeOutputFile& file) const {
  if (TextEncoding == 'T' || TextEncoding == 'U') {
    const std::u16string wide = WideText(text(), OutputCode);
    const std::string bytes = TextEncoding == 'T' ? win::ToUtf16LeBytes(wide) : win::Utf16ToUtf8(wide);
    return file.Write(bytes.data(), bytes.size()) ? 1 : 0;
  }
  const std::string expanded = ExpandText(text());
  return file.Write(expanded.data(), expanded.size()) ? 1 : 0;
}

int COCREngine::ExportToFile(const char* path) {
  if (path == nullptr || std::strlen(path) > kMaxPath) return 0;
  const int type = GetExportType(path, OutputCode);
  if (type == kExportText) {
    win::SafeOutputFile file;
    if (!file.Open(path)) return 0;
    static constexpr uint8_t kUtf16Mark[] = {0xFF, 0xFE};
    static constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    bool written = true;
    if (TextEncoding == 'T') written = file.Write(kUtf16Mark, sizeof kUtf16Mark);
    if (TextEncoding == 'U') written = file.Write(kUtf8Mark, sizeof kUtf8Mark);
    written = written && ExportText(file) != 0;
    return written && file.Commit() ? 1 : 0;
  }
  // Success means a file was written: an unknown extension, a missing outwriter or a file outwriter could
  // not write (a missing folder, a full disk) is a failure.
  if (type == kExportUnknown) return 0;
  const OutwriterFunctions& outwriter = Outwriter();
  if (!outwriter.exportToFile) return 0;
  SPagePtr page = BuildSPage(type);
  if (!page) return 0;
  page->dpi = OpenPage->GetDpi();
  const int written =
      outwriter.exportToFile(page.get(), path, type, PdfImageType, static_cast<float>(PdfRatio / 100.0));
  return written == 1 ? 1 : 0;
}

}  // namespace kvsdk
