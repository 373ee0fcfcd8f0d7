// The RTF output: one document in the page layout that FlowStitch merges, one section per page at the
// page's paper size, each text line a paragraph in Times New Roman (\f0) at 12 points.
#pragma once

#include <string>
#include <vector>

#include "PageText.h"

namespace ocrbridge {

// The RTF body of one page: "{\f0\fs24 <line>\par }" per line, an empty paragraph between paragraphs.
// Characters outside ASCII are written as \u escapes (followed by the two "?" that the document's \uc2
// asks readers to skip); "\", "{" and "}" are escaped.
std::string RtfBodyOf(const PageText& page);

// Writes the pages to `path` with flowstitch::WriteRtfDocument under the font table of `languageType`
// (0 Simplified Chinese, also for Latin text; 1 Traditional Chinese; 2 Japanese; 3 Korean). Returns false
// when it could not be written (an existing file is then left as it was).
bool WriteRtfOutput(const std::string& path, const std::vector<PageText>& pages, int languageType);

}  // namespace ocrbridge
