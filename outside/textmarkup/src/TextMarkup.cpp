// XML and RTF text.
#include "textmarkup/TextMarkup.h"

#include <cstdint>

#include "win/codepage.h"

namespace textmarkup {

std::string XmlText(std::u16string_view text) {
  std::u16string kept;
  for (char16_t c : text) {
    // Every control character but tab is dropped, line breaks included.
    if (c < 0x20 && c != u'\t') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    kept += c;
  }
  std::string out;
  // Escaping byte by byte after conversion is sound: the escaped characters are ASCII, and UTF-8
  // never uses ASCII bytes inside longer sequences.
  for (char c : win::Utf16ToUtf8(kept)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void AppendRtfText(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // RTF's \u takes 16-bit units: a character beyond the first plane is written as its two halves.
      for (char16_t unit : {text[i], text[i + 1]})
        out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "??";
      ++i;
      continue;
    }
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += "\\u" + std::to_string(static_cast<int16_t>(text[i])) + "??";
    }
  }
}

std::string RtfTwips(int pixels, int dpi, int fallback) {
  if (pixels <= 0 || dpi <= 0) return std::to_string(fallback);
  // The long long product keeps large pages from overflowing. Example: 300 px at 150 dpi gives
  // 2880.
  return std::to_string(static_cast<long long>(pixels) * 1440 / dpi);
}

}  // namespace textmarkup
