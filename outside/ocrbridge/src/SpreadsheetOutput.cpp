// The XML spreadsheet output.
#include "SpreadsheetOutput.h"

#include "textmarkup/TextMarkup.h"
#include "win/fileio.h"

namespace ocrbridge {
// Builds the workbook as one string: a header with a single worksheet named after pageNumber, then
// a table of rows; a page without lines gives an empty table in a complete document.
std::string SpreadsheetOf(const PageText& page, int pageNumber) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
      " <Worksheet ss:Name=\"Page " +
      std::to_string(pageNumber) + "\">\r\n  <Table>\r\n";
  for (const TextLine& line : page.lines) {
    // Each line becomes one String cell, its text run through textmarkup::XmlText before it goes
    // between the tags.
    xml += "   <Row><Cell><Data ss:Type=\"String\">" + textmarkup::XmlText(line.text) +
           "</Data></Cell></Row>\r\n";
  }
  xml += "  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n";
  return xml;
}

bool WriteSpreadsheetOutput(const std::string& path, const PageText& page, int pageNumber) {
  return win::ReplaceFileBytes(path, SpreadsheetOf(page, pageNumber));
}

}  // namespace ocrbridge
