// Writing RTF documents in the page layout that the merger reads: a fixed head with the font table of one
// script, the paper size of the first page, a fixed format block, then each page's body with a section
// break between pages. The merger writes its output with it; the OCR bridge writes its one-page files with
// it, so every page it writes is a page the merger accepts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace flowstitch {

// One page of a document: its body (RTF text, borrowed, not copied) and its paper size in twips as
// decimal digits.
struct RtfPageContent {
  std::string_view body;
  std::string paperWidth;
  std::string paperHeight;
};

// Writes the document to `outPath` (created, or replaced only when the whole document was written).
// `languageType` picks the font table: 0 Simplified Chinese (also for any unknown value), 1 Traditional
// Chinese, 2 Japanese, 3 Korean. Returns false, leaving no new file and any old one intact, when the list
// is empty, a paper size is not all digits, or the file cannot be created, written, flushed or closed.
bool WriteRtfDocument(const std::string& outPath, const std::vector<RtfPageContent>& pages, int languageType);

}  // namespace flowstitch
