// Editing the result: cursor, insertion, deletion, paste, copy, saving, and the readers an editor shows
// the result with. The text and the records stay in step: after every change the records are renumbered
// from the lines their escapes stand in.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "COCREditor.h"
#include "PageBits.h"
#include "win/fileio.h"

namespace kvsdk {
namespace {

// Display columns of the element at `pos`: a two-byte character, or the escape of one, takes 2.
int DisplayWidth(TextBytes text, size_t pos) {
  // An escape stands for one character: the byte after the mark is its lead byte, 0 for a
  // single-byte character. So only an escape with a non-zero lead counts two columns, and a
  // cut-off escape counts one.
  if (text[pos] == kEscapeMark) return WholeElementAt(text, pos) && text[pos + 1] != 0 ? 2 : 1;
  return text[pos] > kEscapeMark ? 2 : 1;
}

// The code of the element at `pos`: lead byte * 256 + trail byte, or the single byte.
uint16_t CodeAt(TextBytes text, size_t pos) {
  if (const std::optional<Escape> escape = EscapeAt(text, pos)) {
    // A single-byte character in an escape has lead 0, so its code is just the byte. Lead 0x88
    // with trail 0x9F gives 0x889F.
    return static_cast<uint16_t>(escape->first << 8 | escape->second);
  }
  // A lead byte that is the very last byte has no trail and is returned alone.
  if (text[pos] > kEscapeMark && pos + 1 < text.size())
    return static_cast<uint16_t>(text[pos] << 8 | text[pos + 1]);
  return text[pos];
}

bool IsLineEndByte(uint8_t byte) { return byte == '\r' || byte == '\n'; }

// Whether a pasted byte may be the second byte of a two-byte character. A line break, another control
// byte or 0xFF after a lead byte leaves the lead byte alone (it becomes a space) and is taken for itself.
bool CanTrailLeadByte(uint8_t byte) { return byte >= 0x20 && byte != 0xFF; }

// Whether inserted bytes keep the text well formed: no escape mark, whole two-byte characters, a CR
// only before an LF.
bool IsWellFormedInsertion(std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = bytes[i];
    if (byte == kEscapeMark) return false;
    if (byte > kEscapeMark) {
      // A lead byte takes the next byte as its trail, whatever that byte is. A lead byte as the
      // last byte would leave half a character, so the insertion is refused.
      if (++i >= bytes.size()) return false;
    } else if (byte == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
      // A lone LF is accepted, but a CR passes only when an LF follows it.
      return false;
    }
  }
  return true;
}

bool StoredRecordFits(std::span<const uint8_t> records, uint16_t index) {
  // For example, index 3 needs 4 * kCharRecordSize bytes.
  return (static_cast<size_t>(index) + 1) * kCharRecordSize <= records.size();
}

CharRecord LoadRecord(std::span<const uint8_t> records, uint16_t index) {
  // This dereferences without a check, so callers first confirm the index fits with
  // StoredRecordFits, as InsertText and RenumberRecords do.
  return *ReadCharRecord(records, index);
}

void StoreRecordAt(std::vector<uint8_t>& records, uint16_t index, const CharRecord& record) {
  // Writes the record's bytes in place. The index must already fit, because `records` is never
  // grown here.
  std::memcpy(records.data() + static_cast<size_t>(index) * kCharRecordSize, &record, kCharRecordSize);
}

// Calls visit(pos) for every element start of the text, in order, until it returns true.
template <typename Visit>
void ForEachElement(TextBytes text, Visit visit) {
  // Steps by the smaller of the element length and the bytes left. A cut-off last element then
  // still ends the walk exactly at the end, so a visitor may see a start whose element is not
  // whole.
  for (size_t pos = 0; pos < text.size(); pos += std::min(ElementLength(text[pos]), text.size() - pos)) {
    if (visit(pos)) return;
  }
}

}  // namespace

// An offset is a boundary when it starts an element, or when it is the end of a text whose last
// element is whole.
bool COCREditor::IsEditBoundary(size_t offset) const {
  const TextBytes all = text();
  if (offset > all.size()) return false;
  // Splitting CR LF would leave a CR without its LF.
  if (offset > 0 && offset < all.size() && all[offset - 1] == '\r' && all[offset] == '\n') return false;
  if (offset == all.size()) {
    bool whole = true;
    // Each element overwrites `whole`, so only the last one decides. An empty text gives true.
    ForEachElement(all, [&](size_t pos) {
      whole = ElementLength(all[pos]) <= all.size() - pos;
      return false;
    });
    return whole;
  }
  bool found = false;
  // The walk stops at the first start at or past the offset. An offset inside a two-byte character
  // or an escape therefore fails.
  ForEachElement(all, [&](size_t pos) {
    found = pos == offset;
    return pos >= offset;
  });
  return found;
}

namespace {

// The end of the part of the text an edit may touch: before the final CR LF.
size_t EditableEnd(TextBytes text) {
  const size_t n = text.size();
  // "AB\r\n" gives 2, so edits never reach the closing line break. A text without that break is
  // editable to its end.
  return n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n' ? n - 2 : n;
}

}  // namespace

// The line is the count of LFs before the cursor. The column is the display width since the last
// LF, and CR adds nothing.
void COCREditor::UpdateCursorPosition() {
  const TextBytes all = text();
  cursorLine_ = 0;
  cursorColumn_ = 0;
  ForEachElement(all, [&](size_t pos) {
    if (pos >= cursor_) return true;
    if (all[pos] == '\n') {
      ++cursorLine_;
      cursorColumn_ = 0;
    } else if (all[pos] != '\r') {
      cursorColumn_ += DisplayWidth(all, pos);
    }
    return false;
  });
}

void COCREditor::SetCursor(size_t offset) {
  const TextBytes all = text();
  size_t at = 0;
  ForEachElement(all, [&](size_t pos) {
    // Keeps the last element start not past `offset`, so an offset inside a character snaps back
    // to its start. With a two-byte character at 4 and 5, offset 5 gives 4.
    if (pos > offset) return true;
    at = pos;
    return false;
  });
  // An offset at or past the end puts the cursor at the end.
  cursor_ = offset >= all.size() ? all.size() : at;
  UpdateCursorPosition();
}

// Walks the text line by line and rewrites the line fields of each record whose escape appears.
// This keeps the records in step with the edited text.
void COCREditor::RenumberRecords() {
  const TextBytes all = text();
  const size_t recordCount = records_.size() / kCharRecordSize;
  std::vector<bool> named(recordCount, false);
  int16_t lastRegion = -1;
  int lastLineNumber = 0;
  int linesSince = 0;  // lines since the last line that held a character
  bool anyLine = false;
  std::vector<uint16_t> lineIndices;
  size_t pos = 0;
  while (pos < all.size()) {
    const size_t lineEnd = pos + OffsetAfterLines(all.subspan(pos), 1);
    lineIndices.clear();
    // Only escapes whose record is stored count, and the scan stops at a cut-off element.
    for (size_t p = pos; p < lineEnd && WholeElementAt(all, p); p += ElementLength(all[p])) {
      if (const std::optional<Escape> escape = EscapeAt(all, p);
          escape && StoredRecordFits(records_, escape->index)) {
        lineIndices.push_back(escape->index);
      }
    }
    // Counts every line, blank ones too, so a gap between two lines of one region shows in their
    // numbers.
    ++linesSince;
    if (!lineIndices.empty()) {
      const CharRecord first = LoadRecord(records_, lineIndices.front());
      // A line continuing its region counts on from the region's line before it; the first line of a
      // region keeps the number it has.
      const int lineNumber =
          anyLine && first.region == lastRegion ? lastLineNumber + linesSince : first.lineNumber;
      // Suppose the region's previous line was numbered 5 and one blank line lies between. Then
      // linesSince is 2 and this line becomes 7. Every character of the line gets the same number,
      // the line's character count and its place in the line.
      for (size_t k = 0; k < lineIndices.size(); ++k) {
        CharRecord record = LoadRecord(records_, lineIndices[k]);
        record.lineNumber = static_cast<uint8_t>(lineNumber);
        record.lineChars = static_cast<uint8_t>(lineIndices.size());
        record.indexInLine = static_cast<uint8_t>(k);
        StoreRecordAt(records_, lineIndices[k], record);
        named[lineIndices[k]] = true;
      }
      // Only lines with characters update lastRegion, so blank lines never break a region's run.
      lastRegion = first.region;
      lastLineNumber = lineNumber;
      linesSince = 0;
      anyLine = true;
    }
    pos = lineEnd;
  }
  for (size_t i = 0; i < recordCount; ++i) {
    if (named[i]) continue;
    CharRecord record = LoadRecord(records_, static_cast<uint16_t>(i));
    // Records whose escape is no longer in the text, such as deleted ones, get region -1.
    record.region = -1;
    StoreRecordAt(records_, static_cast<uint16_t>(i), record);
  }
}

bool COCREditor::InsertText(size_t offset, std::span<const uint8_t> bytes, bool replace) {
  if (!hasResult_) return false;
  // With replace, the escape at `offset` gets a new character in place and the text keeps its
  // length. So no renumbering or cursor move is needed.
  if (replace) {
    const std::optional<Escape> escape = EscapeAt(text(), offset);
    // A Latin result's characters above 0x80 are one byte each, as its records hold them.
    const bool latin = AllowsExtendedCodes() != 0;
    const bool single = bytes.size() == 1 && (bytes[0] < kEscapeMark || (latin && bytes[0] > kEscapeMark));
    // A non-Latin result accepts a byte above the mark only as the lead of a pair.
    const bool pair = !latin && bytes.size() == 2 && bytes[0] > kEscapeMark;
    if (!escape || !(single || pair) || !StoredRecordFits(records_, escape->index) || !IsEditBoundary(offset))
      return false;
    // The escape holds the lead, then the trail. A single byte gets lead 0, which DisplayWidth and
    // CodeAt rely on.
    text_[offset + 1] = single ? 0 : bytes[0];
    text_[offset + 2] = single ? bytes[0] : bytes[1];
    CharRecord record = LoadRecord(records_, escape->index);
    // 'A' marks the character as sure, so FindDoubtful skips it and GetCharInfoList flags it.
    record.confidence = 'A';
    // The record keeps the lead in the low byte: 'x' gives 0x7800, and the pair 0x88 0x9F gives
    // 0x9F88.
    record.codes[0] =
        single ? static_cast<uint16_t>(bytes[0] << 8) : static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    StoreRecordAt(records_, escape->index, record);
    modified_ = true;
    return true;
  }
  // The insertion must lie within the editable part, at a boundary, be well formed, and fit the
  // room left under textCapacity_. The min makes that room 0 rather than wrapping when textLength_
  // is over capacity.
  if (bytes.empty() || offset > EditableEnd(text()) || !IsEditBoundary(offset) ||
      !IsWellFormedInsertion(bytes) || bytes.size() > textCapacity_ - std::min(textCapacity_, textLength_))
    return false;
  text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin(), bytes.end());
  textLength_ = text_.size();
  // The text is non-empty here, so textLength_ - 1 cannot wrap.
  lineCount_ = CountLines(0, textLength_ - 1);
  RenumberRecords();
  cursor_ = offset + bytes.size();
  UpdateCursorPosition();
  modified_ = true;
  return true;
}

bool COCREditor::DeleteText(size_t from, size_t count) {
  if (!hasResult_) return false;
  const size_t end = EditableEnd(text());
  // `from` must lie before the final CR LF, so that line break is never deleted.
  if (from >= end || count == 0) return false;
  // Capping count by the text size keeps from + count from overflowing. The end is then held to
  // the editable part.
  const size_t to = std::min(end, from + std::min(count, text_.size()));
  // Both ends must be boundaries, so no character, escape or CR LF is cut.
  if (!IsEditBoundary(from) || !IsEditBoundary(to)) return false;
  text_.erase(text_.begin() + static_cast<std::ptrdiff_t>(from),
              text_.begin() + static_cast<std::ptrdiff_t>(to));
  textLength_ = text_.size();
  // An emptied text has no last byte to count to, hence the 0.
  lineCount_ = textLength_ ? CountLines(0, textLength_ - 1) : 0;
  RenumberRecords();
  cursor_ = from;
  UpdateCursorPosition();
  modified_ = true;
  return true;
}

bool COCREditor::PasteText(std::string_view pasted) {
  std::vector<uint8_t> bytes;
  bytes.reserve(pasted.size() + pasted.size() / 2);
  for (size_t i = 0; i < pasted.size(); ++i) {
    const auto byte = static_cast<uint8_t>(pasted[i]);
    if (byte == '\r' || byte == '\n') {
      // CR LF, a lone CR and a lone LF all end a line with CR LF.
      if (byte == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
      bytes.push_back('\r');
      bytes.push_back('\n');
    } else if (byte > kEscapeMark && byte != 0xFF && i + 1 < pasted.size() &&
               CanTrailLeadByte(static_cast<uint8_t>(pasted[i + 1]))) {
      // A lead byte keeps its trail only when that byte is printable. The two bytes then go in as
      // one character.
      bytes.push_back(byte);
      bytes.push_back(static_cast<uint8_t>(pasted[++i]));
    } else if (byte < 0x20 || byte >= kEscapeMark) {
      bytes.push_back(' ');
    } else {
      bytes.push_back(byte);
    }
  }
  // This can still fail, for example past the editable end or when the text is full.
  return InsertText(cursor_, bytes);
}

// Expands each element starting in [from, to) into a movable, NUL-terminated global block, which
// the caller then owns. An empty range or a failed allocation gives null.
win::HGLOBAL COCREditor::CopyRange(size_t from, size_t to) const {
  const TextBytes all = text();
  to = std::min(to, all.size());
  if (from >= to) return nullptr;
  std::string out;
  ForEachElement(all, [&](size_t pos) {
    if (pos >= to) return true;
    if (pos >= from) AppendExpanded(all, pos, out);
    return false;
  });
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, out.size() + 1);
  if (block == nullptr) return nullptr;
  auto* bytes = static_cast<char*>(win::GlobalLock(block));
  std::memcpy(bytes, out.data(), out.size());
  bytes[out.size()] = '\0';
  win::GlobalUnlock(block);
  return block;
}

size_t COCREditor::MoveCursor(int lines, int columns) {
  const TextBytes all = text();
  // The lines the cursor may stand on: those ending in LF, and a last line without one.
  const int allLines = kvsdk::CountLines(all, 0, all.size());
  // An empty text, or one ending in LF, has no line after the last LF to stand on.
  const int lastLine = std::max(0, all.empty() || all.back() == '\n' ? allLines - 1 : allLines);
  const int line = std::clamp<int64_t>(static_cast<int64_t>(cursorLine_) + lines, 0, lastLine);
  const int64_t column = std::max<int64_t>(0, static_cast<int64_t>(cursorColumn_) + columns);
  size_t pos = OffsetAfterLines(all, line);
  int64_t at = 0;
  // Steps over whole elements while the next one fits within the wanted column. On a line holding
  // a two-byte character then 'b', column 3 lands after 'b', and column 1 stays before the
  // two-byte character.
  while (WholeElementAt(all, pos) && !IsLineEndByte(all[pos]) && at + DisplayWidth(all, pos) <= column) {
    at += DisplayWidth(all, pos);
    pos += ElementLength(all[pos]);
  }
  cursor_ = pos;
  // The column is recomputed from where the cursor landed, so the requested column is not kept.
  UpdateCursorPosition();
  return cursor_;
}

std::string COCREditor::GetLineText(int line, std::string* classes) const {
  const TextBytes all = text();
  std::string out;
  if (classes) classes->clear();
  if (line < 0) return out;
  const size_t start = OffsetAfterLines(all, line);
  // A later line must start after an LF; otherwise the text has fewer lines and the result is
  // empty.
  if (line > 0 && (start >= all.size() || all[start - 1] != '\n')) return out;
  for (size_t pos = start; pos < all.size() && !IsLineEndByte(all[pos]);) {
    const size_t before = out.size();
    // AppendExpanded returns the element's length in the text and may write several bytes for it.
    const size_t length = AppendExpanded(all, pos, out);
    if (classes) {
      char letter = ' ';
      if (const std::optional<Escape> escape = EscapeAt(all, pos)) {
        if (const std::optional<CharRecord> record = RecordFor(escape->index)) letter = record->confidence;
      }
      // Each output byte of an element gets its record's confidence letter, or a space for plain
      // text. So classes matches out byte for byte.
      classes->append(out.size() - before, letter);
    }
    pos += length;
  }
  return out;
}

// Forward takes the first character after the cursor whose record is not 'A', and backward takes
// the last one before the cursor. Only a hit moves the cursor.
std::optional<size_t> COCREditor::FindDoubtful(bool forward) {
  const TextBytes all = text();
  std::optional<size_t> found;
  ForEachElement(all, [&](size_t pos) {
    if (!forward && pos >= cursor_) return true;
    if (forward && pos <= cursor_) return false;
    const std::optional<Escape> escape = EscapeAt(all, pos);
    const std::optional<CharRecord> record = escape ? RecordFor(escape->index) : std::nullopt;
    // Plain bytes without a record are never doubtful.
    if (!record || record->confidence == 'A') return false;
    found = pos;
    return forward;  // backwards the last one before the cursor wins
  });
  if (found) {
    cursor_ = *found;
    UpdateCursorPosition();
  }
  return found;
}

// Matches on the record's line number, not the text line, with box edges included. It returns the
// text line of the first hit and sets its display column, or -1 for both.
int COCREditor::FindCharAt(int lineNumber, int32_t x, int32_t y, int& column) const {
  const TextBytes all = text();
  int line = 0;
  int at = 0;
  int foundLine = -1;
  column = -1;
  ForEachElement(all, [&](size_t pos) {
    if (all[pos] == '\n') {
      ++line;
      at = 0;
      return false;
    }
    if (const std::optional<Escape> escape = EscapeAt(all, pos)) {
      const std::optional<CharRecord> record = RecordFor(escape->index);
      const CharBox box = record ? BoxOf(*record) : CharBox{};
      if (record && record->lineNumber == lineNumber && box.left <= x && x <= box.right && box.top <= y &&
          y <= box.bottom) {
        foundLine = line;
        column = at;
        return true;
      }
    }
    // CR takes no column, as in UpdateCursorPosition.
    if (all[pos] != '\r') at += DisplayWidth(all, pos);
    return false;
  });
  return foundLine;
}

// `before` is the code of the last element starting before the cursor, and `at` that of the
// element starting at the cursor. Either stays 0 when there is none, as at the start or end of the
// text.
void COCREditor::GetCursorNeighbours(uint16_t& before, uint16_t& at) const {
  const TextBytes all = text();
  before = 0;
  at = 0;
  ForEachElement(all, [&](size_t pos) {
    if (pos == cursor_) {
      at = CodeAt(all, pos);
      return true;
    }
    if (pos > cursor_) return true;
    before = CodeAt(all, pos);
    return false;
  });
}

bool COCREditor::SaveText(const std::string& path) {
  const TextBytes all = text();
  std::string out;
  out.reserve(all.size());
  // Escapes are expanded, so the file holds plain characters.
  for (size_t pos = 0; pos < all.size();) pos += AppendExpanded(all, pos, out);
  // modified_ stays set if writing fails, so a later SaveModified asks again.
  if (!win::ReplaceFileBytes(path, out)) return false;
  modified_ = false;
  return true;
}

bool COCREditor::SaveModified(const std::string& path,
                              const std::function<SaveAnswer(const std::string&)>& prompt) {
  if (!modified_ || !hasResult_) return true;
  // The path gets a .TXT extension: page.bin becomes page.TXT.
  const std::string target = std::filesystem::path(path).replace_extension(".TXT").string();
  // Returns true on yes with a successful save, or on no. Cancel, a failed save or any other
  // answer gives false.
  switch (prompt(target)) {
    case SaveAnswer::kYes:
      return SaveText(target);
    case SaveAnswer::kNo:
      return true;
    case SaveAnswer::kCancel:
      break;
  }
  return false;
}

std::vector<CharInfoEntry> COCREditor::GetCharInfoList() const {
  const TextBytes all = text();
  std::vector<CharInfoEntry> entries;
  // Gives one entry per character with a stored record, in text order; plain bytes give none.
  ForEachElement(all, [&](size_t pos) {
    const std::optional<Escape> escape = EscapeAt(all, pos);
    const std::optional<CharRecord> record = escape ? RecordFor(escape->index) : std::nullopt;
    if (record) {
      entries.push_back(
          CharInfoEntry{record->codes[0],
                        BoxOf(*record),
                        record->confidence == 'A',
                        TypeLetter(*record),
                        {record->codes[1], record->codes[2], record->codes[3], record->codes[4]}});
    }
    return false;
  });
  return entries;
}

std::string COCREditor::GetRegionTextAndClasses(size_t& cursor, int region, int& length, int& lineCount,
                                                char outputCode,
                                                std::array<int, kTypeClassCount>& classes) const {
  classes.fill(0);
  const size_t start = std::min(cursor, textLength_);
  // GetRegionText moves `cursor` past the region it returns. The span from the old cursor to the
  // new one is what gets counted, which assumes the cursor does not move back.
  std::string out = GetRegionText(cursor, region, length, lineCount, outputCode);
  const TextBytes taken = text().subspan(start, cursor - start);
  for (size_t pos = 0; WholeElementAt(taken, pos); pos += ElementLength(taken[pos])) {
    const std::optional<Escape> escape = EscapeAt(taken, pos);
    const std::optional<CharRecord> record = escape ? RecordFor(escape->index) : std::nullopt;
    // A negative class index means the record belongs to no class, so it is not counted.
    if (const int index = record ? TypeClassIndex(*record) : -1; index >= 0) ++classes[index];
  }
  return out;
}

// Reads the lead byte after the mark for an escape, or the byte itself for a plain element.
bool COCREditor::HasTableMark(size_t from, size_t to) const {
  constexpr uint8_t kTableLead = 0xA9;
  const TextBytes all = text();
  bool found = false;
  ForEachElement(all, [&](size_t pos) {
    if (pos >= to) return true;
    if (pos >= from && WholeElementAt(all, pos)) {
      found = all[pos] == kEscapeMark ? all[pos + 1] == kTableLead : all[pos] == kTableLead;
    }
    // Returning found stops the walk at the first hit.
    return found;
  });
  return found;
}

// Copies the smallest page rectangle holding the boxes of all characters on the text line, clipped
// to the page. A missing line, a line without records, or boxes lying wholly off the page give an
// empty image.
LineImage COCREditor::RenderLine(const PageBits& page, int line) const {
  const TextBytes all = text();
  LineImage image;
  if (line < 0 || page.rows == nullptr) return image;
  const size_t start = OffsetAfterLines(all, line);
  if (line > 0 && (start >= all.size() || all[start - 1] != '\n')) return image;
  std::optional<CharBox> around;
  // CR has no record, so only LF needs to end the line.
  for (size_t pos = start; WholeElementAt(all, pos) && all[pos] != '\n'; pos += ElementLength(all[pos])) {
    const std::optional<Escape> escape = EscapeAt(all, pos);
    const std::optional<CharRecord> record = escape ? RecordFor(escape->index) : std::nullopt;
    if (!record) continue;
    const CharBox box = BoxOf(*record);
    if (!around) around = box;
    around->left = std::min(around->left, box.left);
    around->top = std::min(around->top, box.top);
    around->right = std::max(around->right, box.right);
    around->bottom = std::max(around->bottom, box.bottom);
  }
  if (!around) return image;
  // Box edges are inclusive: a box from -3 to 10 on a page 8 pixels wide is cut to 0..7, which is
  // 8 wide.
  const CRect cut{std::max(0, around->left), std::max(0, around->top),
                  std::min(page.width - 1, around->right), std::min(page.height - 1, around->bottom)};
  if (cut.left > cut.right || cut.top > cut.bottom) return image;
  image.left = cut.left;
  image.top = cut.top;
  image.width = cut.right - cut.left + 1;
  image.height = cut.bottom - cut.top + 1;
  image.bits = CopyRectBits(page, cut);
  return image;
}

CharImage COCREditor::RenderCharImage(const PageBits& page, uint16_t index) const {
  CharImage image{};
  // Reads the record by index straight from records_, so its escape need not be in the text.
  const std::optional<CharRecord> record = ReadCharRecord(records_, index);
  if (!record) return image;
  const CharBox box = BoxOf(*record);
  const int64_t width = static_cast<int64_t>(box.right) - box.left + 1;
  const int64_t height = static_cast<int64_t>(box.bottom) - box.top + 1;
  if (width < 1 || height < 1) return image;
  for (int row = 0; row < kCharImageSize; ++row) {
    // Nearest-pixel sampling: for a box 64 rows high and an image 32 rows high, image row r reads
    // page row top + 2r. The 64-bit values keep row * height from overflowing.
    const int64_t y = box.top + row * height / kCharImageSize;
    for (int column = 0; column < kCharImageSize; ++column) {
      const int64_t x = box.left + column * width / kCharImageSize;
      // Each image row takes four bytes, with the leftmost pixel in the high bit. Column 10 sets
      // 0x20 in the row's second byte.
      if (IsInk(page, x, y)) image[static_cast<size_t>(row * 4 + column / 8)] |= 0x80 >> (column % 8);
    }
  }
  return image;
}

}  // namespace kvsdk
