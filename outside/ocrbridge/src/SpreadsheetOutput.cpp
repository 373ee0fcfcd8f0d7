// The XML spreadsheet output.
#include "SpreadsheetOutput.h"

#include "win/codepage.h"
#include "win/fileio.h"

namespace ocrbridge {
namespace {

// The text as XML character data: markup characters escaped, characters XML 1.0 cannot hold dropped.
std::string XmlText(const std::u16string& text) {
  std::u16string kept;
  for (char16_t c : text) {
    if (c < 0x20 && c != u'\t') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    kept += c;
  }
  std::string out;
  for (char c : win::Utf16ToUtf8(kept)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string SpreadsheetOf(const PageText& page, int pageNumber) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
      " <Worksheet ss:Name=\"Page " +
      std::to_string(pageNumber) + "\">\r\n  <Table>\r\n";
  for (const TextLine& line : page.lines) {
    xml += "   <Row><Cell><Data ss:Type=\"String\">" + XmlText(line.text) + "</Data></Cell></Row>\r\n";
  }
  xml += "  </Table>\r\n </Worksheet>\r\n</Workbook>\r\n";
  return xml;
}

bool WriteSpreadsheetOutput(const std::string& path, const PageText& page, int pageNumber) {
  return win::ReplaceFileBytes(path, SpreadsheetOf(page, pageNumber));
}

}  // namespace ocrbridge
