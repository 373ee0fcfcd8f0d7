// The layout of one RTF page file and its parser: the language type shown by its font table, its paper
// size, and where its body lies.
#pragma once

#include <cstddef>
#include <string>

namespace flowstitch {

// The script of a page, chosen from the fonts its font table names. One value applies to a whole merge.
enum RtfLanguageType : int {
  kLanguageUnknown = -1,
  kLanguageSimplifiedChinese = 0,   // GB
  kLanguageTraditionalChinese = 1,  // Big5
  kLanguageJapanese = 2,
  kLanguageKorean = 3,
};

// Fixed offsets of the page layout.
inline constexpr size_t kHeaderLength = 61;          // the font table starts here
inline constexpr size_t kSettingsWindowLength = 50;  // bytes after the info group holding the paper size
inline constexpr size_t kFormatBlockSkip = 1477;     // from the format block's line break to the body
inline constexpr char kFontTableStart[] = "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2";  // 36 bytes

// Where one loaded page file keeps its parts.
struct RtfPage {
  long bodyStart = 0;       // offset of the first body byte
  long bodyEnd = 0;         // offset of the file's last '}' (the body ends before it)
  std::string paperWidth;   // the digits after "\paperw", in twips
  std::string paperHeight;  // the digits after "\paperh"
};

// Finds the group that opens at the first '{' of `text[0, size)`.
// Returns false, with both offsets -1, when the text is null or empty or holds no '{'. Otherwise sets
// `openOffset` to that '{' and returns true; `closeOffset` is the offset of the matching '}', or stays -1
// when a NUL byte or the end of the text comes first. "\{", "\}" and "\\" are text, not braces.
bool FindGroupEnd(const char* text, size_t size, long& openOffset, long& closeOffset);

// Checks one loaded page file against the page layout and fills `page`.
// `type` is updated when the font table names a known font; the call fails when `expectedType` is not
// negative and differs from the type so found. Every offset is checked against `size`: a page too short for
// the layout fails. Returns false on any mismatch.
bool ParseRtfPage(const char* buffer, size_t size, RtfPage& page, int expectedType, int& type);

}  // namespace flowstitch
