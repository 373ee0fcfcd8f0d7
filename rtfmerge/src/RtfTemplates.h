// The fixed texts of a merged RTF document: the document head, the font tables of the four scripts, the
// colour table, style sheet and info group, the fixed format block and the section break.
#pragma once

#include <string>
#include <string_view>

namespace flowstitch {

// "{\rtf1...\deflangfe2052{\fonttbl": 70 bytes, "{\fonttbl" at byte 61.
std::string_view DocumentHead();

// The font entries of a language type (any value other than 1, 2, 3 gives the Simplified Chinese table).
std::string FontEntries(int languageType);

// From the font table's closing brace through the info group's title, author and revision lines (without
// the page-count line).
std::string_view TablesAndInfo();

// The info group's last line with the page count, its closing brace and a line break.
std::string InfoClose(int pageCount);

// "\paperw<width> \paperh<height>".
std::string PaperSize(std::string_view width, std::string_view height);

// The fixed format block: 1478 bytes, from a line break to "\par ".
std::string_view FormatBlock();

// The section break before a page of the given size.
std::string SectionBreak(std::string_view width, std::string_view height);

// The document's end: a line break and "}".
std::string_view DocumentTail();

}  // namespace flowstitch
