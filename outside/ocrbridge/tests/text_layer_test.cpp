// What the searchable PDF's text layer holds, read back by Poppler's pdftotext: only characters its font
// encodes (never a stand-in "?"), no table rule, and the words on their print in the text's order; and
// the text output of pages whose rules an engine reads as blanks or strokes, or whose pixels are not
// square (a fax).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "GeneratedPages.h"
#include "PagePreparer.h"
#include "PdfOutput.h"
#include "ScanCopy.h"
#include "SquarePixels.h"
#include "TestPages.h"
#include "TextLayer.h"
#include "TextOutput.h"
#include "folioforge.h"

namespace ocrbridge::testing {
namespace {

// The text pdftotext reads from the layer, pages parted by line breaks.
std::string LayerText(const std::string& pdf) {
  std::string text;
  EXPECT_EQ(RunCommand("pdftotext -enc UTF-8 " + Quoted(pdf) + " -", &text), 0);
  std::replace(text.begin(), text.end(), '\f', '\n');
  return text;
}

// `text` with the box-drawing characters the SDK draws a table's rules with as blanks: the text output
// keeps them, the layer leaves them out.
std::string WithoutRules(const std::string& text) {
  std::u16string wide = Wide(text);
  std::replace_if(
      wide.begin(), wide.end(), [](char16_t c) { return c >= 0x2500 && c <= 0x257F; }, u' ');
  return win::Utf16ToUtf8(wide);
}

// A white 8-bit grey page at `dpi` dots per inch.
imaging::Image BlankPage(int width, int height, int dpi) {
  imaging::Image page;
  page.Create(width, height, 8);
  page.SetXDpi(dpi);
  page.SetYDpi(dpi);
  page.Clear(255);
  return page;
}

// A black box of the page, rows counted from the top, right and bottom exclusive.
void FillBox(imaging::Image& page, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    page.DrawLine(left, page.Height() - 1 - y, right - 1, page.Height() - 1 - y, {});
}

TEST(TextLayerCharacters, AGlyphItsFontCannotEncodeIsLeftOutNeverReplaced) {
  // A Tesseract line with a Hebrew word and a Cyrillic letter among Latin ones, the SDK's rule characters
  // (boxed, as a scan's table may give them) and a line without places that holds rules.
  PageText page;
  page.width = 1000;
  page.height = 400;
  TextLine line;
  line.text = u"caf\u00e9 \u05e9\u05dc\u05d5\u05dd x\u0416y \u20ac5";
  line.glyphs = {{u"c", 10, 20, 30, 60, 60, true},        {u"a", 30, 20, 50, 60, 60, false},
                 {u"f", 50, 20, 70, 60, 60, false},       {u"\u00e9", 70, 20, 90, 60, 60, false},
                 {u"\u05e9", 120, 20, 140, 60, 60, true}, {u"\u05dc", 140, 20, 160, 60, 60, false},
                 {u"x", 200, 20, 220, 60, 60, true},      {u"\u0416", 220, 20, 240, 60, 60, false},
                 {u"y", 240, 20, 260, 60, 60, false},     {u"\u2502", 280, 10, 284, 70, 70, true},
                 {u"\u20ac", 300, 20, 320, 60, 60, true}, {u"5", 320, 20, 340, 60, 60, false}};
  line.placed = true;
  page.lines = {line, TextLine{u"\u2502 Total \u2502 12 \u2502", {}, false}};
  for (uint32_t codePage : {uint32_t{win::kCodePageWestern}, uint32_t{win::kCodePageGbk}}) {
    SCOPED_TRACE(codePage);
    std::string shown;
    for (const CharItem& item : CharItemsOf(page, codePage)) {
      const std::string bytes(item.text, strnlen(item.text, sizeof(item.text)));
      EXPECT_FALSE(bytes.empty());
      EXPECT_NE(bytes, "?");
      const std::optional<std::u16string> character = win::ToUtf16(bytes, codePage, win::OnInvalid::kFail);
      ASSERT_TRUE(character);
      shown += win::Utf16ToUtf8(*character);
    }
    if (codePage == win::kCodePageWestern) {
      // Windows-1252 has é and € but neither Hebrew nor Cyrillic; a word keeps what its font encodes.
      EXPECT_EQ(shown, "caf\u00e9 xy \u20ac5  Total  12 ");
    } else {
      // GBK has Cyrillic and box-drawing characters, but rules are no text.
      EXPECT_EQ(shown.find("\u2502"), std::string::npos) << shown;
      EXPECT_NE(shown.find("x\u0416y"), std::string::npos) << shown;
    }
  }
}

TEST(SquareCopy, APageOfOblongPixelsIsReadStretchedAndItsPlacesComeBack) {
  imaging::Image fax;
  ASSERT_TRUE(fax.Create(1700, 1100, 1));
  fax.SetXDpi(200);
  fax.SetYDpi(100);
  const std::optional<SquareCopy> copy = SquareCopy::Of(fax);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->image().Width(), 1700);
  EXPECT_EQ(copy->image().Height(), 2200);
  EXPECT_EQ(copy->image().XDpi(), 200);
  EXPECT_EQ(copy->image().YDpi(), 200);
  EXPECT_EQ(copy->image().BitsPerPixel(), 1);
  // A glyph read on the copy lies on the page at half its rows; a vertical line's baseline is a column.
  std::vector<TextLine> lines(1);
  lines[0].glyphs = {{u"a", 100, 400, 140, 460, 458, true}, {u"b", 300, 1000, 340, 1040, 320, true, true}};
  copy->PlaceOnPage(lines);
  const Glyph& a = lines[0].glyphs[0];
  EXPECT_EQ(std::vector<int>({a.left, a.top, a.right, a.bottom, a.baseline}),
            std::vector<int>({100, 200, 140, 230, 229}));
  const Glyph& b = lines[0].glyphs[1];
  EXPECT_EQ(std::vector<int>({b.left, b.top, b.right, b.bottom, b.baseline}),
            std::vector<int>({300, 500, 340, 520, 320}));
  // Wider rows than columns stretch the columns; square pixels need no copy.
  fax.SetXDpi(98);
  fax.SetYDpi(204);
  ASSERT_TRUE(SquareCopy::Of(fax));
  EXPECT_EQ(SquareCopy::Of(fax)->image().Width(), 3539);
  EXPECT_EQ(SquareCopy::Of(fax)->image().Height(), 1100);
  fax.SetXDpi(200);
  fax.SetYDpi(200);
  EXPECT_FALSE(SquareCopy::Of(fax));
}

class TextLayer : public Bridge {
 protected:
  void SetUp() override {
    Bridge::SetUp();
    if (!BesideBridge("libfolioforge.so") || !BesideBridge("libfoliosplice.so")) {
      GTEST_SKIP() << "the PDF writer and splicer are not built";
    }
  }
};

TEST_F(TextLayer, PdftotextReadsNoStandInForCharactersTheFontLacks) {
  // The words printed, and a text that holds also characters the layer's Helvetica cannot encode (a
  // Hebrew word, the SDK's rules), each at its place.
  imaging::Image image = BlankPage(1200, 300, 300);
  ASSERT_TRUE(image.DrawText(40, image.Height() - 60,
                             "Price \xe2\x82\xac"
                             "5 caf\xc3\xa9 shalom",
                             50, false, {}));
  PageText page;
  page.width = image.Width();
  page.height = image.Height();
  page.xDpi = page.yDpi = 300;
  TextLine line;
  line.text = u"\u2502 Price \u20ac5 caf\u00e9 \u05e9\u05dc\u05d5\u05dd \u2502";
  const std::u16string words[] = {u"Price", u"\u20ac5", u"caf\u00e9", u"\u05e9\u05dc\u05d5\u05dd"};
  int x = 40;
  for (const std::u16string& word : words) {
    for (size_t i = 0; i < word.size(); ++i) {
      line.glyphs.push_back({word.substr(i, 1), x, 60, x + 28, 100, 100, i == 0});
      x += 30;
    }
    x += 30;
  }
  page.lines = {line, TextLine{u"\u250c\u2500\u2500\u2510 Total \u2502 12", {}, false}};
  const std::string png = Save(image, "page.png");
  void* library = dlopen((std::string(VTL_BIN_DIR) + "/libfolioforge.so").c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto write = reinterpret_cast<decltype(&Write2PdfCodePage)>(dlsym(library, "Write2PdfCodePage"));
  ASSERT_NE(write, nullptr);
  // Helvetica with Windows-1252 (Tesseract, English(KV), textmill), and the composite font of GBK.
  for (uint32_t codePage : {uint32_t{win::kCodePageWestern}, uint32_t{win::kCodePageGbk}}) {
    SCOPED_TRACE(codePage);
    const std::vector<CharItem> items = CharItemsOf(page, codePage);
    const std::string pdf = temp_ / "layer.pdf";
    ASSERT_EQ(write(png.c_str(), image.Width(), image.Height(), items.data(), static_cast<int>(items.size()),
                    pdf.c_str(), static_cast<int>(codePage)),
              1);
    const std::string layer = LayerText(pdf);
    EXPECT_EQ(layer.find('?'), std::string::npos) << layer;
    EXPECT_EQ(layer.find("\xef\xbc\x9f"), std::string::npos) << layer;  // nor its full-width form
    EXPECT_EQ(layer.find("\xe2\x94"), std::string::npos) << layer;      // no box-drawing character
    if (codePage != win::kCodePageWestern) continue;  // GBK's font reads Latin letters as full-width ones
    for (const char* word : {"Price",
                             "\xe2\x82\xac"
                             "5",
                             "caf\xc3\xa9", "Total", "12"})
      EXPECT_NE(layer.find(word), std::string::npos) << word << "\n" << layer;
  }
  dlclose(library);
}

// Two columns of CJK text in the SDK's code page, 40 pixels a character at 300 dpi (9.6 points), each
// character's box a little narrower than its em (as a recogniser's boxes are), lines 1.6 characters apart
// and a gutter of 1.2 characters: the layer's text, sized to the spacing of its lines, is
// larger than the print, and a line's last glyph ran on at that size into the gutter, until the right
// column's lines stood within a size of the left column's and pdftotext read the two columns' lines in
// turn. Each glyph now ends where its character is printed: the layer reads column by column.
TEST_F(TextLayer, ColumnsOfCjkTextReadColumnByColumn) {
  const std::u16string kCharacters =
      u"\u6625\u5929\u5230\u4e86\u5c71\u4e0a\u7684\u82b1\u90fd\u5f00\u6574\u4e2a"
      u"\u57ce\u5e02\u53d8\u5f97\u660e\u4eae\u8d77\u6765\u8001\u5e08\u8ba4\u771f";
  constexpr int kEm = 40, kPitch = 64, kGutter = 48, kPerLine = 20, kRows = 8;
  imaging::Image image = BlankPage(2000, 900, 300);
  PageText page;
  page.width = image.Width();
  page.height = image.Height();
  page.xDpi = page.yDpi = 300;
  std::u16string expected;
  for (int column = 0; column < 2; ++column) {
    const int left = 100 + column * (kPerLine * kEm + kGutter);
    for (int row = 0; row < kRows; ++row) {
      TextLine line;
      const int baseline = 120 + row * kPitch;
      for (int i = 0; i < kPerLine; ++i) {
        const std::u16string character(
            1, kCharacters[static_cast<size_t>(column * 7 + row * 3 + i) % kCharacters.size()]);
        line.text += character;
        line.glyphs.push_back({character, left + i * kEm, baseline - kEm + 4, left + (i + 1) * kEm - 12,
                               baseline + 4, baseline, i == 0});
      }
      line.placed = true;
      expected += line.text;
      page.lines.push_back(line);
    }
  }
  const std::string png = Save(image, "columns.png");
  void* library = dlopen((std::string(VTL_BIN_DIR) + "/libfolioforge.so").c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto write = reinterpret_cast<decltype(&Write2PdfCodePage)>(dlsym(library, "Write2PdfCodePage"));
  ASSERT_NE(write, nullptr);
  const std::vector<CharItem> items = CharItemsOf(page, win::kCodePageGbk);
  const std::string pdf = temp_ / "columns.pdf";
  ASSERT_EQ(write(png.c_str(), image.Width(), image.Height(), items.data(), static_cast<int>(items.size()),
                  pdf.c_str(), static_cast<int>(win::kCodePageGbk)),
            1);
  std::string read = LayerText(pdf);
  std::erase_if(read, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_EQ(read, win::Utf16ToUtf8(expected));
  dlclose(library);
}

// A table of five rows ruled above, under its head and below, whose columns are parted by rules broken
// after the second row (as a scan's broken rules are): Tesseract reads the horizontal rules as blank words
// and the vertical ones beside the words of a row as "|". Under it a line that prints "|" as a character.
// Text at `pixelHeight` pixels per em, rows `rowHeight` apart, at 300 dpi.
const std::vector<std::vector<std::string>> kRuledTable = {{"Item", "Quantity", "Price", "Total"},
                                                           {"Apples", "12", "3.40", "40.80"},
                                                           {"Bread", "2", "2.15", "4.30"},
                                                           {"Cheese", "1", "6.80", "6.80"},
                                                           {"Lemons", "5", "1.95", "9.75"}};
const std::string kPrintedBar = "Paid in cash | card";

imaging::Image RuledTablePage(int pixelHeight, int rowHeight, int gap) {
  const int columns[] = {80, 520, 900, 1250, 1600};
  const int top = 100, rows = static_cast<int>(kRuledTable.size());
  imaging::Image page = BlankPage(1700, top + rows * rowHeight + 300, 300);
  for (int row : {0, 1, rows})
    FillBox(page, columns[0], top + row * rowHeight, columns[4], top + row * rowHeight + 3);
  for (int column = 1; column < 4; ++column) {
    for (const auto& [first, end] : {std::pair{0, 2}, std::pair{2, rows}}) {
      FillBox(page, columns[column], top + first * rowHeight + 8, columns[column] + 3,
              top + end * rowHeight - 8);
    }
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int rowTop = top + row * rowHeight + (rowHeight - pixelHeight) / 2;
      EXPECT_TRUE(page.DrawText(columns[column] + gap, page.Height() - 1 - rowTop, kRuledTable[row][column],
                                pixelHeight, false, {}));
    }
  }
  EXPECT_TRUE(page.DrawText(columns[0], page.Height() - 1 - (top + rows * rowHeight + 120), kPrintedBar,
                            pixelHeight, false, {}));
  return page;
}

std::string RuledTableText() {
  std::string text;
  for (const auto& row : kRuledTable) {
    for (size_t column = 0; column < row.size(); ++column)
      text += row[column] + (column + 1 < row.size() ? " " : "\n");
  }
  return text + kPrintedBar + "\n";
}

TEST_F(TextLayer, ATablesRulesStayOutOfTheTextLayerAndItsTextHasNoBlankLines) {
  struct Layout {
    int pixelHeight, rowHeight, gap;
  };
  for (const Layout layout : {Layout{42, 60, 20}, Layout{42, 60, 8}, Layout{36, 52, 12}}) {
    SCOPED_TRACE(::testing::Message() << layout.pixelHeight << " px in rows of " << layout.rowHeight);
    const std::string image =
        Save(RuledTablePage(layout.pixelHeight, layout.rowHeight, layout.gap), "table.png");
    const std::string text = temp_ / "table.txt";
    const std::string pdf = temp_ / "table.pdf";
    ASSERT_EQ(Ocr(text, image), 1);
    ASSERT_EQ(Ocr(pdf, image), 1);
    // No line of the text is blanks only (the rules Tesseract reads as blank words).
    const std::string read = PagesOf(Utf16File(text)).at(0);
    size_t start = 0;
    for (size_t end = read.find('\n'); end != std::string::npos;
         start = end + 1, end = read.find('\n', start)) {
      const std::string line = read.substr(start, end - start);
      EXPECT_TRUE(line.empty() || line.find_first_not_of(" \t") != std::string::npos) << "[" << line << "]";
    }
    // The layer holds the cells' words in the order of the print and no rule, but the printed "|".
    const std::string layer = LayerText(pdf);
    const size_t bar = layer.find('|');
    EXPECT_NE(bar, std::string::npos) << layer;
    EXPECT_EQ(layer.find('|', bar + 1), std::string::npos) << layer;
    EXPECT_LE(CharacterErrorRate(RuledTableText(), layer), 0.01) << layer;
    std::remove(text.c_str());
    std::remove(pdf.c_str());
  }
}

// A fax page: pixels twice (or about twice) as wide as tall. Its text is drawn in 10-point serif type at
// 200 dpi and its rows are then halved (to 204 x 98 dpi, widened a little first).
TEST_F(TextLayer, AFaxPageIsReadAsWellAsASquareOneAndItsLayerLiesOnThePrint) {
  struct Resolution {
    int x, y;
  };
  for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                           "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"}) {
    SCOPED_TRACE(font);
    imaging::Image square = BlankPage(1500, 600, 200);
    for (size_t i = 0; i < kEnglishLines.size(); ++i) {
      ASSERT_TRUE(square.DrawTextWithFont(60, square.Height() - 1 - (40 + 80 * static_cast<int>(i)),
                                          kEnglishLines[i], 28, font, 0, false, {}));
    }
    const std::vector<WordBox> printed = InkLines(square, false);
    // The square page first: the fax pages are read as well as it is.
    double squareError = 0;
    for (const Resolution resolution : {Resolution{200, 200}, Resolution{200, 100}, Resolution{204, 98}}) {
      SCOPED_TRACE(::testing::Message() << resolution.x << " x " << resolution.y << " dpi");
      imaging::Image fax = square;
      ASSERT_TRUE(fax.Resample(square.Width() * resolution.x / 200, square.Height() * resolution.y / 200));
      fax.SetXDpi(resolution.x);
      fax.SetYDpi(resolution.y);
      ASSERT_TRUE(fax.Threshold(128));
      const std::string tiff = Save(fax, "fax.tif");
      const std::string g4 = temp_ / "g4.tif";
      ASSERT_EQ(RunCommand("tiffcp -c g4 " + Quoted(tiff) + " " + Quoted(g4)), 0);
      const std::string text = temp_ / "fax.txt";
      const std::string pdf = temp_ / "fax.pdf";
      ASSERT_EQ(Ocr(text, g4), 1);
      ASSERT_EQ(Ocr(pdf, g4), 1);
      const double textError = CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(text)).at(0));
      if (resolution.x == resolution.y) squareError = textError;
      // (The rows of the 98 dpi copy keep a little less of the print than those of the 100 dpi one.)
      EXPECT_LE(textError, squareError + 0.03) << Utf16File(text);
      const std::string layer = LayerText(pdf);
      EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), layer), textError + 0.005) << layer;
      // The page keeps its true size (7.5 x 3 inches), with the layer's lines on their print.
      std::string info;
      ASSERT_EQ(RunCommand("pdfinfo " + Quoted(pdf), &info), 0);
      EXPECT_NE(info.find("540 x 216 pts"), std::string::npos) << info;
      EXPECT_EQ(ShareOfLinesInPlace(printed, PdfLines(pdf, 1, 200, temp_ / "lines.html"), false, 0.9), 1.0);
      std::remove(text.c_str());
      std::remove(pdf.c_str());
    }
  }
}

// A fax page (200 x 100 dpi, G4) printed 2 degrees off: on pixels twice as tall as wide its lines run at
// half that slope, so its skew is measured, and the page turned, on square pixels and brought back to its
// own resolutions (measured on its own pixels the skew was 1.1 degrees, and the page turned by that in
// its own pixels came out sheared). Its layer reads as its text does, and the lines of its layer lie on
// the lines the PDF shows (rendered at 200 dpi in both directions). Its text reads within 5 points of
// the same fax printed straight (4 points now: a 1-bit page of 100 dpi rows loses strokes in a turn).
TEST_F(TextLayer, ATurnedFaxPageIsDeskewedOnSquarePixels) {
  imaging::Image straight = BlankPage(1500, 600, 200);
  for (size_t i = 0; i < kEnglishLines.size(); ++i) {
    ASSERT_TRUE(straight.DrawTextWithFont(60, straight.Height() - 1 - (60 + 80 * static_cast<int>(i)),
                                          kEnglishLines[i], 28,
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, false, {}));
  }
  imaging::Image turned = straight;
  ASSERT_TRUE(turned.Rotate(2.0));
  // The G4 fax of a page drawn at 200 dpi, its rows halved.
  auto faxOf = [&](const imaging::Image& page, const std::string& name) {
    imaging::Image fax = page;
    EXPECT_TRUE(fax.Resample(page.Width(), page.Height() / 2));
    fax.SetXDpi(200);
    fax.SetYDpi(100);
    EXPECT_TRUE(fax.Threshold(128));
    const std::string g4 = temp_ / (name + ".tif");
    EXPECT_EQ(RunCommand("tiffcp -c g4 " + Quoted(Save(fax, "fax.tif")) + " " + Quoted(g4)), 0);
    return std::pair{fax, g4};
  };
  const auto [straightFax, straightG4] = faxOf(straight, "straight");
  const auto [turnedFax, turnedG4] = faxOf(turned, "turned");
  // Measured on the page's own pixels the skew came out at about half the print's.
  EXPECT_NEAR(std::fabs(PagePreparer::MeasureSkew(turnedFax)), 2.0, 0.2);
  const std::string text = temp_ / "fax.txt";
  const std::string pdf = temp_ / "fax.pdf";
  ASSERT_EQ(Ocr(text, straightG4, u"eng", OCR_FLAG_DESKEW), 1);
  const double straightError = CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(text)).at(0));
  std::remove(text.c_str());
  ASSERT_EQ(Ocr(text, turnedG4, u"eng", OCR_FLAG_DESKEW), 1);
  ASSERT_EQ(Ocr(pdf, turnedG4, u"eng", OCR_FLAG_DESKEW), 1);
  const double textError = CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(text)).at(0));
  EXPECT_LE(textError, straightError + 0.05) << Utf16File(text);
  const std::string layer = LayerText(pdf);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), layer), textError + 0.005) << layer;
  const std::string shown = temp_ / "shown";
  ASSERT_EQ(RunCommand("pdftoppm -r 200 -gray -png -singlefile " + Quoted(pdf) + " " + Quoted(shown)), 0);
  imaging::Image page;
  ASSERT_TRUE(page.Load(shown + ".png"));
  EXPECT_EQ(
      ShareOfLinesInPlace(InkLines(page, false), PdfLines(pdf, 1, 200, temp_ / "lines.html"), false, 0.9),
      1.0);
}

// True when the footnote of the generated page reaches into its right column.
bool ReachesRightColumn(const pagegen::GeneratedPage& page) {
  int rightColumn = page.image.Width();
  int footnoteEnd = 0;
  for (const pagegen::TruthLine& line : page.lines) {
    if (line.kind == pagegen::LineKind::Footnote) footnoteEnd = std::max(footnoteEnd, line.box.right);
    if (line.kind == pagegen::LineKind::Body && line.box.left > page.image.Width() / 2)
      rightColumn = std::min(rightColumn, line.box.left);
  }
  return footnoteEnd > rightColumn;
}

// Generated pages of two columns with a footnote set across the page under them, reaching from the left
// margin past the gutter, read by Tesseract and by the SDK, clean and as a fax: the footnote follows the
// right column in the text, and the layer's writer joined it to that column's lines, which made a block as
// wide as the page that pdftotext read before the left column (an English(KV) page at 1485 layer errors
// where its text had none). pdftotext reads each page's layer as the page's text reads.
TEST_F(TextLayer, TwoColumnsOverAFootnoteReadInTheTextsOrder) {
  const bool sdk = BesideBridge("libkvsdk.so");
  const struct {
    pagegen::Language language;
    const char16_t* name;
    int engine, index;
    pagegen::FaceStyle style;
    double points;
    int dpi;
    bool fax;
    double heightInches;
  } cases[] = {
      {pagegen::Language::German, u"deu", OCR_ENGINE_TESSERACT, 0, pagegen::FaceStyle::Sans, 11, 200, true,
       6},
      {pagegen::Language::French, u"fra", OCR_ENGINE_TESSERACT, 0, pagegen::FaceStyle::Sans, 11, 300, false,
       8},
      {pagegen::Language::EnglishKv, u"English", OCR_ENGINE_KVSDK, 0, pagegen::FaceStyle::Sans, 12, 200,
       false, 6},
      {pagegen::Language::Korean, u"korean", OCR_ENGINE_KVSDK, 4, pagegen::FaceStyle::Sans, 10, 300, false,
       6},
  };
  for (const auto& c : cases) {
    if (c.engine == OCR_ENGINE_KVSDK && !sdk) continue;
    pagegen::PageOptions options;
    options.language = c.language;
    options.style = c.style;
    options.bodyPoints = c.points;
    options.columns = 2;
    options.footnote = true;
    options.dpi = c.dpi;
    options.fax = c.fax;
    options.heightInches = c.heightInches;
    // The first seed whose footnote reaches past the gutter into the right column.
    pagegen::GeneratedPage page;
    for (uint32_t seed = 1; seed <= 30 && !ReachesRightColumn(page); ++seed) {
      options.seed = seed;
      page = pagegen::GeneratePage(options);
      ASSERT_TRUE(page.ok()) << page.error;
    }
    SCOPED_TRACE(pagegen::Describe(options));
    ASSERT_TRUE(ReachesRightColumn(page));
    std::string input = Save(page.image, c.fax ? "page.tif" : "page.png");
    if (c.fax) {
      input = temp_ / "g4.tif";
      ASSERT_EQ(RunCommand("tiffcp -c g4 " + Quoted(temp_ / "page.tif") + " " + Quoted(input)), 0);
    }
    const std::string text = temp_ / "page.txt";
    const std::string pdf = temp_ / "page.pdf";
    ASSERT_EQ(Ocr(text, input, c.name, 0, c.engine, c.index), 1);
    ASSERT_EQ(Ocr(pdf, input, c.name, 0, c.engine, c.index), 1);
    const std::string read = PagesOf(Utf16File(text)).at(0);
    const std::string layer = LayerText(pdf);
    EXPECT_LE(CharacterErrorRate(read, layer), 0.02) << read << "\n----\n" << layer;
    std::remove(text.c_str());
    std::remove(pdf.c_str());
  }
}

// Generated pages of two columns whose paragraphs end in a line of one short word, scanned at 150 dpi
// (turned, blurred, noisy, JPEG) and read by Tesseract with deskew: pdftotext reads each page's layer as
// the page's text reads. An engine's boxes of the few characters of such a line stand a point or two off
// their print, and the line was sized from them far below its column: a block of its own, it split the
// column, and pdftotext went on in the column beside it (a Spanish page at 1467 layer errors where its
// text had 16, a German one at 941 where its text had 134). A word's last character whose box reached
// over the words after it set the space after it beyond them, and the line came apart.
TEST_F(TextLayer, ScannedColumnsEndingInShortLinesReadAsTheTextReads) {
  const struct {
    pagegen::Language language;
    const char16_t* name;
    uint32_t seed;
  } cases[] = {
      {pagegen::Language::Spanish, u"spa", 103},
      {pagegen::Language::German, u"deu", 13062},
      {pagegen::Language::Spanish, u"spa", 12063},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.ink = pagegen::RandomInk(c.language, c.seed);
    options.columns = 2;
    options.lastLineShort = true;
    options.dpi = 150;
    SCOPED_TRACE(pagegen::Describe(options));
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string scan = temp_ / "scan.jpg";
    ASSERT_TRUE(
        pagegen::MakeScanCopy(Save(page.image, "page.png"), scan, pagegen::ScanDegrees(c.seed), c.seed));
    const std::string text = temp_ / "page.txt";
    const std::string pdf = temp_ / "page.pdf";
    ASSERT_EQ(Ocr(text, scan, c.name, OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION), 1);
    ASSERT_EQ(Ocr(pdf, scan, c.name, OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION), 1);
    const std::string read = PagesOf(Utf16File(text)).at(0);
    const std::string layer = LayerText(pdf);
    EXPECT_LE(CharacterErrorRate(read, layer), 0.02) << read << "\n----\n" << layer;
    std::remove(text.c_str());
    std::remove(pdf.c_str());
  }
}

// The words of `text`, split at white space.
std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Generated French pages set wide apart (twice the body from line to line), whose paragraphs end in a line
// of one short word ("ici.", "là.", "oui."), read by Tesseract: the layer, sized to join the column's lines
// at near twice the print, held the thin letters of such a word a tenth of its size apart, and pdftotext
// took them for doubled glyphs and read "là ." where the text reads "là.". The layer's words are the
// text's words.
TEST_F(TextLayer, ShortLastWordsOfAWideSpacedColumnReadWhole) {
  const struct {
    uint32_t seed;
    int dpi;
    pagegen::Ink ink;
  } cases[] = {
      {1, 200, pagegen::Ink::Coverage}, {1, 300, pagegen::Ink::Coverage}, {3, 200, pagegen::Ink::Bilevel}};
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(pagegen::Language::French, c.seed);
    options.ink = c.ink;
    options.style = pagegen::FaceStyle::Sans;
    options.bodyPoints = 11;
    options.lineSpacing = 2;
    options.columns = 1;
    options.lastLineShort = true;
    options.list = false;
    options.table = pagegen::TableStyle::None;
    options.footnote = false;
    options.dpi = c.dpi;
    SCOPED_TRACE(pagegen::Describe(options));
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string input = Save(page.image, "page.png");
    const std::string text = temp_ / "page.txt";
    const std::string pdf = temp_ / "page.pdf";
    ASSERT_EQ(Ocr(text, input, u"fra"), 1);
    ASSERT_EQ(Ocr(pdf, input, u"fra"), 1);
    const std::string read = PagesOf(Utf16File(text)).at(0);
    EXPECT_EQ(WordsOf(LayerText(pdf)), WordsOf(read)) << read;
    std::remove(text.c_str());
    std::remove(pdf.c_str());
  }
}

// Generated CJK pages of one column over a ruled table, read by the SDK: pdftotext reads each page's layer
// as the page's text reads. A line whose reading holds more or fewer characters than the ink cells its
// line model finds was set in the layer as a few words squeezed onto cells of their own, which pdftotext
// read as lines of their own (a Traditional Chinese page, the first case: 193 layer errors where its text
// had 15). A Simplified Chinese page at 200 dpi, the last case, had its table's columns read one after the
// other (30 layer errors where its text had 6) until the lines of few characters joined the lines above them
// and the items of a line kept in order along it.
TEST_F(TextLayer, CjkLinesOverATableReadAsTheTextReads) {
  if (!BesideBridge("libkvsdk.so")) GTEST_SKIP() << "libkvsdk.so is not built";
  const struct {
    pagegen::Language language;
    const char16_t* name;
    int index;
    uint32_t seed;
    int dpi;
  } cases[] = {
      {pagegen::Language::TraditionalChinese, u"tchinese", 2, 10031, 300},
      {pagegen::Language::SimplifiedChinese, u"schinese", 1, 10033, 300},
      {pagegen::Language::Japanese, u"japanese", 3, 10037, 300},
      {pagegen::Language::SimplifiedChinese, u"schinese", 1, 11183, 200},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.columns = 1;
    options.vertical = false;
    options.table = pagegen::TableStyle::Ruled;
    options.ink = pagegen::Ink::Bilevel;
    options.dpi = c.dpi;
    SCOPED_TRACE(pagegen::Describe(options));
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string input = Save(page.image, "page.png");
    const std::string text = temp_ / "page.txt";
    const std::string pdf = temp_ / "page.pdf";
    ASSERT_EQ(Ocr(text, input, c.name, 0, OCR_ENGINE_KVSDK, c.index), 1);
    ASSERT_EQ(Ocr(pdf, input, c.name, 0, OCR_ENGINE_KVSDK, c.index), 1);
    const std::string read = WithoutRules(PagesOf(Utf16File(text)).at(0));
    const std::string layer = LayerText(pdf);
    EXPECT_LE(CharacterErrorRate(read, layer), 0.02) << read << "\n----\n" << layer;
    std::remove(text.c_str());
    std::remove(pdf.c_str());
  }
}

// An English(KV) page with a table ruled around every cell, scanned turned 3.5 degrees (bench/scan_copy):
// the SDK's result there may hold a record that its text export writes as two characters, and the text
// then went into the layer without places, spread over the page, with "?" for every rule. The layer holds
// no rule and no stand-in, and its words lie on the words printed on the page it shows.
TEST_F(TextLayer, AScannedTurnedTablesWordsLieOnTheirCellsWithoutRules) {
  if (!BesideBridge("libkvsdk.so")) GTEST_SKIP() << "libkvsdk.so is not built";
  WriteBytes(temp_ / "table.fodt",
             TableDocument("Harvest report", "The committee will meet again next week to discuss the budget.",
                           {{"Crop", "Year", "Yield"},
                            {"Wheat", "2022", "7.5 tonnes"},
                            {"Barley", "2023", "6.1 tonnes"},
                            {"Maize", "2024", "9.8 tonnes"}},
                           "Liberation Serif"));
  ASSERT_EQ(RunCommand("cd " + Quoted(temp_.path()) + " && soffice -env:UserInstallation=file://" +
                       temp_.path() + "lo --headless --convert-to pdf table.fodt >/dev/null 2>&1"),
            0);
  const std::string scan = temp_ / "scan.jpg";
  ASSERT_TRUE(pagegen::MakeScanCopy(temp_ / "table.pdf", scan, 3.5, 1));
  const std::string pdf = temp_ / "scan.pdf";
  ASSERT_EQ(Ocr(pdf, scan, u"English", OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION, OCR_ENGINE_KVSDK, 0), 1);
  const std::string layer = LayerText(pdf);
  EXPECT_EQ(layer.find('?'), std::string::npos) << layer;
  EXPECT_EQ(layer.find("\xe2\x94"), std::string::npos) << layer;
  EXPECT_EQ(layer.find("\xe2\x95"), std::string::npos) << layer;
  // The page the PDF shows (the scan straightened), its printed words as Tesseract finds them.
  ASSERT_EQ(RunCommand("pdfimages -png " + Quoted(pdf) + " " + Quoted(temp_ / "shown")), 0);
  const std::vector<WordBox> printed = PrintedWords(temp_ / "shown-000.png", OCRBRIDGE_TESSDATA);
  EXPECT_GE(ShareOfWordsInPlace(printed, PdfWords(pdf, 1, 200, temp_ / "words.html")), 0.8);
}

}  // namespace
}  // namespace ocrbridge::testing
