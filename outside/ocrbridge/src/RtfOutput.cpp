// The RTF output.
#include "RtfOutput.h"

#include "flowstitch/RtfDocument.h"

namespace ocrbridge {
namespace {

// Page size in twips (1/1440 inch) from pixels and dots per inch; A4 when the page is unknown.
std::string Twips(int pixels, int dpi, int fallback) {
  if (pixels <= 0 || dpi <= 0) return std::to_string(fallback);
  return std::to_string(static_cast<long long>(pixels) * 1440 / dpi);
}

void AppendEscaped(std::string& out, const std::u16string& text) {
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
    // Other control characters carry nothing readable and are dropped.
  }
}

}  // namespace

std::string RtfBodyOf(const PageText& page) {
  std::string body;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    body += "{\\f0\\fs24 ";
    AppendEscaped(body, page.lines[i].text);
    body += "\\par }\n";
    if (page.lines[i].endsParagraph && i + 1 < page.lines.size()) body += "{\\f0\\fs24 \\par }\n";
  }
  return body;
}

bool WriteRtfOutput(const std::string& path, const std::vector<PageText>& pages, int languageType) {
  if (pages.empty()) return false;
  std::vector<std::string> bodies;
  for (const PageText& page : pages) bodies.push_back(RtfBodyOf(page));
  std::vector<flowstitch::RtfPageContent> contents;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageText& page = pages[i];
    // A4 (11906 x 16838 twips) for a page without a known size.
    contents.push_back(
        {bodies[i], Twips(page.width, page.xDpi, 11906), Twips(page.height, page.yDpi, 16838)});
  }
  return flowstitch::WriteRtfDocument(path, contents, languageType);
}

}  // namespace ocrbridge
