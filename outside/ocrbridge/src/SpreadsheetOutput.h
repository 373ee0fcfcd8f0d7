// The spreadsheet output: an XML spreadsheet (the SpreadsheetML format of Excel 2003, which LibreOffice
// and Excel open under the .xls name) with one worksheet per file and one row per text line, the line's
// text in column A.
#pragma once

#include <string>

#include "PageText.h"

namespace ocrbridge {

// The spreadsheet text of one page (UTF-8 XML).
std::string SpreadsheetOf(const PageText& page, int pageNumber);

// Writes SpreadsheetOf(page) to `path`, replacing an existing file only when the new one was written whole.
bool WriteSpreadsheetOutput(const std::string& path, const PageText& page, int pageNumber);

}  // namespace ocrbridge
