// CharRecord: the 43-byte record of one recognised character, stored packed in the result's record
// array (record i at byte 43 * i) and in the result file byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace kvsdk {

#pragma pack(push, 1)
struct CharRecord {
  int16_t linePosition;  // horizontal writing: the line's left; vertical: the line's right
  int16_t lineTop;
  int16_t lineExtent;  // across the writing direction: horizontal bottom - top + 1, vertical right - left + 1
  int16_t lineWidth;   // Latin records: the line's right - left + 1; other records 0
  int16_t region;      // region number
  uint8_t lineNumber;  // within the region, from 0
  uint8_t lineChars;   // number of characters in the line (low byte)
  uint8_t indexInLine;
  uint8_t typeAndVertical;  // bit 7 vertical writing; bits 0-6 the character type letter
  uint16_t box14;           // horizontal: the character's top; vertical: its right
  uint16_t box16;           // horizontal: its left; vertical: its top
  int16_t box18;            // horizontal: height; vertical: width
  int16_t box20;            // horizontal: width; vertical: height; never below 1
  char confidence;          // 'A' sure, 'D' doubtful, 'E' error
  uint16_t codes[10];       // candidates, best first; a code below 256 stored times 256
};
#pragma pack(pop)
static_assert(sizeof(CharRecord) == 43);
static_assert(offsetof(CharRecord, region) == 8 && offsetof(CharRecord, lineNumber) == 10);
static_assert(offsetof(CharRecord, typeAndVertical) == 13 && offsetof(CharRecord, box14) == 14);
static_assert(offsetof(CharRecord, box20) == 20 && offsetof(CharRecord, confidence) == 22);
static_assert(offsetof(CharRecord, codes) == 23);

inline constexpr size_t kCharRecordSize = sizeof(CharRecord);
inline constexpr uint8_t kVerticalBit = 0x80;

// A character box with inclusive edges, as the record describes it.
struct CharBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Record `index` of a record array, or nothing when the array does not hold all 43 bytes of it.
inline std::optional<CharRecord> ReadCharRecord(std::span<const uint8_t> records, size_t index) {
  if (index >= records.size() / kCharRecordSize) return std::nullopt;
  CharRecord record;
  std::memcpy(&record, records.data() + index * kCharRecordSize, kCharRecordSize);
  return record;
}

inline bool IsVertical(const CharRecord& record) { return (record.typeAndVertical & kVerticalBit) != 0; }
inline char TypeLetter(const CharRecord& record) { return static_cast<char>(record.typeAndVertical & 0x7F); }

// The type classes of region styles, in their order: S F Y H K X W L B.
inline constexpr char kTypeClassLetters[] = "SFYHKXWLB";
inline constexpr int kTypeClassCount = 9;
// The index of the record's type letter among the type classes, or -1 for another letter.
inline int TypeClassIndex(const CharRecord& record) {
  for (int i = 0; i < kTypeClassCount; ++i) {
    if (TypeLetter(record) == kTypeClassLetters[i]) return i;
  }
  return -1;
}

// The character's box in page pixels, edges inclusive.
inline CharBox BoxOf(const CharRecord& record) {
  CharBox box;
  if (IsVertical(record)) {
    box.right = record.box14;
    box.top = record.box16;
    box.left = box.right - record.box18 + 1;
    box.bottom = box.top + record.box20 - 1;
  } else {
    box.top = record.box14;
    box.left = record.box16;
    box.right = box.left + record.box20 - 1;
    box.bottom = box.top + record.box18 - 1;
  }
  return box;
}

}  // namespace kvsdk
