// The UTF-16 text output.
#include "TextOutput.h"

#include <algorithm>

#include "win/codepage.h"
#include "win/fileio.h"

namespace ocrbridge {

std::u16string PageMarker(int page) {
  const std::u16string stars(30, u'*');
  return stars + win::Utf8ToUtf16(std::to_string(page)) + stars;
}

namespace {

// A line of blanks only (an engine may read a table's rule as a blank): written as no line of its own.
bool IsBlank(std::u16string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; });
}

}  // namespace

std::u16string TextOf(const std::vector<PageText>& pages) {
  std::u16string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    // An empty line between paragraphs, and where a line of blanks stood between lines; never two in a
    // row, none at the page's start and none before the marker.
    bool wrote = false, emptyLineDue = false;
    for (const TextLine& line : pages[p].lines) {
      if (IsBlank(line.text)) {
        emptyLineDue = wrote;
        continue;
      }
      if (emptyLineDue) text += u"\r\n";
      text += line.text;
      text += u"\r\n";
      wrote = true;
      emptyLineDue = line.endsParagraph;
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
