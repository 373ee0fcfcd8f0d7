// The HTML writer.
#include "Writers.h"
#include "textmarkup/TextMarkup.h"
#include "win/fileio.h"

namespace outwriter {
namespace {

// Each group of three bytes becomes four digits, and a short last group is padded with '=': the
// two bytes 0x4D 0x61 give chunk 0x4D6100 and so "TWE=".
std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kDigits[chunk >> 18 & 63];
    out += kDigits[chunk >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[chunk >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
  }
  return out;
}

// CSS pixels (96 per inch) of a length in page pixels.
std::string Css(int pixels, int dpi) {
  // Widening to long long keeps pixels * 96 from overflowing int. The division truncates, so 300
  // page pixels at 300 dpi give "96px", and so do 301.
  return std::to_string(static_cast<long long>(pixels) * 96 / dpi) + "px";
}

// The low byte is written first, so a colour with red in its low byte, such as 0x0000FF, becomes
// "#ff0000".
std::string Colour(uint32_t colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "#";
  for (int shift : {0, 8, 16}) {
    const uint32_t value = colour >> shift & 0xFF;
    out += kHex[value >> 4];
    out += kHex[value & 15];
  }
  return out;
}

// Each line is escaped by XmlText and the lines are joined with <br>; a text with no lines gives
// an empty string.
std::string Lines(const Text& text) {
  std::string out;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0) out += "<br>";
    out += textmarkup::XmlText(text.lines[i]);
  }
  return out;
}

// The line height is the character height plus the line gap: 48 + 8 page pixels at 300 dpi give 56
// * 96 / 300, which is "17px".
std::string TextStyle(const Text& text, int dpi) {
  std::string style = "font-size:" + Css(text.charHeight, dpi) +
                      ";line-height:" + Css(text.charHeight + text.lineGap, dpi) +
                      ";color:" + Colour(text.colour);
  if (text.vertical) style += ";writing-mode:vertical-rl";
  return style;
}

std::string Place(int left, int top, int width, int height, int dpi) {
  return "left:" + Css(left, dpi) + ";top:" + Css(top, dpi) + ";width:" + Css(width, dpi) +
         ";height:" + Css(height, dpi);
}

std::string Border(bool ruled) { return ruled ? "1px solid #000" : "none"; }

// Rows are rebuilt by scanning every cell once per row, so a row's cells keep their order in
// table.cells. The cells' own left and top are not used; the browser places the cells in table
// flow inside the positioned table.
void AppendTable(std::string& html, const Table& table, int dpi) {
  html += "<table class=\"b\" style=\"" + Place(table.left, table.top, table.width, table.height, dpi) +
          ";border-collapse:collapse\">\n";
  for (int row = 0; row < table.rows; ++row) {
    html += "<tr>";
    for (const Cell& cell : table.cells) {
      if (cell.row != row) continue;
      html += "<td style=\"width:" + Css(cell.width, dpi) + ";height:" + Css(cell.height, dpi) +
              ";border-top:" + Border(cell.topBorder) + ";border-left:" + Border(cell.leftBorder) +
              ";border-bottom:" + Border(cell.bottomBorder) + ";border-right:" + Border(cell.rightBorder) +
              ";vertical-align:top;padding:0";
      // The text style goes on the cell itself, so the font size, line height and colour apply to
      // the cell's lines.
      if (cell.text) html += ";" + TextStyle(*cell.text, dpi);
      html += "\">";
      if (cell.text) html += Lines(*cell.text);
      html += "</td>";
    }
    html += "</tr>\n";
  }
  html += "</table>\n";
}

}  // namespace

// Each page becomes a relatively positioned div sized in CSS pixels, and every block is absolutely
// placed inside it through class "b". The whole document is built in memory and written in one
// call at the end.
bool WriteHtml(const std::vector<Page>& pages, const std::string& path) {
  std::string html =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n<style>\n"
      ".p{position:relative;margin:0 0 16px 0;overflow:hidden}\n"
      ".b{position:absolute;margin:0;white-space:pre}\n</style>\n</head>\n<body>\n";
  for (const Page& page : pages) {
    html += "<div class=\"p\" style=\"width:" + Css(page.width, page.dpi) +
            ";height:" + Css(page.height, page.dpi) + "\">\n";
    for (const Block& block : page.blocks) {
      if (const auto* text = std::get_if<Text>(&block)) {
        html += "<div class=\"b\" style=\"" +
                Place(text->left, text->top, text->width, text->height, page.dpi) + ";" +
                TextStyle(*text, page.dpi) + "\">" + Lines(*text) + "</div>\n";
      } else if (const auto* picture = std::get_if<Picture>(&block)) {
        std::vector<uint8_t> png;
        // A picture that fails to encode as PNG ends the export with false before anything is
        // written to `path`.
        if (!picture->image.Encode(png, imaging::ImageFormat::Png)) return false;
        html +=
            "<img class=\"b\" alt=\"\" style=\"" +
            Place(picture->left, picture->top, picture->image.Width(), picture->image.Height(), page.dpi) +
            "\" src=\"data:image/png;base64," + Base64(png) + "\">\n";
      } else if (const auto* table = std::get_if<Table>(&block)) {
        // A table is appended in place, with the page's dpi used for every length.
        AppendTable(html, *table, page.dpi);
      }
    }
    html += "</div>\n";
  }
  html += "</body>\n</html>\n";
  return win::ReplaceFileBytes(path, html);
}

}  // namespace outwriter
