// The text output: UTF-16LE with a byte-order mark, each page's lines ended by CR LF and each page ended
// by its marker line.
//
// The marker is "******************************<n>******************************" (30 asterisks on each
// side, n counting pages from 1). It holds the program's page-search text "***************<n>***************"
// (15 asterisks on each side, found as a whole word since asterisks are not word characters), and its
// line begins with the 20 asterisks by which the batch worker recognises and renumbers a marker line; it is
// also the very form the batch worker writes, so a page keeps the same marker through a batch job.
#pragma once

#include <string>
#include <vector>

#include "PageText.h"

namespace ocrbridge {

// The marker line of page `page` (without its line break).
std::u16string PageMarker(int page);

// The whole text of the pages, without the byte-order mark: each line, an empty line after a paragraph's
// last; no line holds blanks only (one that would stands as an empty line between its neighbours).
std::u16string TextOf(const std::vector<PageText>& pages);

// Writes the byte-order mark and TextOf(pages) as UTF-16LE to `path`, replacing an existing file only when
// the new one was written whole. Returns false when it could not be written.
bool WriteTextOutput(const std::string& path, const std::vector<PageText>& pages);

}  // namespace ocrbridge
