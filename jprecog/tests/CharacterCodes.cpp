/*
 * Translates between UTF-8 characters and CodeIndex classes through their Shift-JIS bytes. CodeOf
 * encodes the character, then scans the classes for the first whose lead and trail bytes match.
 * CharacterOf rebuilds a class's bytes and decodes them back.
 */
#include "CharacterCodes.h"

#include <gtest/gtest.h>

#include "CodeIndex.h"
#include "win/codepage.h"

namespace glyphjp::testing {

int CodeOf(const std::string& utf8, bool vertical) {
  FillExtraCodes();
  const auto bytes = win::FromUtf16(win::Utf8ToUtf16(utf8), win::kCodePageShiftJis, win::OnInvalid::kFail);
  if (!bytes || bytes->empty() || bytes->size() > 2) {
    ADD_FAILURE() << utf8 << " is no single Shift-JIS character";
    return -1;
  }
  const uint8_t lead = static_cast<uint8_t>((*bytes)[0]);
  // For a single-byte character, the lead byte stands as the trail, so the match needs a class
  // whose TrailByte equals its lead.
  const uint8_t trail = static_cast<uint8_t>(bytes->size() == 2 ? (*bytes)[1] : (*bytes)[0]);
  // With vertical, the scan starts at kAlternateFirst, which skips the base form and finds the
  // first alternate class with the same bytes.
  for (int code = vertical ? kAlternateFirst : 0; code < kCodeIndexCount; ++code) {
    if (LeadByte(code) == lead && TrailByte(code) == trail) return code;
  }
  ADD_FAILURE() << utf8 << " has no class" << (vertical ? " of its vertical form" : "");
  return -1;
}

std::string CharacterOf(int code) {
  std::string bytes(1, static_cast<char>(LeadByte(code)));
  if (IsDoubleByte(code)) bytes += static_cast<char>(TrailByte(code));
  const auto text = win::ToUtf16(bytes, win::kCodePageShiftJis, win::OnInvalid::kFail);
  // Gives "?" when decoding fails or yields anything other than one UTF-16 unit.
  return text && text->size() == 1 ? win::Utf16ToUtf8(*text) : "?";
}

}  // namespace glyphjp::testing
