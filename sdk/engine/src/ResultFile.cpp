// Writing and reading result files.
#include "ResultFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "CTable.h"
#include "CharRecord.h"
#include "EscapedText.h"
#include "RegionKinds.h"
#include "win/safe_output_file.h"

namespace kvsdk {
namespace {

// The 19 bytes before the region count are the 3-byte tag plus the page's left, right, top and
// bottom as 4-byte ints (3 + 4 × 4 = 19). EncodeResult, EncodeLayout and InfoFile must agree on
// this.
constexpr uint64_t kCountOffset = 19;
// Each region record is five 4-byte ints: left, right, top, bottom and kind.
constexpr uint64_t kRegionBytes = 20;
// Cells are stored as their raw in-memory bytes, so the file's cell size follows this type's size.
constexpr uint64_t kCellBytes = sizeof(kvx::TableCell);

// Writes the value's four bytes in host byte order, with no padding.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

void PutRegion(std::vector<uint8_t>& out, const CRect& rect, int32_t kind) {
  PutInt(out, rect.left);
  PutInt(out, rect.right);
  PutInt(out, rect.top);
  PutInt(out, rect.bottom);
  PutInt(out, kind);
}

// A missing or empty grid is written as a single zero row count. SkipRegion reads that as the end
// of the table block, so nothing else follows it.
void PutGrid(std::vector<uint8_t>& out, const kvx::TableGrid* grid) {
  if (grid == nullptr || grid->rows <= 0) {
    PutInt(out, 0);
    return;
  }
  PutInt(out, grid->rows);
  PutInt(out, grid->columns);
  for (int r = 0; r < grid->rows; ++r) PutInt(out, grid->cellsPerRow[r]);
  // All row counts come first and all cell blocks after them, the order SkipRegion reads them back
  // in. A negative row count adds no cell bytes.
  for (int r = 0; r < grid->rows; ++r) {
    const auto* cells = reinterpret_cast<const uint8_t*>(grid->rowCells[r]);
    out.insert(out.end(), cells, cells + kCellBytes * std::max(grid->cellsPerRow[r], 0));
  }
}

[[noreturn]] void Damaged() { throw std::runtime_error("damaged result file"); }

char CharTypeDigit(char letter) {
  switch (letter) {
    case 'F':
      return '1';
    case 'K':
      return '2';
    case 'H':
      return '3';
    case 'Y':
      return '4';
    case 'L':
      return '5';
    default:
      return '0';
  }
}

}  // namespace

// The extension is taken only after the last '.' that lies inside the file name. For example,
// ("scan.tif", "PST") gives "scan.PST", while "/a.b/img" and ".hidden" get ".PST" appended.
std::string ReplaceExtension(const std::string& path, const char* extension) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string stem = dot != std::string::npos && dot > nameStart ? path.substr(0, dot) : path;
  return stem + "." + extension;
}

// The last three characters of the path. For "ab" the tag is 'a', 'b', NUL.
void TagOf(const std::string& path, char tag[3]) {
  std::memset(tag, 0, 3);
  size_t take = std::min<size_t>(3, path.size());
  std::memcpy(tag, path.data() + path.size() - take, take);
}

std::vector<uint8_t> EncodeResult(const char tag[3], const CImageBound& root, const COCREditor& result) {
  std::vector<uint8_t> out(tag, tag + 3);
  const CRect& page = root.rect();
  PutInt(out, page.left);
  PutInt(out, page.right);
  PutInt(out, page.top);
  PutInt(out, page.bottom);
  // The red-ink record is counted here but written after all children, so a reader sees it as the
  // last region.
  PutInt(out, root.Count() + (root.redInk() ? 1 : 0));
  for (int i = 0; i < root.Count(); ++i) {
    const CRectRoot* child = root.GetAt(i);
    PutRegion(out, child->rect(), child->GetKind());
    if ((child->GetKind() & kLayoutTable) != 0) {
      // A region flagged as a table that is not a CTable still gets a zero grid. This keeps
      // readers in step with the next record.
      const auto* table = dynamic_cast<const CTable*>(child);
      PutGrid(out, table != nullptr ? table->grid() : nullptr);
    }
  }
  if (root.redInk()) PutRegion(out, *root.redInk(), kLayoutRedInk);
  // The records follow the text with no count of their own. GetCharInfo finds one from the text's
  // escape index.
  if (result.hasResult()) {
    TextBytes text = result.text();
    PutInt(out, static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), result.records().begin(), result.records().end());
  }
  return out;
}

std::vector<uint8_t> EncodeLayout(const std::string& imagePath, int width, int height, int count,
                                  const KVOCR_REGION* regions) {
  char tag[3];
  TagOf(imagePath, tag);
  std::vector<uint8_t> out(tag, tag + 3);
  // The page rectangle spans 0 to width-1 and 0 to height-1.
  PutInt(out, 0);
  PutInt(out, width - 1);
  PutInt(out, 0);
  PutInt(out, height - 1);
  const int n = regions != nullptr ? std::max(count, 0) : 0;
  PutInt(out, n);
  for (int i = 0; i < n; ++i) {
    const KVOCR_REGION& r = regions[i];
    const int32_t kind = LayoutKindOfInterface(r.kind);
    PutRegion(out, CRect{r.left, r.top, r.right, r.bottom}, kind);
    // A table region gets a zero row count, so SkipRegion's table branch finds an empty grid.
    if (kind == kLayoutTable) PutInt(out, 0);
  }
  return out;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  win::SafeOutputFile file;
  // The calls short-circuit, so Commit only runs after a complete write.
  return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

InfoFile& Info() {
  // Created on first use and shared by every query in the process.
  static InfoFile info;
  return info;
}

int InfoFile::Open(const std::string& path) {
  // Any previously open file is released first, even when this open then fails.
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return KVOCR_ERR_OPEN;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return KVOCR_ERR_OPEN;
  }
  fd_ = fd;
  // size_ must be set before the walk, because ReadAt bounds every read by it.
  size_ = static_cast<uint64_t>(status.st_size);
  path_ = path;
  try {
    const int32_t count = ReadInt(kCountOffset);
    if (count < 0) Damaged();
    uint64_t offset = kCountOffset + 4;
    // Walking every region record (and table grid) is the only way to find where the text part
    // begins.
    for (int32_t i = 0; i < count; ++i) offset = SkipRegion(offset);
    textPosition_ = offset;
  } catch (...) {
    // A damaged layout leaves nothing open before the exception goes on to the caller.
    Close();
    throw;
  }
  return KVOCR_OK;
}

void InfoFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  textPosition_ = 0;
  path_.clear();
}

bool InfoFile::ReadAt(uint64_t offset, void* out, size_t size) const {
  // The order of the checks avoids unsigned wraparound. With size_ 100, offset 98 and size 4, 4 >
  // 2 rejects the read.
  if (fd_ < 0 || offset > size_ || size > size_ - offset) return false;
  return ::pread(fd_, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

int32_t InfoFile::ReadInt(uint64_t offset) const {
  int32_t value = 0;
  if (!ReadAt(offset, &value, 4)) Damaged();
  return value;
}

uint64_t InfoFile::SkipRegion(uint64_t offset) const {
  // The kind is the record's fifth int, 16 bytes in.
  const int32_t kind = ReadInt(offset + 16);
  offset += kRegionBytes;
  if ((kind & kLayoutTable) == 0) return offset;
  const int32_t rows = ReadInt(offset);
  offset += 4;
  if (rows < 0) Damaged();
  if (rows == 0) return offset;
  offset += 4;  // columns
  uint64_t cells = 0;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t inRow = ReadInt(offset);
    if (inRow < 0) Damaged();
    cells += static_cast<uint64_t>(inRow);
    offset += 4;
  }
  // Every cell must lie inside the file.
  if (cells > (size_ - std::min(size_, offset)) / kCellBytes) Damaged();
  return offset + cells * kCellBytes;
}

void InfoFile::GetLayout(int max, int& count, KVOCR_REGION* regions) {
  if (!IsOpen()) Damaged();
  const int32_t stored = ReadInt(kCountOffset);
  // A negative stored count reads no regions.
  const int n = std::min(stored, max);
  count = 0;
  uint64_t offset = kCountOffset + 4;
  for (int i = 0; i < n; ++i) {
    int32_t record[5];
    if (!ReadAt(offset, record, sizeof record)) Damaged();
    KVOCR_REGION& region = regions[count++];
    region.left = record[0];
    region.top = record[2];
    region.right = record[1];
    region.bottom = record[3];
    // The current field is passed as the fallback, so an unknown kind leaves what the caller put
    // there.
    region.kind = InterfaceKindOfLayout(record[4], region.kind);
    offset = SkipRegion(offset);
  }
}

int InfoFile::GetCharInfo(int position, KVOCR_CHARINFO& info) {
  if (!IsOpen()) Damaged();
  int32_t length = 0;
  if (!ReadAt(textPosition_, &length, 4)) return KVOCR_ERR_READ;
  // The 4-byte read above succeeded, so textPosition_ + 4 ≤ size_ and this subtraction cannot
  // wrap.
  if (length < 0 || static_cast<uint64_t>(length) > size_ - textPosition_ - 4) return KVOCR_ERR_READ;
  std::vector<uint8_t> text(static_cast<size_t>(length));
  if (!ReadAt(textPosition_ + 4, text.data(), text.size())) return KVOCR_ERR_READ;
  size_t pos = 0;
  // Steps over whole text elements, not bytes. A negative position skips the walk and is then
  // rejected as past the end.
  for (int step = 0; step < position && pos < text.size(); ++step) pos += ElementLength(text[pos]);
  if (position < 0 || pos >= text.size()) return KVOCR_ERR_PASTEND;
  std::optional<Escape> escape = EscapeAt(text, pos);
  if (!escape) {
    std::memset(&info, 0, sizeof info);
    return KVOCR_ERR_NOTCHAR;
  }
  CharRecord record;
  // Records sit after the text in escape-index order, each kCharRecordSize bytes.
  const uint64_t recordOffset = textPosition_ + 4 + text.size() + uint64_t{escape->index} * kCharRecordSize;
  if (!ReadAt(recordOffset, &record, sizeof record)) return KVOCR_ERR_READ;
  // The two orientations store the box's fields in different places and directions. A vertical
  // record gives the right edge and grows leftward.
  if (IsVertical(record)) {
    info.right = record.box14;
    info.top = record.box16;
    info.left = info.right - record.box18;
    info.bottom = info.top + record.box20;
  } else {
    info.left = record.box16;
    info.top = record.box14;
    info.right = info.left + record.box20;
    info.bottom = info.top + record.box18;
  }
  info.type = CharTypeDigit(TypeLetter(record));
  std::memcpy(info.codes, record.codes, sizeof info.codes);
  info.confidence = record.confidence;
  return KVOCR_OK;
}

std::string InfoFile::Tag() {
  char tag[3];
  // An empty string when no file is open or it is shorter than three bytes.
  if (!ReadAt(0, tag, 3)) return {};
  return std::string(tag, 3);
}

}  // namespace kvsdk
