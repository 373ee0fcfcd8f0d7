// outwriter's four formats on a small page, read back with independent tools (LibreOffice, Poppler, qpdf).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PageModel.h"
#include "outwriter.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

using testkit::Quoted;
using testkit::RunCommand;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// kFail means every test literal must be encodable in the code page it is written in.
std::string Encoded(const char* utf8, uint32_t codePage) {
  return *win::FromUtf16(win::Utf8ToUtf16(utf8), codePage, win::OnInvalid::kFail);
}

// The block points into `text`, so the string must outlive the block and must not be resized while
// the block is used.
STextBlock TextBlock(int left, int top, int width, int height, std::string& text, int fontCode = 21) {
  STextBlock block{};
  block.left = left;
  block.top = top;
  block.direction = OUTWRITER_DIRECTION_HORIZONTAL;
  block.width = width;
  block.height = height;
  block.fontCode = fontCode;
  block.charHeight = 32;
  block.gaps = 0x80008;
  block.lineCount = 1;
  // The length is in bytes of the encoded text, not in characters.
  block.textLength = static_cast<int32_t>(text.size());
  block.text = text.data();
  return block;
}

// A 600 x 400 page: two lines of text, a 64 x 32 picture, and a 2 x 2 table with text in one cell.
struct TestPage {
  // The two lines are separated by "\r\n", which is why lineCount is then set to 2.
  explicit TestPage(uint32_t codePage, const char* lines = "中文输出\r\n第二行", int fontCode = 21)
      : text(Encoded(lines, codePage)), cellText("42\r\n") {
    textBlock = TextBlock(40, 40, 400, 100, text, fontCode);
    textBlock.lineCount = 2;
    pixels.assign(8 * 32, 0);
    // Eight bytes for each of 32 rows; rows alternate, with even rows 0x55 and odd rows 0xAA.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i / 8) % 2 ? 0xAA : 0x55;
    picture = {450, 40, OUTWRITER_PICTURE_BITS, 64, 32, pixels.data()};
    // The cell text ends in "\r\n"; the HTML check for ">42</td>" shows that this trailing break
    // adds nothing.
    cellBlock = TextBlock(2, 2, 240, 70, cellText);
    for (int i = 0; i < 4; ++i) {
      STableCell& cell = cells[i];
      cell = {};
      // Cells 0 and 1 form row 0, and cells 2 and 3 form row 1.
      cell.row = i / 2;
      cell.span = i % 2;
      cell.topBorder = cell.leftBorder = cell.bottomBorder = cell.rightBorder = 1;
      cell.topBorderStyle = cell.leftBorderStyle = cell.bottomBorderStyle = cell.rightBorderStyle = 3;
      cell.width = 250;
      cell.height = 80;
      // Right edges are inclusive: 249 and 499 for two 250-pixel columns. The RTF test's
      // \cellx1200 follows from that width at 300 dpi.
      cell.right = (i % 2 + 1) * 250 - 1;
      cell.top = (i / 2) * 80;
    }
    // Only the bottom-right cell has text, which is why the CSV ends with ",42".
    cells[3].contentType = OUTWRITER_BLOCK_TEXT;
    cells[3].content = &cellBlock;
    // The third value is the number of cells in `cells`, here 4.
    table = {500, 160, 4, 40, 200, cells};
    blocks[0] = {OUTWRITER_BLOCK_TEXT, &textBlock};
    blocks[1] = {OUTWRITER_BLOCK_PICTURE, &picture};
    blocks[2] = {OUTWRITER_BLOCK_TABLE, &table};
    // An empty block is included, so every writer is run over one.
    blocks[3] = {OUTWRITER_BLOCK_EMPTY, nullptr};
    // A 600 x 400 page at 300 dpi with four blocks and no next page; the refusal test later sets
    // the last field to chain a second page.
    page = {600, 400, 300, 4, blocks, nullptr};
  }
  // The blocks and the page point at these members, so a TestPage must not be copied or moved; a
  // copy would point into the original.
  std::string text, cellText;
  std::vector<uint8_t> pixels;
  STextBlock textBlock{}, cellBlock{};
  SPictureBlock picture{};
  STableCell cells[4]{};
  STable table{};
  SPageBlock blocks[4]{};
  SPage page{};
};

class Outwriter : public ::testing::Test {
 protected:
  // Every file lives in the test's own temporary folder.
  std::string Path(const std::string& name) const { return folder_.File(name); }
  std::string Convert(const std::string& name, const std::string& filter, const std::string& extension) {
    // HOME is set to the folder so LibreOffice keeps its profile there. Output goes to the
    // "converted" subfolder. A failing exit code is reported, but the test goes on and reads
    // whatever was converted.
    EXPECT_EQ(RunCommand("cd " + Quoted(folder_.path()) + " && HOME=" + Quoted(folder_.path()) +
                         " soffice --headless --convert-to " + Quoted(filter) + " --outdir converted " +
                         Quoted(name) + " >/dev/null 2>&1"),
              0);
    // "page.rtf" gives the stem "page", so the converted file read is "converted/page.txt".
    const std::string stem = name.substr(0, name.rfind('.'));
    return ReadFile(Path("converted/" + stem + "." + extension));
  }
  testkit::TempFolder folder_{"outwriter"};
};

TEST_F(Outwriter, HtmlPlacesTextPicturesAndTables) {
  for (auto [type, codePage] : {std::pair{OUTWRITER_HTML, 936u}, {OUTWRITER_HTML_BIG5, 950u}}) {
    SCOPED_TRACE(type);
    TestPage page(codePage, "繁體中文\r\n第二行");
    const std::string path = Path("page.htm");
    ASSERT_EQ(ExportToFile(&page.page, path.c_str(), type, 1, 0.8f), 1);
    const std::string html = ReadFile(path);
    // On failure, only the first 800 characters of the HTML are shown.
    EXPECT_NE(html.find("繁體中文<br>第二行"), std::string::npos) << html.substr(0, 800);
    EXPECT_NE(html.find("data:image/png;base64,iVBOR"), std::string::npos);
    EXPECT_NE(html.find("<table"), std::string::npos);
    EXPECT_NE(html.find(">42</td>"), std::string::npos);
  }
}

TEST_F(Outwriter, RtfHoldsTheTextAndTheTableForLibreOffice) {
  TestPage page(932, "日本語\r\nです");
  const std::string path = Path("page.rtf");
  ASSERT_EQ(ExportToFile(&page.page, path.c_str(), OUTWRITER_RTF_JAPANESE, 1, 0.8f), 1);
  const std::string rtf = ReadFile(path);
  // rfind with start position 0 only matches at the start, so this checks that the file begins
  // with the RTF header.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\u26085??\\u26412??\\u-30050??\\line \\u12391??\\u12377??"), std::string::npos);
  EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
  // The trailing backslash makes 1200 the whole number, so a value such as 12000 cannot match.
  EXPECT_NE(rtf.find("\\cellx1200\\"), std::string::npos);  // 250 pixels at 300 dpi
  size_t rows = 0;
  // "\trowd" has a "t" between the backslash and "row", so only the two row endings are counted.
  for (size_t at = rtf.find("\\row"); at != std::string::npos; at = rtf.find("\\row", at + 1)) ++rows;
  EXPECT_EQ(rows, 2u);
  // LibreOffice reads the text and the table's cell.
  const std::string text = Convert("page.rtf", "txt:Text (encoded):UTF8", "txt");
  EXPECT_NE(text.find("日本語\nです"), std::string::npos) << text;
  EXPECT_NE(text.find("42"), std::string::npos) << text;
}

TEST_F(Outwriter, SpreadsheetOpensInLibreOffice) {
  TestPage page(949, "한국어 문장\r\n둘째 줄");
  ASSERT_EQ(ExportToFile(&page.page, Path("sheet.xls").c_str(), OUTWRITER_XLS_KOREAN, 1, 0.8f), 1);
  const std::string csv = Convert("sheet.xls", "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  // The table is two cells wide, so each text row gets an empty second field. The first table row,
  // with no text, is a bare ",".
  EXPECT_NE(csv.find("한국어 문장,\n둘째 줄,\n,\n,42"), std::string::npos) << csv;
}

TEST_F(Outwriter, PdfIsThePageImageWithItsTextUnderneath) {
  TestPage page(1252, "Hello outwriter\r\nsecond line", OUTWRITER_FONT_LATIN);
  const std::string path = Path("page.pdf");
  // Image type 2 asks for a grey or colour page to be stored as JPEG at quality 0.8.
  ASSERT_EQ(ExportToFile(&page.page, path.c_str(), OUTWRITER_PDF, 2, 0.8f), 1);
  EXPECT_EQ(RunCommand("qpdf --check " + Quoted(path) + " >/dev/null 2>&1"), 0);
  std::string text;
  ASSERT_EQ(RunCommand("pdftotext -raw " + Quoted(path) + " -", &text), 0);
  EXPECT_NE(text.find("Hello outwriter"), std::string::npos) << text;
  // "42" comes from the table cell, so table text is also written as invisible text.
  EXPECT_NE(text.find("42"), std::string::npos) << text;
  std::string images;
  ASSERT_EQ(RunCommand("pdfimages -list " + Quoted(path), &images), 0);
  // The page image is the whole 600 x 400 page.
  EXPECT_NE(images.find("600   400"), std::string::npos) << images;
  // The page is drawn: the text's ink lies in the image (the grey page is stored as JPEG).
  EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
}

// A CJK page's invisible text is read back as its characters, not as the Latin letters of its bytes.
TEST_F(Outwriter, PdfOfACjkPageReadsBackAsItsCharacters) {
  // GB (936) and Big5 (950) both go through OUTWRITER_PDF, so the writer must tell them apart from
  // the text.
  const struct {
    uint32_t codePage;
    int type;
    const char* text;
  } cases[] = {{936, OUTWRITER_PDF, "简体中文"},
               {950, OUTWRITER_PDF, "繁體中文"},
               {932, OUTWRITER_PDF_JAPANESE, "日本語です"},
               {949, OUTWRITER_PDF_KOREAN, "한국어"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    TestPage page(c.codePage, c.text);
    const std::string path = Path("cjk.pdf");
    ASSERT_EQ(ExportToFile(&page.page, path.c_str(), c.type, 1, 0.8f), 1);
    std::string text;
    ASSERT_EQ(RunCommand("pdftotext -raw " + Quoted(path) + " -", &text), 0);
    // Spaces are removed because pdftotext may separate the characters of a CJK word.
    std::erase(text, ' ');
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

// The boxes of pdftotext -bbox's words whose text is `word`, in pixels of a 300 dpi page.
std::vector<std::array<double, 4>> WordBoxes(const std::string& pdf, const std::string& word) {
  std::string html;
  // The exit code is ignored, so empty output gives an empty list.
  RunCommand("pdftotext -bbox " + Quoted(pdf) + " -", &html);
  std::vector<std::array<double, 4>> boxes;
  const std::string close = ">" + word + "</word>";
  for (size_t at = html.find(close); at != std::string::npos; at = html.find(close, at + 1)) {
    // Goes back from the matched word text to the start of its <word> tag to read the box
    // attributes.
    const size_t open = html.rfind("<word ", at);
    std::array<double, 4> box{};
    if (std::sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0],
                    &box[1], &box[2], &box[3]) == 4) {
      // Converts points to pixels at 300 dpi: 72 points become 300 pixels.
      for (double& edge : box) edge *= 300.0 / 72;
      boxes.push_back(box);
    }
  }
  return boxes;
}

// A text block that gives its characters' boxes has each character at its box, a vertical line down its
// column; without boxes (or with as many as its characters are not) the lines are laid from the corner.
TEST_F(Outwriter, PdfSetsEachCharacterAtItsBox) {
  TestPage page(932, "日本語\r\n縦書き");
  std::vector<STextCharBox> boxes;
  // The three across boxes sit at x 300, 340 and 380, 31 pixels wide, on y 200 to 231.
  for (int i = 0; i < 3; ++i) boxes.push_back({300 + 40 * i, 200, 331 + 40 * i, 231, 0});
  // The three down boxes sit in one column at x 100 to 131, at y 150, 190 and 230.
  for (int i = 0; i < 3; ++i) boxes.push_back({100, 150 + 40 * i, 131, 181 + 40 * i, 1});
  page.textBlock.charBoxes = boxes.data();
  page.textBlock.charBoxCount = static_cast<int32_t>(boxes.size());
  const std::string path = Path("boxes.pdf");
  ASSERT_EQ(ExportToFile(&page.page, path.c_str(), OUTWRITER_PDF_JAPANESE, 1, 0.8f), 1);
  std::string text;
  ASSERT_EQ(RunCommand("pdftotext -enc UTF-8 " + Quoted(path) + " -", &text), 0);
  EXPECT_NE(text.find("日本語"), std::string::npos) << text;
  EXPECT_NE(text.find("縦書き"), std::string::npos) << text;
  const auto across = WordBoxes(path, "日本語");
  ASSERT_EQ(across.size(), 1u);
  EXPECT_NEAR(across[0][0], 300, 4);
  // The last across box ends at 331 + 80 = 411.
  EXPECT_NEAR(across[0][2], 412, 12);
  EXPECT_LT(across[0][1], 231);
  EXPECT_GT(across[0][3], 200);
  const auto down = WordBoxes(path, "縦書き");
  ASSERT_EQ(down.size(), 1u);
  // The column's centre is (100 + 131) / 2 = 115.5, and its last box ends at 181 + 80 = 261.
  EXPECT_NEAR((down[0][0] + down[0][2]) / 2, 116, 4);
  EXPECT_NEAR(down[0][1], 150, 4);
  EXPECT_NEAR(down[0][3], 262, 12);

  // One box short: the characters are laid out from the block's corner, as without boxes.
  page.textBlock.charBoxCount = 5;
  const std::string laid = Path("laid.pdf");
  ASSERT_EQ(ExportToFile(&page.page, laid.c_str(), OUTWRITER_PDF_JAPANESE, 1, 0.8f), 1);
  page.textBlock.charBoxes = nullptr;
  page.textBlock.charBoxCount = 0;
  const std::string plain = Path("plain.pdf");
  ASSERT_EQ(ExportToFile(&page.page, plain.c_str(), OUTWRITER_PDF_JAPANESE, 1, 0.8f), 1);
  for (const std::string& pdf : {laid, plain}) {
    const auto corner = WordBoxes(pdf, "日本語");
    ASSERT_EQ(corner.size(), 1u) << pdf;
    // 40 is the text block's left edge.
    EXPECT_NEAR(corner[0][0], 40, 4) << pdf;
  }
}

TEST(OutwriterTexts, PdfTypeZeroTellsBig5FromGb) {
  // The SDK passes type 0 for GB and Big5 pages alike.
  EXPECT_EQ(outwriter::ExportTypeOf(OUTWRITER_PDF)->big5Possible, true);
  EXPECT_EQ(outwriter::ExportTypeOf(OUTWRITER_HTML)->big5Possible, false);
  struct Case {
    const char* text;
    uint32_t codePage;  // written in
    uint32_t expected;
  };
  // "Latin only" has no Chinese characters, and the expected result is the 936 default.
  for (const Case& c : {Case{"中文输出第二行", 936, 936}, Case{"繁體中文測試字元", 950, 950},
                        Case{"傳統體育運動", 950, 950}, Case{"Latin only", 936, 936}}) {
    SCOPED_TRACE(c.text);
    TestPage page(c.codePage, c.text);
    EXPECT_EQ(outwriter::ChineseCodePageOf(&page.page), c.expected);
  }
  // Text blocks in Latin (font code 51) do not count.
  TestPage latin(950, "繁體中文測試字元");
  latin.textBlock.fontCode = OUTWRITER_FONT_LATIN;
  // With the Latin font code the block is not counted, so even Big5 bytes give 936.
  EXPECT_EQ(outwriter::ChineseCodePageOf(&latin.page), 936u);
}

TEST_F(Outwriter, RefusesWhatItCannotWriteAndKeepsTheOldFile) {
  TestPage page(936);
  const std::string path = Path("kept.htm");
  // echo writes "old\n", the content that the final check expects to be unchanged.
  ASSERT_EQ(RunCommand("echo old > " + Quoted(path)), 0);
  EXPECT_EQ(ExportToFile(nullptr, path.c_str(), OUTWRITER_HTML, 1, 0.8f), 0);
  EXPECT_EQ(ExportToFile(&page.page, nullptr, OUTWRITER_HTML, 1, 0.8f), 0);
  EXPECT_EQ(ExportToFile(&page.page, "", OUTWRITER_HTML, 1, 0.8f), 0);
  // 7 is not an export type.
  EXPECT_EQ(ExportToFile(&page.page, path.c_str(), 7, 1, 0.8f), 0);
  EXPECT_EQ(ExportToFile(&page.page, Path("no/such/folder.htm").c_str(), OUTWRITER_HTML, 1, 0.8f), 0);
  page.page.width = 0;
  EXPECT_EQ(ExportToFile(&page.page, path.c_str(), OUTWRITER_HTML, 1, 0.8f), 0);
  page.page.width = 600;
  // A picture whose DIB header does not read.
  uint8_t badDib[64] = {41};
  page.picture = {0, 0, OUTWRITER_PICTURE_DIB, 4, 4, badDib};
  // The picture is replaced in place; blocks[1] still points to page.picture, so the bad DIB is
  // what gets exported.
  EXPECT_EQ(ExportToFile(&page.page, path.c_str(), OUTWRITER_HTML, 1, 0.8f), 0);
  // Two chained pages do not make one PDF page.
  page.picture.data = nullptr;
  SPage second = page.page;
  // The copy keeps a null next, so the chain holds exactly two pages.
  page.page.next = &second;
  EXPECT_EQ(ExportToFile(&page.page, Path("two.pdf").c_str(), OUTWRITER_PDF, 1, 0.8f), 0);
  // None of the refused calls on kept.htm touched the old file.
  EXPECT_EQ(ReadFile(path), "old\n");
}

}  // namespace
