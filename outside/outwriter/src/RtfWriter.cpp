// The RTF writer, in flowstitch's page layout.
#include "Writers.h"
#include "flowstitch/RtfDocument.h"
#include "textmarkup/TextMarkup.h"

namespace outwriter {
namespace {

// Negative pixel values are clamped to 0 before conversion. For example, 250 pixels at 300 dpi
// become "1200" twips.
std::string Twips(int pixels, int dpi) { return textmarkup::RtfTwips(std::max(pixels, 0), dpi, 0); }

// The font size in half points of a character height in pixels.
std::string HalfPoints(int pixels, int dpi) {
  // Computes pixels × 72 / dpi points, doubled into half points, in long long so the product
  // cannot overflow int. For example, 32 pixels at 300 dpi gives 4608 / 300 = 15 half points. The
  // result never goes below 2.
  return std::to_string(std::max<long long>(static_cast<long long>(pixels) * 144 / dpi, 2));
}

// A text's lines in one group, separated by line breaks.
std::string TextGroup(const Text& text, int dpi) {
  // Always selects font 0 of the table that flowstitch writes for the chosen language type.
  std::string out = "{\\f0\\fs" + HalfPoints(text.charHeight, dpi) + " ";
  for (size_t i = 0; i < text.lines.size(); ++i) {
    // \line breaks the line inside the same paragraph, so all of a block's lines stay one
    // paragraph; callers add the \par or \cell that ends it.
    if (i > 0) out += "\\line ";
    textmarkup::AppendRtfText(out, text.lines[i]);
  }
  return out + "}";
}

// Each row scans every cell for the ones in that row, so cells keep their list order within a row.
// A cell whose row lies outside 0 to rows-1 is never written.
void AppendTable(std::string& body, const Table& table, int dpi) {
  for (int row = 0; row < table.rows; ++row) {
    std::string definition = "\\trowd\\trgaph0";
    std::string cells;
    for (const Cell& cell : table.cells) {
      if (cell.row != row) continue;
      // Border controls belong to the cell being defined, so they must come before that cell's
      // \cellx.
      if (cell.topBorder) definition += "\\clbrdrt\\brdrs\\brdrw10";
      if (cell.leftBorder) definition += "\\clbrdrl\\brdrs\\brdrw10";
      if (cell.bottomBorder) definition += "\\clbrdrb\\brdrs\\brdrw10";
      if (cell.rightBorder) definition += "\\clbrdrr\\brdrs\\brdrw10";
      // \cellx is the cell's right edge measured from the table's left edge. A cell starting at
      // the table's left with width 250 at 300 dpi gives \cellx1200.
      definition += "\\cellx" + Twips(cell.left + cell.width - table.left, dpi);
      cells += "\\pard\\intbl ";
      // A cell without text still ends with \cell, so the cell count matches the \cellx count in
      // the row definition.
      if (cell.text) cells += TextGroup(*cell.text, dpi);
      cells += "\\cell\n";
    }
    // A row with no cells is dropped entirely, so it contributes neither a definition nor a \row.
    if (!cells.empty()) body += definition + "\n" + cells + "\\row\n";
  }
  // Resets paragraph properties so the blocks that follow are not read as part of the table.
  body += "\\pard\n";
}

// Returns false only when PNG encoding fails; WriteRtf then gives up on the whole document.
bool AppendPicture(std::string& body, const Picture& picture, int dpi) {
  std::vector<uint8_t> png;
  if (!picture.image.Encode(png, imaging::ImageFormat::Png)) return false;
  static constexpr char kHex[] = "0123456789abcdef";
  // \picw and \pich give the size in pixels; the goal sizes in twips set the shown size at the
  // page's dpi.
  body += "{\\pict\\pngblip\\picw" + std::to_string(picture.image.Width()) + "\\pich" +
          std::to_string(picture.image.Height()) + "\\picwgoal" + Twips(picture.image.Width(), dpi) +
          "\\pichgoal" + Twips(picture.image.Height(), dpi) + "\n";
  for (size_t i = 0; i < png.size(); ++i) {
    // Each byte becomes two lowercase hex digits, high nibble first, so 0x3C is written "3c".
    body += kHex[png[i] >> 4];
    body += kHex[png[i] & 15];
    // A newline after every 64 bytes (128 hex digits) keeps lines short.
    if (i % 64 == 63) body += '\n';
  }
  body += "}\\par\n";
  return true;
}

// flowstitch's font tables: 0 Simplified Chinese, 1 Traditional Chinese, 2 Japanese, 3 Korean.
int LanguageTypeOf(uint32_t codePage) {
  // Every other code page, 936 included, gets table 0.
  switch (codePage) {
    case 950:
      return 1;
    case 932:
      return 2;
    case 949:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// All bodies are built before flowstitch is called, so a picture that fails to encode returns
// false before anything is written.
bool WriteRtf(const std::vector<Page>& pages, const std::string& path, uint32_t codePage) {
  std::vector<std::string> bodies;
  for (const Page& page : pages) {
    std::string body;
    for (const Block& block : page.blocks) {
      if (const auto* text = std::get_if<Text>(&block)) {
        body += TextGroup(*text, page.dpi) + "\\par\n";
      } else if (const auto* picture = std::get_if<Picture>(&block)) {
        if (!AppendPicture(body, *picture, page.dpi)) return false;
      } else if (const auto* table = std::get_if<Table>(&block)) {
        AppendTable(body, *table, page.dpi);
      }
    }
    bodies.push_back(std::move(body));
  }
  std::vector<flowstitch::RtfPageContent> contents;
  // bodies and pages share indices, one body per page, so contents[i] pairs page i's body with its
  // paper size in twips.
  for (size_t i = 0; i < pages.size(); ++i)
    contents.push_back(
        {bodies[i], Twips(pages[i].width, pages[i].dpi), Twips(pages[i].height, pages[i].dpi)});
  return flowstitch::WriteRtfDocument(path, contents, LanguageTypeOf(codePage));
}

}  // namespace outwriter
