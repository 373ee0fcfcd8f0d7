// The UTF-16 text output.
#include "TextOutput.h"

#include "win/codepage.h"
#include "win/fileio.h"

namespace ocrbridge {

std::u16string PageMarker(int page) {
  const std::u16string stars(30, u'*');
  return stars + win::Utf8ToUtf16(std::to_string(page)) + stars;
}

std::u16string TextOf(const std::vector<PageText>& pages) {
  std::u16string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto& lines = pages[p].lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i].text;
      text += u"\r\n";
      // An empty line between paragraphs, none before the marker.
      if (lines[i].endsParagraph && i + 1 < lines.size()) text += u"\r\n";
    }
    text += PageMarker(static_cast<int>(p) + 1);
    text += u"\r\n";
  }
  return text;
}

bool WriteTextOutput(const std::string& path, const std::vector<PageText>& pages) {
  std::string bytes = "\xFF\xFE";
  bytes += win::ToUtf16LeBytes(TextOf(pages));
  return win::ReplaceFileBytes(path, bytes);
}

}  // namespace ocrbridge
