// The PDF writer: the page as an image with an invisible text layer, through folioforge's Write2PdfCodePage.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "Writers.h"
#include "folioforge.h"
#include "win/codepage.h"
#include "win/module.h"

namespace outwriter {
namespace {

// Debian's fonts for drawing the texts: Noto Sans CJK (fonts-noto-cjk) by script, DejaVu Sans for Latin.
constexpr char kNotoSansCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Font {
  const char* path;
  int face;
};

Font FontFor(uint32_t codePage) {
  switch (codePage) {
    case 932:
      return {kNotoSansCjk, 0};
    case 949:
      return {kNotoSansCjk, 1};
    case 950:
      return {kNotoSansCjk, 3};
    case 1252:
      return {kDejaVuSans, 0};
    default:
      return {kNotoSansCjk, 2};
  }
}

// One character of a text at its place: the top-left corner of its em square in page pixels, and whether
// it stands in vertical writing.
struct PlacedChar {
  std::u16string character;
  std::string bytes;  // in the text's code page, "?" when it lacks the character
  int x = 0, top = 0;
  bool vertical = false;
};

int Median(std::vector<int> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The em squares of a line's characters at their boxes: along a horizontal line each at its box's left
// edge, all on the line's baseline (the median bottom of its boxes); down a vertical one each at its box's
// top, all on the column's middle (the median middle of its boxes). A character without a box follows the
// one before it (at the line's start, the first box's place). Where the recognisers' boxes stack or run
// backwards, a character starts half the line's median box extent after the one before, so that the line
// runs one way and a reader keeps it one line.
std::vector<std::pair<int64_t, int64_t>> EmCorners(const std::vector<CharPlace>& places, int64_t em,
                                                   bool& vertical) {
  std::vector<int> bottoms, middles, widths, heights;
  int down = 0, placed = 0;
  for (const CharPlace& place : places) {
    if (!place.placed) continue;
    ++placed;
    down += place.vertical ? 1 : 0;
    bottoms.push_back(place.bottom + 1);
    middles.push_back((place.left + place.right + 1) / 2);
    widths.push_back(place.right - place.left + 1);
    heights.push_back(place.bottom - place.top + 1);
  }
  vertical = 2 * down > placed;
  const int64_t step = std::max(1, Median(vertical ? heights : widths) / 2);
  std::vector<std::pair<int64_t, int64_t>> corners;
  if (placed == 0) return corners;
  const int64_t across = vertical ? Median(middles) - em / 2 : Median(bottoms) - em * 7 / 8;
  const auto first = std::find_if(places.begin(), places.end(), [](const CharPlace& p) { return p.placed; });
  int64_t next = vertical ? first->top : first->left;  // where a character without a box goes
  for (const CharPlace& place : places) {
    int64_t along = place.placed ? (vertical ? place.top : place.left) : next;
    if (!corners.empty())
      along = std::max(along, (vertical ? corners.back().second : corners.back().first) + step);
    if (place.placed) next = std::max<int64_t>((vertical ? place.bottom : place.right) + 1, along + step);
    corners.emplace_back(vertical ? across : along, vertical ? along : across);
  }
  return corners;
}

// The characters of a text laid out line by line: a double-byte character takes an em, a single-byte one
// half an em, each followed by the character gap; lines are an em and the line gap apart, across the
// block from the top, or from the right for vertical writing.
std::vector<PlacedChar> LayOut(const Text& text, int pageWidth, int pageHeight) {
  std::vector<PlacedChar> placed;
  const int64_t em = text.charHeight;
  for (size_t n = 0; n < text.lines.size(); ++n) {
    const int64_t offset = static_cast<int64_t>(n) * (em + text.lineGap);
    int64_t x = text.vertical ? text.left + text.width - em - offset : text.left;
    int64_t top = text.vertical ? text.top : text.top + offset;
    // A block that gives its characters' boxes has each at its own.
    bool vertical = text.vertical;
    const std::vector<std::pair<int64_t, int64_t>> corners = n < text.places.size()
                                                                 ? EmCorners(text.places[n], em, vertical)
                                                                 : std::vector<std::pair<int64_t, int64_t>>();
    const std::u16string& line = text.lines[n];
    for (size_t i = 0, character = 0; i < line.size(); ++i, ++character) {
      const size_t units = line[i] >= 0xD800 && line[i] < 0xDC00 && i + 1 < line.size() ? 2 : 1;
      PlacedChar c;
      c.character = line.substr(i, units);
      i += units - 1;
      c.bytes = win::FromUtf16(c.character, text.codePage).value_or("?");
      if (c.bytes.empty() || c.bytes.size() > 3) c.bytes = "?";
      c.vertical = vertical;
      const int64_t advance = (c.bytes.size() >= 2 ? em : em / 2) + text.charGap;
      if (character < corners.size()) std::tie(x, top) = corners[character];
      // Only what lies on the page can be drawn or found there.
      if (x >= -em && x < pageWidth && top >= -em && top < pageHeight) {
        c.x = static_cast<int>(x);
        c.top = static_cast<int>(top);
        placed.push_back(std::move(c));
      }
      (vertical ? top : x) += advance;
    }
  }
  return placed;
}

// Every text of the page, table cells' texts included.
std::vector<const Text*> TextsOf(const Page& page) {
  std::vector<const Text*> texts;
  for (const Block& block : page.blocks) {
    if (const auto* text = std::get_if<Text>(&block)) texts.push_back(text);
    if (const auto* table = std::get_if<Table>(&block))
      for (const Cell& cell : table->cells)
        if (cell.text) texts.push_back(&*cell.text);
  }
  return texts;
}

imaging::Rgb RgbOf(uint32_t colour) {
  return imaging::MakeRgb(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour >> 16));
}

void DrawPicture(imaging::Image& canvas, const Picture& picture) {
  const imaging::Image& image = picture.image;
  for (int y = 0; y < image.Height(); ++y) {
    const int row = canvas.Height() - 1 - (picture.top + y);
    if (row < 0 || row >= canvas.Height()) continue;
    for (int x = 0; x < image.Width(); ++x)
      canvas.SetPixelColor(picture.left + x, row, image.GetPixelColor(x, image.Height() - 1 - y));
  }
}

// The page drawn as an image: pictures, and the texts unless a whole-page picture shows them already.
imaging::Image Canvas(const Page& page) {
  bool colour = false, wholePage = false;
  for (const Block& block : page.blocks) {
    if (const auto* picture = std::get_if<Picture>(&block)) {
      colour = colour || picture->image.BitsPerPixel() > 8;
      wholePage = wholePage || picture->wholePage;
    }
  }
  for (const Text* text : TextsOf(page)) colour = colour || text->colour != 0;
  imaging::Image canvas;
  if (!canvas.Create(page.width, page.height, colour ? 24 : 8)) return canvas;
  canvas.SetXDpi(page.dpi);
  canvas.SetYDpi(page.dpi);
  canvas.Clear(255);
  for (const Block& block : page.blocks)
    if (const auto* picture = std::get_if<Picture>(&block)) DrawPicture(canvas, *picture);
  if (wholePage) return canvas;
  for (const Text* text : TextsOf(page)) {
    const Font font = FontFor(text->codePage);
    for (const PlacedChar& c : LayOut(*text, page.width, page.height)) {
      if (c.character == u" ") continue;
      canvas.DrawTextWithFont(c.x, page.height - 1 - c.top, win::Utf16ToUtf8(c.character), text->charHeight,
                              font.path, font.face, false, RgbOf(text->colour));
    }
  }
  return canvas;
}

bool IsCjkCodePage(uint32_t codePage) {
  return codePage == 936 || codePage == 950 || codePage == 932 || codePage == 949;
}

bool HasNonAscii(const Text& text) {
  for (const std::u16string& line : text.lines)
    for (char16_t unit : line)
      if (unit > 0x7F) return true;
  return false;
}

// The code page of the page's invisible text: that of its first CJK text beyond ASCII, whose script's font
// then carries every text of the page (its single bytes are ASCII); 1252 for a page without one, whose text
// Helvetica carries as it is.
uint32_t LayerCodePageOf(const Page& page) {
  for (const Text* text : TextsOf(page))
    if (IsCjkCodePage(text->codePage) && HasNonAscii(*text)) return text->codePage;
  return 1252;
}

// The invisible text in `codePage`: each character at the left edge of its em, on its baseline, or in
// vertical writing on the middle of its column at the top of its em (a flag per item in `vertical`).
std::vector<CharItem> ItemsOf(const Page& page, uint32_t codePage, std::vector<uint8_t>& vertical) {
  std::vector<CharItem> items;
  vertical.clear();
  for (const Text* text : TextsOf(page)) {
    for (const PlacedChar& c : LayOut(*text, page.width, page.height)) {
      CharItem item{};
      std::string bytes = c.bytes;
      if (text->codePage != codePage) bytes = win::FromUtf16(c.character, codePage).value_or("?");
      if (bytes.empty() || bytes.size() > 3) bytes = "?";
      std::copy(bytes.begin(), bytes.end(), item.text);
      item.x = c.vertical ? c.x + text->charHeight / 2 : c.x;
      item.y = c.vertical ? c.top : c.top + text->charHeight * 7 / 8;
      items.push_back(item);
      vertical.push_back(c.vertical ? 1 : 0);
    }
  }
  return items;
}

// A private temporary folder, removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "outwriter-XXXXXX").string();
    if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

bool WritePdf(const std::vector<Page>& pages, const std::string& path, int pdfImageType, float ratio) {
  if (pages.size() != 1) return false;
  const Page& page = pages.front();
  static win::Module forge;
  if (!forge.loaded() && !forge.LoadBeside("folioforge.dll", reinterpret_cast<const void*>(&WritePdf)))
    return false;
  // A CJK page's text is written under its script's composite font, so readers map the codes back, and
  // vertical lines down their columns.
  const auto write = forge.As<decltype(&Write2PdfCodePageVertical)>("Write2PdfCodePageVertical");
  if (write == nullptr) return false;
  imaging::Image canvas = Canvas(page);
  if (!canvas.IsValid()) return false;
  ScratchFolder scratch;
  if (scratch.path().empty()) return false;
  const bool jpeg = pdfImageType == 2;
  const std::string image = scratch.path() + (jpeg ? "/page.jpg" : "/page.png");
  if (jpeg) canvas.SetJpegQuality(static_cast<int>(std::clamp(ratio, 0.01f, 1.0f) * 100.0f + 0.5f));
  if (!canvas.Save(image, jpeg ? imaging::ImageFormat::Jpeg : imaging::ImageFormat::Png)) return false;
  const uint32_t codePage = LayerCodePageOf(page);
  std::vector<uint8_t> vertical;
  const std::vector<CharItem> items = ItemsOf(page, codePage, vertical);
  return write(image.c_str(), page.width, page.height, items.data(), static_cast<int>(items.size()),
               path.c_str(), static_cast<int>(codePage), vertical.data()) == 1;
}

}  // namespace outwriter
