// Walkers over the escaped result text.
#include "EscapedText.h"

#include <algorithm>

namespace kvsdk {

std::optional<Escape> EscapeAt(TextBytes text, size_t pos) {
  // Only the opening mark and the 6-byte length are checked; the closing byte is not.
  if (pos >= text.size() || text[pos] != kEscapeMark || text.size() - pos < kEscapeLength)
    return std::nullopt;
  // The index is little-endian: bytes 0x34 then 0x12 give 0x1234.
  return Escape{text[pos + 1], text[pos + 2], static_cast<uint16_t>(text[pos + 3] | (text[pos + 4] << 8))};
}

void AppendEscape(std::vector<uint8_t>& text, uint8_t first, uint8_t second, uint16_t index) {
  const uint8_t bytes[kEscapeLength] = {
      kEscapeMark, first, second, static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8),
      kEscapeMark};
  text.insert(text.end(), bytes, bytes + kEscapeLength);
}

size_t AppendExpanded(TextBytes text, size_t pos, std::string& out) {
  // The length is clamped to the bytes left, so an element cut off at the end is copied raw, even
  // an escape.
  const size_t length = std::min(ElementLength(text[pos]), text.size() - pos);
  if (text[pos] == kEscapeMark && length == kEscapeLength) {
    // A zero first byte marks a single-byte character, so only the second byte is written.
    if (text[pos + 1] != 0) out.push_back(static_cast<char>(text[pos + 1]));
    out.push_back(static_cast<char>(text[pos + 2]));
  } else {
    out.append(reinterpret_cast<const char*>(text.data() + pos), length);
  }
  return length;
}

int CountLines(TextBytes text, size_t from, size_t to) {
  int lines = 0;
  // The walk moves by element, so a 0x0A inside an escape's index or a trail byte is never taken
  // as a line end; `to` is inclusive.
  for (size_t pos = from; pos < text.size() && pos <= to; pos += ElementLength(text[pos])) {
    if (text[pos] == '\n') ++lines;
  }
  return lines;
}

size_t OffsetAfterLines(TextBytes text, int lines) {
  size_t pos = 0;
  for (int line = 0; line < lines && pos < text.size(); ++line) {
    while (pos < text.size()) {
      const uint8_t byte = text[pos];
      // The clamp keeps a cut-off last element from carrying pos past the end.
      pos = std::min(text.size(), pos + ElementLength(byte));
      if (byte == '\n') break;
    }
  }
  return pos;
}

std::string GetLinesText(TextBytes text, int skip, int take, size_t& bytes) {
  const size_t start = OffsetAfterLines(text, skip);
  // The taken lines are counted from `start`. `bytes` is their escaped length, which can be longer
  // than the expanded string.
  const size_t end = start + OffsetAfterLines(text.subspan(start), take);
  std::string out;
  for (size_t pos = start; pos < end;) pos += AppendExpanded(text, pos, out);
  bytes = end - start;
  return out;
}

}  // namespace kvsdk
