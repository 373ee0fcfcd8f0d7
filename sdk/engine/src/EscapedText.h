// EscapedText: the result text as one byte stream. Bytes 0x00-0x7F are single characters, a byte above
// 0x80 leads a two-byte character without a record, and 0x80 opens a 6-byte escape naming a character
// record: 0x80, first byte (lead byte or 0), second byte, record index (16-bit little-endian), 0x80.
// Lines end with CR LF. These helpers walk, expand and measure such text; none reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvsdk {

using TextBytes = std::span<const uint8_t>;

inline constexpr uint8_t kEscapeMark = 0x80;
inline constexpr size_t kEscapeLength = 6;
inline constexpr uint16_t kMaxRecordIndex = 0xFFFF;

// Length of the element that starts at `pos`: 6 for an escape, 2 for a two-byte character, else 1.
inline size_t ElementLength(uint8_t first) {
  return first == kEscapeMark ? kEscapeLength : first > kEscapeMark ? 2 : 1;
}

// Whether a byte above 0x80 of the output character set's expanded text leads a two-byte character: in
// every set but Windows-1252 ('E'), whose characters above 0x80 (é, ¢, ’) are one byte each.
inline bool HasLeadBytes(char outputCode) { return outputCode != 'E'; }

// True when a whole element starts at `pos` (an element cut off by the end of the text is not whole).
inline bool WholeElementAt(TextBytes text, size_t pos) {
  return pos < text.size() && ElementLength(text[pos]) <= text.size() - pos;
}

struct Escape {
  uint8_t first;   // lead byte, or 0 for a single-byte character
  uint8_t second;  // trail byte, or the single byte
  uint16_t index;  // record index
};

// The escape at `pos`, or nothing when no whole escape starts there.
std::optional<Escape> EscapeAt(TextBytes text, size_t pos);

// Appends an escape.
void AppendEscape(std::vector<uint8_t>& text, uint8_t first, uint8_t second, uint16_t index);

// Appends the element at `pos` with an escape replaced by its character bytes (the first byte when
// nonzero, then the second); any other element is copied. Returns the element's length in `text`.
size_t AppendExpanded(TextBytes text, size_t pos, std::string& out);

// Number of LF bytes in text[from..to], both ends inclusive, escapes and two-byte characters stepped
// over as elements.
int CountLines(TextBytes text, size_t from, size_t to);

// Offset just after `lines` lines (each up to and including its LF), or the text length when it has
// fewer.
size_t OffsetAfterLines(TextBytes text, int lines);

// Skips `skip` lines, then expands the next `take` lines (LF kept). `bytes` receives the escaped length
// of the lines taken.
std::string GetLinesText(TextBytes text, int skip, int take, size_t& bytes);

}  // namespace kvsdk
