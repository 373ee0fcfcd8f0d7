// The XML spreadsheet writer.
#include "Writers.h"
#include "textmarkup/TextMarkup.h"
#include "win/fileio.h"

namespace outwriter {
namespace {

// One text line as one string cell; XmlText escapes the line for XML.
std::string LineCell(const std::u16string& text) {
  return "<Cell><Data ss:Type=\"String\">" + textmarkup::XmlText(text) + "</Data></Cell>";
}

// A cell's lines as one cell text, lines joined with line feeds (kept as character references).
std::string CellText(const Text& text) {
  std::string out = "<Cell><Data ss:Type=\"String\">";
  for (size_t i = 0; i < text.lines.size(); ++i) {
    // Joining with an encoded line feed keeps all of a table cell's lines in one cell rather than
    // one row per line.
    if (i > 0) out += "&#10;";
    out += textmarkup::XmlText(text.lines[i]);
  }
  return out + "</Data></Cell>";
}

}  // namespace

bool WriteSpreadsheet(const std::vector<Page>& pages, const std::string& path) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n";
  for (size_t n = 0; n < pages.size(); ++n) {
    // Worksheets are named by position: the first page is "Page 1".
    xml += " <Worksheet ss:Name=\"Page " + std::to_string(n + 1) + "\">\r\n  <Table>\r\n";
    for (const Block& block : pages[n].blocks) {
      if (const auto* text = std::get_if<Text>(&block)) {
        // A text block yields one row per line, each holding a single cell in the first column.
        for (const std::u16string& line : text->lines) xml += "   <Row>" + LineCell(line) + "</Row>\r\n";
      } else if (const auto* table = std::get_if<Table>(&block)) {
        // Cells are placed in their list order within the row, not by column position. A cell
        // without text still writes <Cell/>, so the cells after it keep their columns.
        for (int row = 0; row < table->rows; ++row) {
          xml += "   <Row>";
          for (const Cell& cell : table->cells) {
            if (cell.row != row) continue;
            xml += cell.text ? CellText(*cell.text) : "<Cell/>";
          }
          xml += "</Row>\r\n";
        }
      }
    }
    xml += "  </Table>\r\n </Worksheet>\r\n";
  }
  xml += "</Workbook>\r\n";
  // The whole workbook is built in memory and handed over in one call. An empty pages vector still
  // writes a workbook, one with no worksheets.
  return win::ReplaceFileBytes(path, xml);
}

}  // namespace outwriter
