// The RTF output.
#include "RtfOutput.h"

#include "flowstitch/RtfDocument.h"
#include "textmarkup/TextMarkup.h"

namespace ocrbridge {
std::string RtfBodyOf(const PageText& page) {
  std::string body;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    body += "{\\f0\\fs24 ";
    textmarkup::AppendRtfText(body, page.lines[i].text);
    body += "\\par }\n";
    // The i + 1 check keeps a page from ending in a blank paragraph: lines "A" (ending a
    // paragraph) and "B" give A's paragraph, an empty one, then B's; a lone "A" gives only its
    // own.
    if (page.lines[i].endsParagraph && i + 1 < page.lines.size()) body += "{\\f0\\fs24 \\par }\n";
  }
  return body;
}

// Bodies are built first, then paired with each page's size in twips; an empty page list fails
// before anything is written.
bool WriteRtfOutput(const std::string& path, const std::vector<PageText>& pages, int languageType) {
  if (pages.empty()) return false;
  std::vector<std::string> bodies;
  for (const PageText& page : pages) bodies.push_back(RtfBodyOf(page));
  std::vector<flowstitch::RtfPageContent> contents;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageText& page = pages[i];
    // A4 (11906 x 16838 twips) for a page without a known size.
    contents.push_back({bodies[i], textmarkup::RtfTwips(page.width, page.xDpi, 11906),
                        textmarkup::RtfTwips(page.height, page.yDpi, 16838)});
  }
  return flowstitch::WriteRtfDocument(path, contents, languageType);
}

}  // namespace ocrbridge
