// Reading the SPage records.
#include "PageModel.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "win/codepage.h"

namespace outwriter {
namespace {

// The SDK's pages and pictures are at most this many pixels across or down.
constexpr int kMaxSide = 32767;
// Chained pages beyond this are taken for a loop in the chain.
constexpr int kMaxPages = 10000;
// Text blocks in the Latin font are decoded with this code page, whatever the export type.
constexpr uint32_t kLatinCodePage = 1252;

// 0 and negative sides are refused, as are any above kMaxSide.
bool SideOk(int32_t side) { return side >= 1 && side <= kMaxSide; }

// A coordinate as the sum of record values, held within twice the largest page side either way, so that
// the writers' arithmetic on it never overflows.
int Coordinate(int64_t value) {
  // A value is clamped to -65534..65534, so a sum of record values far outside the page still
  // stays within int.
  return static_cast<int>(std::clamp<int64_t>(value, -2 * kMaxSide, 2 * kMaxSide));
}
// Negative lengths become 0.
int Length(int32_t value) { return std::clamp(value, 0, 2 * kMaxSide); }

// The most character boxes a text block may give (texts are read up to 65 534 bytes).
constexpr int32_t kMostCharBoxes = 2 * kMaxSide;

// The second unit of a surrogate pair, which is one character with the unit before it.
bool IsTrailSurrogate(const std::u16string& line, size_t i) {
  // A unit from 0xDC00 to 0xDFFF counts as a trail only when a lead unit from 0xD800 to 0xDBFF
  // comes right before it. A lone trail is counted as a character of its own.
  return i > 0 && line[i] >= 0xDC00 && line[i] < 0xE000 && line[i - 1] >= 0xD800 && line[i - 1] < 0xDC00;
}

// memcpy reads the value in the host's byte order without needing an aligned address.
uint32_t Read32(const uint8_t* data, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, data + offset, 4);
  return value;
}

uint16_t Read16(const uint8_t* data, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, data + offset, 2);
  return value;
}

// A 1-bit kit image of page bits (set bit black).
std::optional<imaging::Image> ImageOfBits(const uint8_t* bits, int width, int height) {
  imaging::Image image;
  // Both sides must pass SideOk before the 1-bit image is created.
  if (!SideOk(width) || !SideOk(height) || !image.Create(width, height, 1)) return std::nullopt;
  // The kit's index 0 is black: a set bit of the page is a cleared bit of the kit, rows bottom-up.
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = bits + rowBytes * static_cast<size_t>(y);
    // Page row y goes to kit row height - 1 - y, because the kit stores rows bottom-up.
    uint8_t* target = image.Row(height - 1 - y);
    for (size_t i = 0; i < rowBytes; ++i) target[i] = static_cast<uint8_t>(~source[i]);
  }
  return image;
}

// A kit image of a packed DIB whose size follows from its header.
std::optional<imaging::Image> ImageOfDib(const uint8_t* dib) {
  // Only a 40-byte header is accepted.
  if (Read32(dib, 0) != 40) return std::nullopt;
  const auto width = static_cast<int32_t>(Read32(dib, 4));
  const auto height = static_cast<int32_t>(Read32(dib, 8));
  const uint16_t bits = Read16(dib, 14);
  const uint32_t used = Read32(dib, 32);
  // A negative height marks a top-down DIB. INT32_MIN is refused first, because negating it would
  // overflow.
  if (!SideOk(width) || height == INT32_MIN || !SideOk(height < 0 ? -height : height)) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  // A full palette has 2^bits entries for 1 to 8 bits per pixel; 24- and 32-bit DIBs have none.
  const uint32_t full = bits <= 8 ? 1u << bits : 0;
  if (used > 256 || (bits <= 8 && used > full)) return std::nullopt;
  // A used count of 0 means the full palette.
  const size_t palette = used != 0 ? used : full;
  // Rows are padded to 4 bytes: a width of 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes.
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  // For example, an 8-bit DIB with used 0 has a palette of 256 * 4 = 1024 bytes after the 40-byte
  // header, followed by stride * |height| bytes of pixels.
  const size_t size = 40 + palette * 4 + stride * static_cast<size_t>(height < 0 ? -height : height);
  imaging::Image image;
  if (!image.ReadPackedDib(std::span<const uint8_t>(dib, size))) return std::nullopt;
  return image;
}

// A picture with pixel data of a known kind; std::nullopt when the data does not read as its kind says.
std::optional<Picture> ReadPicture(const SPictureBlock& record) {
  Picture picture;
  picture.left = Coordinate(record.left);
  picture.top = Coordinate(record.top);
  std::optional<imaging::Image> image;
  // The page kinds read their pixels the same way as the plain kinds and only mark the picture as
  // covering the whole page.
  switch (record.kind) {
    case OUTWRITER_PICTURE_BITS:
      image = ImageOfBits(record.data, record.width, record.height);
      break;
    case OUTWRITER_PICTURE_PAGE_BITS:
      picture.wholePage = true;
      image = ImageOfBits(record.data, record.width, record.height);
      break;
    case OUTWRITER_PICTURE_DIB:
      image = ImageOfDib(record.data);
      break;
    case OUTWRITER_PICTURE_PAGE_DIB:
      picture.wholePage = true;
      image = ImageOfDib(record.data);
      break;
    default:
      break;
  }
  // A kind outside the four cases, or pixels that fail to read, give std::nullopt.
  if (!image) return std::nullopt;
  // A whole-page picture is always drawn from the page's corner, whatever its record's position.
  if (picture.wholePage) picture.left = picture.top = 0;
  picture.image = std::move(*image);
  return picture;
}

std::vector<std::u16string> LinesOf(const char* text, int32_t length, uint32_t codePage) {
  std::vector<std::u16string> lines;
  if (text == nullptr || length <= 0) return lines;
  // The text ends at the first NUL byte or after `length` bytes, whichever comes first.
  const std::string_view bytes(text, strnlen(text, static_cast<size_t>(length)));
  size_t start = 0;
  while (start < bytes.size()) {
    // Each CR or LF ends a line. "a\n\nb" gives "a", "", "b", while a final break adds no empty
    // line: "a\n" gives just "a".
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    // A line that fails to convert is kept as an empty line, so the line count still matches the
    // breaks.
    lines.push_back(win::ToUtf16(bytes.substr(start, end - start), codePage).value_or(u""));
    // CR followed by LF counts as one break.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The boxes of a text block's characters, line by line, when it has one for each code point of `lines`.
std::vector<std::vector<CharPlace>> PlacesOf(const STextBlock& record,
                                             const std::vector<std::u16string>& lines) {
  std::vector<std::vector<CharPlace>> places;
  if (record.charBoxes == nullptr || record.charBoxCount <= 0 || record.charBoxCount > kMostCharBoxes)
    return places;
  size_t characters = 0;
  for (const std::u16string& line : lines)
    for (size_t i = 0; i < line.size(); ++i) characters += IsTrailSurrogate(line, i) ? 0 : 1;
  // The boxes are used only when there is one per code point, with surrogate pairs counted once. A
  // line u"A" followed by a pair needs exactly 2 boxes; any other count drops every box.
  if (characters != static_cast<size_t>(record.charBoxCount)) return places;
  size_t next = 0;
  for (const std::u16string& line : lines) {
    // Every line gets a row, including an empty one, so the rows stay in step with `lines`.
    std::vector<CharPlace>& row = places.emplace_back();
    for (size_t i = 0; i < line.size(); ++i) {
      if (IsTrailSurrogate(line, i)) continue;
      const STextCharBox& box = record.charBoxes[next++];
      CharPlace place;
      // A box with right < left or bottom < top marks its character as unplaced, but its edges are
      // still kept.
      place.placed = box.right >= box.left && box.bottom >= box.top;
      place.left = Coordinate(box.left);
      place.top = Coordinate(box.top);
      place.right = Coordinate(box.right);
      place.bottom = Coordinate(box.bottom);
      place.vertical = box.vertical != 0;
      row.push_back(place);
    }
  }
  return places;
}

// A text block; `dx`, `dy` move a cell's text from the table's corner to the page.
Text ReadText(const STextBlock& record, uint32_t codePage, int dx, int dy) {
  Text text;
  text.left = Coordinate(int64_t{record.left} + dx);
  text.top = Coordinate(int64_t{record.top} + dy);
  text.width = Length(record.width);
  text.height = Length(record.height);
  text.vertical = record.direction == OUTWRITER_DIRECTION_VERTICAL;
  text.fontCode = record.fontCode;
  // The character height is held to 1..4096.
  text.charHeight = std::clamp(record.charHeight, 1, 4096);
  // Only the low 24 bits, the colour, are kept.
  text.colour = static_cast<uint32_t>(record.colour) & 0xFFFFFF;
  // `gaps` packs the line gap in its high 16 bits and the character gap in its low 16: 0x00080004
  // gives a line gap of 8 and a character gap of 4. A negative `gaps` shifts to a negative line
  // gap, which is clamped to 0.
  text.lineGap = std::clamp(record.gaps >> 16, 0, 4096);
  text.charGap = std::clamp(record.gaps & 0xFFFF, 0, 4096);
  text.codePage = record.fontCode == OUTWRITER_FONT_LATIN ? kLatinCodePage : codePage;
  text.lines = LinesOf(record.text, record.textLength, text.codePage);
  text.places = PlacesOf(record, text.lines);
  return text;
}

Table ReadTable(const STable& record, uint32_t codePage) {
  Table table;
  table.left = Coordinate(record.left);
  table.top = Coordinate(record.top);
  table.width = Length(record.width);
  table.height = Length(record.height);
  // Without cells, the table keeps rows 0.
  if (record.cells == nullptr) return table;
  // A negative cellCount reads no cells.
  for (int32_t i = 0; i < record.cellCount; ++i) {
    const STableCell& source = record.cells[i];
    Cell cell;
    // Rows are held to 0..cellCount, so table.rows can be at most cellCount + 1.
    cell.row = std::clamp(source.row, 0, record.cellCount);
    cell.width = Length(source.width);
    cell.height = Length(source.height);
    // The left edge is derived from the inclusive right edge: right 199 and width 100 give a left
    // of 100 from the table's corner.
    cell.left = Coordinate(int64_t{table.left} + source.right - cell.width + 1);
    cell.top = Coordinate(int64_t{table.top} + source.top);
    cell.topBorder = source.topBorder != 0;
    cell.leftBorder = source.leftBorder != 0;
    cell.bottomBorder = source.bottomBorder != 0;
    cell.rightBorder = source.rightBorder != 0;
    if (source.contentType == OUTWRITER_BLOCK_TEXT && source.content != nullptr)
      cell.text = ReadText(*source.content, codePage, table.left, table.top);
    // The row count is one more than the largest row seen.
    table.rows = std::max(table.rows, cell.row + 1);
    table.cells.push_back(std::move(cell));
  }
  return table;
}

}  // namespace

// Only the plain PDF type leaves its Chinese code page to be decided from the text. The other
// plain types are fixed at 936, and the named variants at 950, 932 or 949.
std::optional<ExportType> ExportTypeOf(int type) {
  switch (type) {
    case OUTWRITER_PDF:
      return ExportType{Format::kPdf, 936, true};
    case OUTWRITER_HTML:
      return ExportType{Format::kHtml, 936};
    case OUTWRITER_RTF:
      return ExportType{Format::kRtf, 936};
    case OUTWRITER_XLS:
      return ExportType{Format::kSpreadsheet, 936};
    case OUTWRITER_RTF_BIG5:
      return ExportType{Format::kRtf, 950};
    case OUTWRITER_HTML_BIG5:
      return ExportType{Format::kHtml, 950};
    case OUTWRITER_XLS_BIG5:
      return ExportType{Format::kSpreadsheet, 950};
    case OUTWRITER_PDF_JAPANESE:
      return ExportType{Format::kPdf, 932};
    case OUTWRITER_HTML_JAPANESE:
      return ExportType{Format::kHtml, 932};
    case OUTWRITER_RTF_JAPANESE:
      return ExportType{Format::kRtf, 932};
    case OUTWRITER_XLS_JAPANESE:
      return ExportType{Format::kSpreadsheet, 932};
    case OUTWRITER_PDF_KOREAN:
      return ExportType{Format::kPdf, 949};
    case OUTWRITER_HTML_KOREAN:
      return ExportType{Format::kHtml, 949};
    case OUTWRITER_RTF_KOREAN:
      return ExportType{Format::kRtf, 949};
    case OUTWRITER_XLS_KOREAN:
      return ExportType{Format::kSpreadsheet, 949};
    default:
      return std::nullopt;
  }
}

uint32_t ChineseCodePageOf(const SPage* page) {
  std::string bytes;
  // Text in the Latin font, or with no bytes, adds nothing. Each other text is added up to its
  // first NUL byte and ends with '\n'.
  auto add = [&bytes](const STextBlock* text) {
    if (text == nullptr || text->fontCode == OUTWRITER_FONT_LATIN || text->text == nullptr ||
        text->textLength <= 0)
      return;
    bytes.append(text->text, strnlen(text->text, static_cast<size_t>(text->textLength)));
    bytes += '\n';
  };
  // The chain is read no further than kMaxPages, so a looping chain still ends.
  for (int pages = 0; page != nullptr && pages < kMaxPages; page = page->next, ++pages) {
    for (int32_t i = 0; page->blocks != nullptr && i < page->blockCount; ++i) {
      const SPageBlock& block = page->blocks[i];
      if (block.record == nullptr) continue;
      if (block.type == OUTWRITER_BLOCK_TEXT) add(static_cast<const STextBlock*>(block.record));
      if (block.type != OUTWRITER_BLOCK_TABLE) continue;
      const auto& table = *static_cast<const STable*>(block.record);
      // Table cells holding text are collected as well.
      for (int32_t c = 0; table.cells != nullptr && c < table.cellCount; ++c)
        if (table.cells[c].contentType == OUTWRITER_BLOCK_TEXT) add(table.cells[c].content);
    }
  }
  // When the bytes do not decode as 950, the answer is 936, even if they fail as 936 too.
  if (!win::ToUtf16(bytes, 950, win::OnInvalid::kFail)) return 936;
  if (!win::ToUtf16(bytes, 936, win::OnInvalid::kFail)) return 950;
  size_t doubles = 0, lowTrails = 0;
  // Each byte from 0x81 up is taken as a lead and its next byte as a trail, which is skipped over.
  // The condition i + 1 < size keeps a lead at the very end from being read.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (static_cast<uint8_t>(bytes[i]) < 0x81) continue;
    const auto trail = static_cast<uint8_t>(bytes[++i]);
    ++doubles;
    if (trail >= 0x40 && trail <= 0x7E) ++lowTrails;
  }
  // At least a fifth of the double-byte characters must have low trails: 2 of 10 give 2 * 5 >= 10,
  // so 950. Text with no double-byte characters gives 936.
  return doubles > 0 && lowTrails * 5 >= doubles ? 950 : 936;
}

std::optional<std::vector<Page>> ReadPages(const SPage* record, uint32_t codePage) {
  std::vector<Page> pages;
  for (; record != nullptr; record = record->next) {
    // The 10001st page fails the whole read, as do a side outside 1..32767 and a negative block
    // count.
    if (pages.size() == kMaxPages || !SideOk(record->width) || !SideOk(record->height) ||
        record->blockCount < 0)
      return std::nullopt;
    Page page;
    page.width = record->width;
    page.height = record->height;
    // A dpi of 0 or less is read as 300, so the writers never divide by zero.
    page.dpi = record->dpi > 0 ? record->dpi : 300;
    for (int32_t i = 0; record->blocks != nullptr && i < record->blockCount; ++i) {
      const SPageBlock& block = record->blocks[i];
      // Blocks with no record, and block types not handled below, are left out without failing the
      // read.
      if (block.record == nullptr) continue;
      switch (block.type) {
        case OUTWRITER_BLOCK_TEXT:
          page.blocks.emplace_back(ReadText(*static_cast<const STextBlock*>(block.record), codePage, 0, 0));
          break;
        case OUTWRITER_BLOCK_PICTURE: {
          // A picture without data, or of a kind not known here, is left out.
          const auto& source = *static_cast<const SPictureBlock*>(block.record);
          if (source.data == nullptr ||
              (source.kind != OUTWRITER_PICTURE_BITS && source.kind != OUTWRITER_PICTURE_DIB &&
               source.kind != OUTWRITER_PICTURE_PAGE_BITS && source.kind != OUTWRITER_PICTURE_PAGE_DIB))
            break;
          std::optional<Picture> picture = ReadPicture(source);
          // A known kind whose pixels do not read fails every page, not just this block.
          if (!picture) return std::nullopt;
          page.blocks.emplace_back(std::move(*picture));
          break;
        }
        case OUTWRITER_BLOCK_TABLE:
          page.blocks.emplace_back(ReadTable(*static_cast<const STable*>(block.record), codePage));
          break;
        default:
          break;
      }
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace outwriter
