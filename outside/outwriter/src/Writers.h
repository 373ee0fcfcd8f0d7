// The four document writers. Each writes the whole file or leaves the old one as it was, and returns
// whether the file was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageModel.h"

namespace outwriter {

// PDF through folioforge's Write2Pdf (libfolioforge.so beside this library): the page drawn as an image
// (its pictures, its texts drawn with Debian's fonts unless a whole-page picture shows them already) with
// every character as invisible text at its place. One page only. `pdfImageType` 2 stores a grey or colour
// page as JPEG at quality `ratio` (0.01 to 1), otherwise PNG.
bool WritePdf(const std::vector<Page>& pages, const std::string& path, int pdfImageType, float ratio);

// HTML: each page a box of its size at 96 pixels per inch, every block placed where it lies on the page;
// pictures embedded as PNG data.
bool WriteHtml(const std::vector<Page>& pages, const std::string& path);

// RTF in flowstitch's page layout (a section per page at its paper size): texts as paragraphs, tables as
// RTF tables with their borders, pictures as embedded PNG.
bool WriteRtf(const std::vector<Page>& pages, const std::string& path, uint32_t codePage);

// An XML spreadsheet (SpreadsheetML 2003, opened by LibreOffice and Excel under .xls): a worksheet per
// page, a row per text line, a row per table row with a cell per table cell. Pictures are left out.
bool WriteSpreadsheet(const std::vector<Page>& pages, const std::string& path);

}  // namespace outwriter
