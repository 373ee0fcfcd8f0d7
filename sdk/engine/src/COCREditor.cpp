// Building the result from the recognisers' lists, and the queries over it.
#include "COCREditor.h"

#include <algorithm>
#include <new>

#include "CRect.h"
#include "FrameSet.h"
#include "kvsdk.h"

namespace kvsdk {
namespace {

constexpr size_t kSmallTextCapacity = 128000;
constexpr size_t kTextReserve = 64000;

// The text capacity of a build whose text needs `needed` bytes.
size_t TextCapacityFor(size_t needed) {
  // Example: needed 10000 gives 128000; needed 100000 gives 164000.
  return needed >= kTextReserve ? needed + kTextReserve : kSmallTextCapacity;
}

char ClassOf(uint32_t distance, uint32_t sureMax, uint32_t doubtfulMax) {
  // Both limits are inclusive: with 80 and 150, distance 80 is 'A', 81 and 150 are 'D', and 151 is
  // 'E'.
  return distance <= sureMax ? 'A' : distance <= doubtfulMax ? 'D' : 'E';
}

// Single-byte codes move to the high byte, 0x41 becoming 0x4100; codes of 256 and up are kept as
// they are.
uint16_t StoredCode(uint16_t code) { return code < 256 ? static_cast<uint16_t>(code << 8) : code; }

void AppendSpaces(std::vector<uint8_t>& text, int count) {
  if (count > 0) text.insert(text.end(), static_cast<size_t>(count), ' ');
}

void AppendLineEnd(std::vector<uint8_t>& text) {
  text.push_back('\r');
  text.push_back('\n');
}

void StoreRecord(std::vector<uint8_t>& records, size_t index, const CharRecord& record) {
  // The caller must have sized records to hold index + 1 records.
  std::memcpy(records.data() + index * kCharRecordSize, &record, kCharRecordSize);
}

// The spare record after the last one belongs to no region, so region walks never take it.
void StoreSpareRecord(std::vector<uint8_t>& records, size_t count) {
  CharRecord spare{};
  spare.region = -1;
  // Index count is the extra record that allocating characters + 1 records leaves.
  StoreRecord(records, count, spare);
}

}  // namespace

void COCREditor::Reset() {
  cursor_ = 0;
  textLength_ = 0;
  cursorLine_ = 0;
  cursorColumn_ = 0;
  lineCount_ = 0;
  modified_ = false;
  hasResult_ = false;
  selectionStart_ = -1;
  selectionEnd_ = -1;
}

void COCREditor::DropResult() {
  // Swapping with an empty vector releases the memory, which clear would keep.
  std::vector<uint8_t>().swap(records_);
  std::vector<uint8_t>().swap(text_);
  textCapacity_ = 0;
  textLength_ = 0;
  lineCount_ = 0;
  hasResult_ = false;
}

bool COCREditor::AllocateBuild(size_t characters, size_t textBytes) {
  built_ = true;
  Reset();
  DropResult();
  try {
    // Zero-filled with one spare record; textCapacity_ is only a figure, and the text reserves
    // just what the first pass counted. On bad_alloc the old result is already gone too.
    records_.assign(kCharRecordSize * (characters + 1), 0);
    textCapacity_ = TextCapacityFor(textBytes);
    text_.reserve(textBytes);
  } catch (const std::bad_alloc&) {
    DropResult();
    return false;
  }
  return true;
}

void COCREditor::FinishBuild() {
  // An empty result still gets one CR LF, so textLength_ - 1 never wraps below zero.
  if (text_.empty()) AppendLineEnd(text_);
  textLength_ = text_.size();
  lineCount_ = CountLines(0, textLength_ - 1);
  cursor_ = 0;
  cursorLine_ = 0;
  cursorColumn_ = 0;
  modified_ = true;
  hasResult_ = true;
}

bool COCREditor::BuildFromRegionInfo(const kvx::_regioninfo* first) {
  // First pass: characters (capped) and text bytes, so both buffers are allocated once.
  size_t characters = 0;
  size_t textBytes = 0;
  for (const kvx::_regioninfo* region = first; region; region = region->next) {
    for (const kvx::_lineinfo* line = region->lines; line; line = line->next) {
      // Two bytes per line for CR LF, and per character one escape plus its spaces; the cap stops
      // counting characters, but lines after it still count their line end.
      textBytes += 2;
      for (const kvx::_charinfo* c = line->chars; c && characters < kMaxCharacters; c = c->next) {
        ++characters;
        textBytes += kEscapeLength + std::max<int>(0, c->spacesBefore);
      }
    }
  }
  if (!AllocateBuild(characters, textBytes)) return false;

  // Every region that has a line gets a number of its own, so its characters never pass for those of
  // the region before it.
  int16_t regionNumber = -1;
  size_t index = 0;
  for (const kvx::_regioninfo* region = first; region; region = region->next) {
    // Starting at -1 makes the first region with lines number 0.
    if (region->lines) ++regionNumber;
    const bool vertical = (region->attributes & 1) != 0;
    int lineNumber = 0;
    for (const kvx::_lineinfo* line = region->lines; line; line = line->next, ++lineNumber) {
      int indexInLine = 0;
      for (const kvx::_charinfo* c = line->chars; c && index < characters; c = c->next, ++indexInLine) {
        CharRecord record{};
        record.lineTop = static_cast<int16_t>(line->top);
        // Vertical lines swap the axes: linePosition is the line's right edge and lineExtent its
        // width, and the box fields hold right, top, width and height instead of top, left, height
        // and width.
        if (vertical) {
          record.linePosition = static_cast<int16_t>(line->right);
          record.lineExtent = static_cast<int16_t>(line->right - line->left + 1);
          record.box14 = static_cast<uint16_t>(c->right);
          record.box16 = static_cast<uint16_t>(c->top);
          record.box18 = static_cast<int16_t>(c->right - c->left + 1);
          record.box20 = static_cast<int16_t>(std::max(1, c->bottom - c->top + 1));
        } else {
          record.linePosition = static_cast<int16_t>(line->left);
          record.lineExtent = static_cast<int16_t>(line->bottom - line->top + 1);
          record.box14 = static_cast<uint16_t>(c->top);
          record.box16 = static_cast<uint16_t>(c->left);
          record.box18 = static_cast<int16_t>(c->bottom - c->top + 1);
          record.box20 = static_cast<int16_t>(std::max(1, c->right - c->left + 1));
        }
        record.region = regionNumber;
        record.lineNumber = static_cast<uint8_t>(lineNumber);
        // lineChars is the segmenter's own count for the line, not the number of records written.
        record.lineChars = static_cast<uint8_t>(line->charCount);
        record.indexInLine = static_cast<uint8_t>(indexInLine);
        // The low seven bits of the character flags, with the vertical bit added for vertical
        // regions.
        record.typeAndVertical = static_cast<uint8_t>((c->flags & 0x7F) | (vertical ? kVerticalBit : 0));
        record.confidence = ClassOf(c->scores[0], 80, 150);
        const int candidates = std::clamp<int>(c->candidateCount, 0, kvx::kMaxCandidates);
        for (int i = 0; i < candidates; ++i) record.codes[i] = StoredCode(c->codes[i]);
        StoreRecord(records_, index, record);

        AppendSpaces(text_, c->spacesBefore);
        const uint16_t code = c->codes[0];
        // The escape carries the code as two bytes: 0 then the code when it is below 256, else low
        // byte then high byte, so 0xB0A1 gives 0xA1, 0xB0; the index ties the escape to its
        // record.
        if (code < 256) {
          AppendEscape(text_, 0, static_cast<uint8_t>(code), static_cast<uint16_t>(index));
        } else {
          AppendEscape(text_, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8),
                       static_cast<uint16_t>(index));
        }
        ++index;
      }
      AppendLineEnd(text_);
    }
  }
  StoreSpareRecord(records_, characters);
  FinishBuild();
  return true;
}

// The same two passes as the region build, into the given buffers with the given cap and
// confidence limits; records.assign may throw bad_alloc for the caller to catch.
size_t COCREditor::BuildLatinParts(kvx::_regioninfoeng* first, LatinThresholds thresholds,
                                   size_t maxCharacters, std::vector<uint8_t>& text,
                                   std::vector<uint8_t>& records) const {
  size_t characters = 0;
  size_t textBytes = 0;
  for (const kvx::_regioninfoeng* region = first; region; region = region->next) {
    for (const kvx::_lineinfoeng* line = region->lines; line; line = line->next) {
      textBytes += 2;
      for (const kvx::_wordinfoeng* word = line->words; word; word = word->next) {
        textBytes += std::max<int>(0, word->spacesBefore);
        for (const kvx::_charinfoeng* c = word->chars; c && characters < maxCharacters; c = c->next) {
          ++characters;
          textBytes += kEscapeLength;
        }
      }
    }
  }
  records.assign(kCharRecordSize * (characters + 1), 0);
  text.clear();
  text.reserve(textBytes);

  // Unless extended codes are allowed, each code above 128 among a character's candidates (the
  // first one always) is overwritten with '~' in the source lists; 128 itself stays.
  const bool keepExtended = AllowsExtendedCodes() != 0;
  int16_t regionNumber = -1;
  size_t index = 0;
  for (kvx::_regioninfoeng* region = first; region; region = region->next) {
    if (region->lines) ++regionNumber;
    int lineNumber = 0;
    for (kvx::_lineinfoeng* line = region->lines; line; line = line->next, ++lineNumber) {
      // lineChars counts every character of the line's words, those past the cap too.
      int lineChars = 0;
      for (const kvx::_wordinfoeng* word = line->words; word; word = word->next) {
        for (const kvx::_charinfoeng* c = word->chars; c; c = c->next) ++lineChars;
      }
      int indexInLine = 0;
      for (kvx::_wordinfoeng* word = line->words; word; word = word->next) {
        AppendSpaces(text, word->spacesBefore);
        for (kvx::_charinfoeng* c = word->chars; c && index < characters; c = c->next, ++indexInLine) {
          const int candidates = std::clamp<int>(c->candidateCount, 0, kvx::kMaxCandidates);
          // The escape always carries the first code, so it is mended even without candidates.
          for (int i = 0; i < std::max(candidates, 1); ++i) {
            if (c->codes[i] > 128 && !keepExtended) c->codes[i] = '~';
          }
          CharRecord record{};
          record.linePosition = line->left;
          record.lineTop = line->top;
          record.lineExtent = static_cast<int16_t>(line->bottom - line->top + 1);
          record.lineWidth = static_cast<int16_t>(line->right - line->left + 1);
          record.region = regionNumber;
          record.lineNumber = static_cast<uint8_t>(lineNumber);
          record.lineChars = static_cast<uint8_t>(lineChars);
          record.indexInLine = static_cast<uint8_t>(indexInLine);
          record.typeAndVertical = static_cast<uint8_t>(c->type & 0x7F);
          record.box14 = static_cast<uint16_t>(c->top);
          record.box16 = static_cast<uint16_t>(c->left);
          record.box18 = static_cast<int16_t>(c->bottom - c->top + 1);
          record.box20 = static_cast<int16_t>(std::max(1, c->right - c->left + 1));
          record.confidence = ClassOf(c->distance, thresholds.sureMax, thresholds.doubtfulMax);
          for (int i = 0; i < candidates; ++i) record.codes[i] = StoredCode(c->codes[i]);
          StoreRecord(records, index, record);
          // Only the low byte of the first code goes into the escape, after a 0 byte.
          AppendEscape(text, 0, static_cast<uint8_t>(c->codes[0]), static_cast<uint16_t>(index));
          ++index;
        }
      }
      AppendLineEnd(text);
    }
  }
  StoreSpareRecord(records, characters);
  return characters;
}

bool COCREditor::BuildFromRegionInfoEng(kvx::_regioninfoeng* first) {
  // AllocateBuild(0, 0) drops the old result and marks the build; the capacity is then derived
  // from the text actually built.
  if (!AllocateBuild(0, 0)) return false;
  try {
    BuildLatinParts(first, kLatinPageThresholds, kMaxCharacters, text_, records_);
    textCapacity_ = TextCapacityFor(text_.size());
  } catch (const std::bad_alloc&) {
    DropResult();
    return false;
  }
  FinishBuild();
  return true;
}

// Unlike a build, empty text stays empty with zero lines, and the capacity is at least 256000.
void COCREditor::SetContent(std::span<const uint8_t> text, std::span<const uint8_t> records) {
  constexpr size_t kMinCapacity = 256000;
  Reset();
  text_.assign(text.begin(), text.end());
  records_.assign(records.begin(), records.end());
  textCapacity_ = std::max(kMinCapacity, text.size());
  textLength_ = text_.size();
  lineCount_ = textLength_ ? CountLines(0, textLength_ - 1) : 0;
  hasResult_ = true;
  modified_ = true;
}

int COCREditor::CountLines(size_t from, size_t to) const { return kvsdk::CountLines(text(), from, to); }

std::optional<CharRecord> COCREditor::RecordFor(uint16_t index) const {
  // (index + 1) * 43 must fit: the record named has to lie wholly inside the array.
  if ((static_cast<size_t>(index) + 1) * kCharRecordSize > records_.size()) index = 0;
  return ReadCharRecord(records_, index);
}

namespace {

// Calls visit(record) for every escape of the text whose record can be read, until it returns true.
template <typename Visit>
void ForEachCharacter(const COCREditor& editor, Visit visit) {
  const TextBytes text = editor.text();
  // Steps element by element by the lead byte's length and stops at an element cut off by the end;
  // bytes that are not escapes are passed over.
  for (size_t pos = 0; WholeElementAt(text, pos); pos += ElementLength(text[pos])) {
    const std::optional<Escape> escape = EscapeAt(text, pos);
    if (!escape) continue;
    const std::optional<CharRecord> record = editor.RecordFor(escape->index);
    if (record && visit(*record)) return;
  }
}

}  // namespace

int COCREditor::FindRegionInRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
  int found = -1;
  ForEachCharacter(*this, [&](const CharRecord& record) {
    const CharBox box = BoxOf(record);
    // The box must lie inside horizontally, with 3 pixels of slack above and below: for t 100 and
    // b 120, a box from 97 to 123 still counts.
    if (box.left >= l && box.right <= r && box.top >= t - 3 && box.bottom <= b + 3) {
      found = record.region;
      return true;
    }
    return false;
  });
  return found;
}

int COCREditor::FindRegionOverlapping(const CRect& rect) const {
  int found = -1;
  ForEachCharacter(*this, [&](const CharRecord& record) {
    const CharBox box = BoxOf(record);
    const int64_t left = std::max(box.left, rect.left), right = std::min(box.right, rect.right);
    const int64_t top = std::max(box.top, rect.top), bottom = std::min(box.bottom, rect.bottom);
    // Overlap is measured as edge differences, so boxes meeting along a single edge do not
    // overlap.
    if (left >= right || top >= bottom) return false;
    const int64_t width = box.right - box.left, height = box.bottom - box.top;
    // Example: a 20 by 20 box overlapped 15 by 20 gives 300 × 100 = 30000 > 400 × 60 = 24000 and
    // ends the search; boxes with neither side above 10 never do.
    if ((width > 10 || height > 10) && (right - left) * (bottom - top) * 100 > width * height * 60) {
      found = record.region;
      return true;
    }
    // The walk goes on, so without a strong match the last overlapping character's region is
    // answered.
    found = record.region;
    return false;
  });
  return found;
}

void COCREditor::GetRegionStyle(int region, int& height, int& classIndex, int& gaps) const {
  int64_t classCounts[kTypeClassCount] = {};
  int64_t heightSum = 0, heightCount = 0;
  int64_t lineGapSum = 0, lineGapCount = 0;
  int64_t charGapSum = 0, charGapCount = 0;
  std::optional<CharRecord> previous;
  const size_t count = records_.size() / kCharRecordSize;
  // previous is only ever a record of this region, so gaps are taken between its consecutive
  // records.
  for (size_t i = 0; i < count; ++i) {
    const CharRecord record = *ReadCharRecord(records_, i);
    if (record.region != region) continue;
    if (const int typeClass = TypeClassIndex(record); typeClass >= 0) ++classCounts[typeClass];
    const int charHeight = record.box18;
    // Only characters nearly as tall as their line count: with box18 20 the line extent must be
    // under 30.
    if (record.lineExtent < charHeight * 3 / 2) {
      heightSum += charHeight;
      ++heightCount;
    }
    if (previous) {
      // On the next line the gap is this line's top minus the previous line's top and extent;
      // otherwise, when the line is under twice the character height, the gap from the previous
      // box's end is counted, a negative one adding 0.
      if (record.lineNumber == previous->lineNumber + 1) {
        lineGapSum += record.lineTop - previous->lineExtent - previous->lineTop;
        ++lineGapCount;
      } else if (record.lineExtent < 2 * charHeight) {
        const int gap = record.box16 - previous->box16 - previous->box20;
        if (gap > 0) charGapSum += gap;
        ++charGapCount;
      }
    }
    previous = record;
  }
  classIndex =
      static_cast<int>(std::max_element(std::begin(classCounts), std::end(classCounts)) - classCounts);
  // Defaults are 32, 8 and 3 when nothing was measured.
  height = heightCount ? static_cast<int>(heightSum / heightCount) : 32;
  const int64_t lineGap = lineGapCount ? lineGapSum / lineGapCount : 8;
  const int64_t charGap = charGapCount ? charGapSum / charGapCount : 3;
  // The line gap goes into the high 16 bits and the character gap into the low 16: 8 and 3 give 8
  // × 65536 + 3 = 524291.
  gaps = static_cast<int32_t>(static_cast<uint32_t>(lineGap * 65536 + (charGap & 0xFFFF)));
}

std::string COCREditor::GetRegionText(size_t& cursor, int region, int& length, int& lineCount,
                                      char outputCode) const {
  const TextBytes all = text();
  const uint8_t frameLead = GetFrameSet(outputCode).LeadByte();
  std::string out;
  lineCount = 0;
  // The cursor is clamped to the text and on return points at the first line not taken, so
  // repeated calls walk the text region by region.
  size_t pos = std::min(cursor, all.size());
  while (pos < all.size()) {
    const size_t lineEnd = pos + OffsetAfterLines(all.subspan(pos), 1);
    int lineRegion = -1;
    for (size_t p = pos; p < lineEnd && WholeElementAt(all, p); p += ElementLength(all[p])) {
      if (const std::optional<Escape> escape = EscapeAt(all, p)) {
        if (const std::optional<CharRecord> record = RecordFor(escape->index)) lineRegion = record->region;
        break;
      }
    }
    // A line's region is that of its first escape; for a region other than -1, a line with no
    // escape is taken unless it starts with the frame lead byte, and a line of another region ends
    // the walk.
    if ((all[pos] == frameLead || lineRegion != -1) && lineRegion != region) break;
    // The line's closing '\n' is left out and a single '\n' is appended instead.
    const size_t bodyEnd = all[lineEnd - 1] == '\n' ? lineEnd - 1 : lineEnd;
    for (size_t p = pos; p < bodyEnd;) p += AppendExpanded(all.first(bodyEnd), p, out);
    out.push_back('\n');
    ++lineCount;
    pos = lineEnd;
  }
  cursor = pos;
  length = static_cast<int>(out.size());
  return out;
}

int COCREditor::CountChars(int& characters, int& doubtful) const {
  characters = 0;
  doubtful = 0;
  if (!hasResult_ || textLength_ == 0) return KVOCR_ERR_NOTEXT;
  const TextBytes all = text();
  for (size_t pos = 0; WholeElementAt(all, pos);) {
    const uint8_t byte = all[pos];
    if (byte == kEscapeMark) {
      ++characters;
      // An escape is one character, doubtful when its record's class is not 'A'.
      const std::optional<CharRecord> record = RecordFor(EscapeAt(all, pos)->index);
      if (record && record->confidence != 'A') ++doubtful;
      pos += kEscapeLength;
    } else if (byte == '\r') {
      pos += 2;  // CR and the byte after it
    } else if (byte > kEscapeMark) {
      // Bytes above the escape mark start two-byte characters, counted unless they are a frame
      // lead byte; other single bytes count except spaces.
      if (!IsFrameLeadByte(byte)) ++characters;
      pos += 2;
    } else {
      if (byte != ' ') ++characters;
      ++pos;
    }
  }
  return KVOCR_OK;
}

}  // namespace kvsdk
