// Parsing of RTF page files: the brace matcher and the page layout checks.
#include "RtfPage.h"

#include <cstring>
#include <string_view>

namespace flowstitch {
namespace {

// Font names whose presence in the font table tells the page's script, in the order they are sought.
struct ScriptFont {
  std::string_view bytes;
  int type;
};
constexpr ScriptFont kScriptFonts[] = {
    {"\\'b7\\'73\\'b2\\'d3\\'a9\\'fa\\'c5\\'e9", kLanguageTraditionalChinese},
    {"MSGothic", kLanguageJapanese},
    {"KS Mincho", kLanguageKorean},
    {"\\'cb\\'ce\\'cc\\'e5", kLanguageSimplifiedChinese},
};

// The group that must open exactly at `start`; returns its closing offset (absolute), or -1.
long GroupEndAt(const char* buffer, size_t size, size_t start) {
  if (start >= size) return -1;
  long open = -1;
  long close = -1;
  if (!FindGroupEnd(buffer + start, size - start, open, close)) return -1;
  if (open != 0 || close <= 0) return -1;
  return static_cast<long>(start) + close;
}

// The run of decimal digits right after `key` in `window`, or empty when the key or the digits are missing.
std::string DigitsAfter(std::string_view window, std::string_view key) {
  size_t at = window.find(key);
  if (at == std::string_view::npos) return {};
  size_t begin = at + key.size();
  size_t end = begin;
  while (end < window.size() && window[end] >= '0' && window[end] <= '9') ++end;
  return std::string(window.substr(begin, end - begin));
}

}  // namespace

bool FindGroupEnd(const char* text, size_t size, long& openOffset, long& closeOffset) {
  openOffset = -1;
  closeOffset = -1;
  if (text == nullptr || size == 0 || text[0] == '\0') return false;
  size_t i = 0;
  while (i < size && text[i] != '\0' && text[i] != '{') {
    // An escaped brace before the group is text too.
    i += (text[i] == '\\' && i + 1 < size && text[i + 1] != '\0') ? 2 : 1;
  }
  if (i >= size || text[i] != '{') return false;
  openOffset = static_cast<long>(i);
  long depth = 1;
  for (++i; i < size && text[i] != '\0'; ++i) {
    char c = text[i];
    if (c == '\\') {
      if (i + 1 < size && (text[i + 1] == '{' || text[i + 1] == '}' || text[i + 1] == '\\')) ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        closeOffset = static_cast<long>(i);
        return true;
      }
    }
  }
  return true;  // the text ended inside the group: closeOffset stays -1
}

bool ParseRtfPage(const char* buffer, size_t size, RtfPage& page, int expectedType, int& type) {
  if (buffer == nullptr) return false;
  page = RtfPage();

  // The whole file is one group opening at byte 0.
  if (GroupEndAt(buffer, size, 0) < 0) return false;

  // The body ends before the file's last '}'.
  long lastBrace = -1;
  for (size_t i = size; i > 0; --i) {
    if (buffer[i - 1] == '}') {
      lastBrace = static_cast<long>(i - 1);
      break;
    }
  }
  if (lastBrace <= 0) return false;
  page.bodyEnd = lastBrace;

  // The font table follows the fixed-length header.
  constexpr size_t kFontTableStartLength = sizeof kFontTableStart - 1;
  if (size < kHeaderLength + kFontTableStartLength ||
      std::memcmp(buffer + kHeaderLength, kFontTableStart, kFontTableStartLength) != 0) {
    return false;
  }
  long fontTableEnd = GroupEndAt(buffer, size, kHeaderLength);
  if (fontTableEnd < 0) return false;

  std::string_view fontTable(buffer + kHeaderLength, static_cast<size_t>(fontTableEnd) - kHeaderLength);
  for (const auto& font : kScriptFonts) {
    if (fontTable.find(font.bytes) != std::string_view::npos) {
      type = font.type;
      break;
    }
  }
  if (expectedType >= 0 && expectedType != type) return false;

  // Colour table and style sheet each begin two bytes after the previous group; the info group right after.
  long colourEnd = GroupEndAt(buffer, size, static_cast<size_t>(fontTableEnd) + 2);
  if (colourEnd < 0) return false;
  long styleEnd = GroupEndAt(buffer, size, static_cast<size_t>(colourEnd) + 2);
  if (styleEnd < 0) return false;
  long infoEnd = GroupEndAt(buffer, size, static_cast<size_t>(styleEnd) + 1);
  if (infoEnd < 0) return false;

  // The settings window: up to 50 bytes after the info group.
  size_t windowStart = static_cast<size_t>(infoEnd) + 1;
  size_t windowLength = windowStart < size ? std::min(kSettingsWindowLength, size - windowStart) : 0;
  std::string_view window(buffer + std::min(windowStart, size), windowLength);
  window = window.substr(0, window.find('\0'));

  page.paperWidth = DigitsAfter(window, "\\paperw");
  if (page.paperWidth.empty()) return false;
  page.paperHeight = DigitsAfter(window, "\\paperh");
  if (page.paperHeight.empty()) return false;

  size_t formatBlock = window.find("\n\\margl0\\margr0");
  if (formatBlock == std::string_view::npos) return false;
  size_t bodyStart = windowStart + formatBlock + kFormatBlockSkip;
  // The fixed format block must end before the document's closing brace.
  if (bodyStart > static_cast<size_t>(page.bodyEnd)) return false;
  page.bodyStart = static_cast<long>(bodyStart);
  return true;
}

}  // namespace flowstitch
