// Engine result files into lines.
#include "EngineTextFile.h"

#include "win/codepage.h"
#include "win/fileio.h"

namespace ocrbridge {

std::vector<TextLine> LinesOf(std::u16string_view text) {
  std::vector<TextLine> lines;
  size_t start = 0;
  // Empty text still runs once and yields no lines; the break below ends the loop, so start never
  // passes the size.
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty()) {
      lines.push_back(TextLine{std::u16string(line), {}, false});
    } else if (!lines.empty() && end < text.size()) {
      lines.back().endsParagraph = true;
    }
    if (end >= text.size()) break;
    // CR LF counts as one break; a lone CR or LF is one break each.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  return lines;
}

std::optional<std::vector<TextLine>> ReadEngineText(const std::string& path) {
  std::optional<std::u16string> text = ReadEngineTextFile(path);
  if (!text) return std::nullopt;
  return LinesOf(*text);
}

std::optional<std::u16string> ReadEngineTextFile(const std::string& path) {
  std::optional<std::string> bytes = win::ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  std::string_view data(*bytes);
  std::u16string text;
  if (data.starts_with("\xEF\xBB\xBF")) {
    text = win::Utf8ToUtf16(data.substr(3));
  } else {
    // Without the UTF-8 mark the bytes are taken as UTF-16LE, with or without its mark.
    if (data.starts_with("\xFF\xFE")) data.remove_prefix(2);
    text = win::FromUtf16LeBytes(data);
  }
  return text;
}

}  // namespace ocrbridge
