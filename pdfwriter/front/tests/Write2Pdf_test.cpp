// The export Write2Pdf: a 300 dpi page in every input format with a full page of characters, checked by
// qpdf, pdfinfo, pdftotext and pdftoppm; carried image data compared with qpdf's raw stream data; the
// golden file of one JPEG page; the error and edge cases; the exported symbols.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FrontTestUtil.h"
#include "GoldenPage.h"
#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "folioforge.h"
#include "win/codepage.h"

using pdftest::ReadFile;
using pdftest::RunCommand;
using pdftest::TempDir;

namespace {

// A page of 2475 x 3500 pixels at 300 dots per inch: 594 x 840 points, both whole, so that every image
// pixel covers whole output pixels when rendered at a multiple of 300 dots per inch.
constexpr int kWidth = 2475;
constexpr int kHeight = 3500;
constexpr int kPageW = 594;
constexpr int kPageH = 840;

// 2,016 characters on a grid over the page, far enough apart to be words of their own: rows 36 pixels (8.6
// points) apart, which sizes their text at about 7 points, and 24 points between the characters of a row,
// more than the widest glyph and two ems, so none is stretched to the next.
std::vector<CharItem> FullPage() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<CharItem> items;
  for (int row = 0; row < 84; ++row) {
    for (int col = 0; col < 24; ++col) {
      CharItem item{};
      item.text[0] = kChars[(row * 24 + col) % (sizeof kChars - 1)];
      item.x = 40 + col * 100;
      item.y = 100 + row * 36;
      items.push_back(item);
    }
  }
  return items;
}

using fronttest::Word;
using fronttest::Words;

// Helvetica's descent, in points at 7 points: the bottom of a word's box lies this far below the baseline.
constexpr double kDescent = 7 * 0.207;

// Every item is found as a word of its own text whose left edge and baseline lie within a point of the
// item's place on the page: x = item.x x W / imageWidth, baseline = item.y x H / imageHeight from the top.
void ExpectEveryItemInPlace(const std::vector<Word>& words, const std::vector<CharItem>& items, int W,
                            int H) {
  std::multimap<std::string, const Word*> byText;
  for (const Word& w : words) byText.emplace(w.text, &w);
  int missing = 0;
  for (const CharItem& item : items) {
    double x = static_cast<double>(static_cast<int64_t>(item.x) * W / kWidth);
    double yPdf = static_cast<double>(H - static_cast<int64_t>(item.y) * H / kHeight);
    double base = H - yPdf;  // from the top, as pdftotext measures
    bool found = false;
    auto range = byText.equal_range(item.text);
    for (auto it = range.first; it != range.second && !found; ++it) {
      found = std::fabs(it->second->xMin - x) <= 1 && std::fabs(it->second->yMax - kDescent - base) <= 1;
    }
    if (!found && ++missing <= 5)
      ADD_FAILURE() << "item " << item.text << " at " << item.x << "," << item.y << " not found";
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(words.size(), items.size());
}

// The object number of the first image of the file, from the first row of pdfimages -list: page, num,
// type, width, height, color, comp, bpc, enc, interp, object.
int ImageObject(const std::string& pdf) {
  std::istringstream lines(RunCommand("pdfimages -list '" + pdf + "'").output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp;
    int object = -1;
    if (fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object &&
        page == "1" && type == "image") {
      return object;
    }
  }
  return -1;
}

enum class Carried { kNo, kFile, kStrip };

struct FormatCase {
  std::string name;
  std::string fileName;
  std::function<bool(const std::string&)> write;
  std::function<pdftest::RgbPixels(const std::string&)> decode;
  Carried carried;
};

// Test names and messages show the case's name.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

std::vector<FormatCase> FormatCases() {
  using namespace pdftest;
  auto tiff = [](int bits, int spp, int photometric, int compression, int rowsPerStrip, int fillOrder) {
    TiffSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.bits = bits;
    spec.samplesPerPixel = spp;
    spec.photometric = photometric;
    spec.compression = compression;
    spec.rowsPerStrip = rowsPerStrip;
    spec.fillOrder = fillOrder;
    return [spec](const std::string& p) { return WriteTiff(p, spec); };
  };
  auto png = [](int colorType, int bits, bool interlaced, int entries) {
    PngSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.colorType = colorType;
    spec.bits = bits;
    spec.interlaced = interlaced;
    spec.paletteEntries = entries;
    spec.pixelsPerMetre = 11811;
    return [spec](const std::string& p) { return WritePng(p, spec); };
  };
  auto jpeg = [](int components) {
    JpegSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.components = components;
    spec.colorSpace = components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    return [spec](const std::string& p) { return WriteJpeg(p, spec); };
  };
  auto jp2 = [](int components) {
    return [components](const std::string& p) { return WriteJp2(p, kWidth, kHeight, components, true, 300); };
  };
  const int g4 = COMPRESSION_CCITTFAX4;
  return {
      {"jpeg grey", "page.jpg", jpeg(1), DecodeJpeg, Carried::kFile},
      {"jpeg colour", "page.JPEG", jpeg(3), DecodeJpeg, Carried::kFile},
      {"png 8 bit grey", "page.png", png(PNG_COLOR_TYPE_GRAY, 8, false, 0), DecodePng, Carried::kNo},
      {"png 16 bit colour", "page.PNG", png(PNG_COLOR_TYPE_RGB, 16, false, 0), DecodePng, Carried::kNo},
      {"png palette", "page.png", png(PNG_COLOR_TYPE_PALETTE, 4, false, 16), DecodePng, Carried::kNo},
      {"png interlaced", "page.png", png(PNG_COLOR_TYPE_RGB, 8, true, 0), DecodePng, Carried::kNo},
      {"tiff g4 one strip", "page.tif", tiff(1, 1, PHOTOMETRIC_MINISWHITE, g4, 0, 1), DecodeTiff,
       Carried::kStrip},
      {"tiff g4 strips", "page.TIF", tiff(1, 1, PHOTOMETRIC_MINISWHITE, g4, 64, 1), DecodeTiff, Carried::kNo},
      {"tiff g4 fill order 2", "page.tiff", tiff(1, 1, PHOTOMETRIC_MINISWHITE, g4, 0, 2), DecodeTiff,
       Carried::kNo},
      {"tiff lzw colour", "page.tif", tiff(8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, 1), DecodeTiff,
       Carried::kStrip},
      {"jp2 grey", "page.jp2", jp2(1), DecodeJp2, Carried::kFile},
      {"jp2 colour named j2k", "page.J2K", jp2(3), DecodeJp2, Carried::kFile},
  };
}

class Write2PdfFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Write2PdfFormats, FullPageWithEveryCharacterInPlace) {
  const FormatCase& c = GetParam();
  TempDir dir;
  std::string source = dir.File(c.fileName);
  ASSERT_TRUE(c.write(source));
  std::string pdf = dir.File("out.pdf");
  std::vector<CharItem> items = FullPage();
  ASSERT_EQ(
      Write2Pdf(source.c_str(), kWidth, kHeight, items.data(), static_cast<int>(items.size()), pdf.c_str()),
      1);

  auto check = RunCommand("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(fronttest::PdfinfoPageSize(pdf), std::make_pair(double{kPageW}, double{kPageH}));
  ExpectEveryItemInPlace(Words(pdf, dir.path()), items, kPageW, kPageH);

  // The image as rendered, in three windows of 100 x 100 pixels, against the file as its library decodes it.
  pdftest::RgbPixels decoded = c.decode(source);
  ASSERT_EQ(decoded.width, kWidth);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1200, 1700}, std::pair{kWidth - 100, kHeight - 100}}) {
    pdftest::RgbPixels window = pdftest::RenderWindow(pdf, 300, x, y, 100, 100, dir.path());
    pdftest::RgbPixels expected{100, 100, {}};
    for (int row = 0; row < 100; ++row) {
      auto from = decoded.rgb.begin() + (static_cast<std::ptrdiff_t>(y + row) * kWidth + x) * 3;
      expected.rgb.insert(expected.rgb.end(), from, from + 300);
    }
    EXPECT_EQ(pdftest::MaxDifference(window, expected), 0) << "window at " << x << "," << y;
  }

  if (c.carried != Carried::kNo) {
    int object = ImageObject(pdf);
    ASSERT_GT(object, 0);
    std::string raw = dir.File("raw");
    RunCommand("qpdf --show-object=" + std::to_string(object) + " --raw-stream-data '" + pdf + "' > '" + raw +
               "'");
    std::string expected = c.carried == Carried::kFile ? ReadFile(source) : pdftest::TiffRawStrip(source);
    EXPECT_TRUE(ReadFile(raw) == expected) << "raw stream data differ from the file's";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Write2PdfFormats, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The object number of page 1's content stream, 0 when there is none.
int ContentObject(const std::string& pdf) {
  std::string pages = RunCommand("qpdf --show-pages '" + pdf + "'").output;
  std::size_t at = pages.find("content:");
  int object = 0;
  if (at == std::string::npos || std::sscanf(pages.c_str() + at, "content: %d 0 R", &object) != 1) return 0;
  return object;
}

// The content stream of page 1.
std::string PageContent(const std::string& pdf) {
  const int object = ContentObject(pdf);
  if (object == 0) return "(no content)";
  return RunCommand("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data '" + pdf + "'")
      .output;
}

// The dictionary of page 1's content stream.
std::string PageContentDictionary(const std::string& pdf) {
  const int object = ContentObject(pdf);
  if (object == 0) return "(no content)";
  return RunCommand("qpdf --show-object=" + std::to_string(object) + " '" + pdf + "'").output;
}

std::string SmallJpeg(const TempDir& dir, const std::string& name, int width, int height) {
  pdftest::JpegSpec spec;
  spec.width = width;
  spec.height = height;
  std::string path = dir.File(name);
  return pdftest::WriteJpeg(path, spec) ? path : "";
}

// A grey JPEG of half a 300 dpi A4 scan's pixels (1240 x 1754) tagged at half of `dpi`: the page a scan at
// `dpi` gives, on which the items of a 300 dpi scan stand scaled by dpi / 300. Empty when it is not written.
std::string HalfScanJpeg(const TempDir& dir, int dpi) {
  pdftest::JpegSpec spec;
  spec.width = 1240;
  spec.height = 1754;
  spec.components = 1;
  spec.colorSpace = 1;
  spec.xDensity = spec.yDensity = dpi / 2;
  std::string path = dir.File("page" + std::to_string(dpi) + ".jpg");
  return pdftest::WriteJpeg(path, spec) ? path : "";
}

TEST(Write2PdfItems, PlacementAndTextObjects) {
  TempDir dir;
  std::string jpeg = SmallJpeg(dir, "a4.jpg", 2480, 3508);  // 300 dpi A4: a 595 x 842 page
  std::string pdf = dir.File("out.pdf");
  const struct {
    std::vector<CharItem> items;
    int imageWidth, imageHeight;
    std::string content;  // what follows the image and the font selection
  } cases[] = {
      {{}, 2480, 3508, ""},
      {{{"A", 1000, 500}}, 2480, 3508, "BT\n3 Tr\n239 722 Td\n(A) Tj\nET\n"},
      {{{"", 1000, 500}}, 2480, 3508, "BT\n3 Tr\n239 722 Td\nET\n"},
      // Outside the image: nothing clips; negative products divide toward zero.
      {{{"x", -1, -3}}, 2480, 3508, "BT\n3 Tr\n0 842 Td\n(x) Tj\nET\n"},
      {{{"y", -5000, 7016}}, 2480, 3508, "BT\n3 Tr\n-1199 -842 Td\n(y) Tj\nET\n"},
      // Products beyond 32 bits are computed in 64. A page of so many pixels per point takes the smallest
      // text size.
      {{{"z", 4000000, 4000000}}, 8000000, 8000000, "/F0 1 Tf\nBT\n3 Tr\n297 421 Td\n(z) Tj\nET\n"},
      // Two bytes of a GB character, written as they are.
      {{{"\xB0\xA1", 10, 10}}, 2480, 3508, "BT\n3 Tr\n2 840 Td\n(\\260\\241) Tj\nET\n"},
      // The first four items form a line (one baseline within 2 points, left to right); its steps of 10, 3
      // and 83 points are spanned by Helvetica's "m" (0.833 em) at 12, 3.6 and 99.6 points: the median,
      // 12, is the line's size. Its "m" is 10 points wide: kept to the next item 10 points on (100%, a
      // little less), squeezed to one 3 points on, and left at its width for one too far (more than its
      // width and two ems). The items below and behind are lines of one item, 8 points at 300 pixels per
      // inch. The scaling is text state: it is set back when it changes. The items share one text object,
      // each moved to from the one before.
      {{{"m", 100, 500}, {"m", 141, 500}, {"m", 153, 501}, {"m", 500, 501}, {"m", 600, 530}, {"m", 50, 530}},
       2480,
       3508,
       "/F0 12 Tf\nBT\n3 Tr\n23 722 Td\n99.9 Tz\n(m) Tj\n10 0 Td\n29.9 Tz\n(m) Tj\n3 0 Td\n100 Tz\n(m) Tj\n"
       "83 0 Td\n(m) Tj\n/F0 8 Tf\n24 -7 Td\n(m) Tj\n-132 0 Td\n(m) Tj\nET\n"},
      // A narrow "i" (0.222 em) 7 points before the next letter sizes its line at 31.5 points.
      {{{"i", 1000, 500}, {"t", 1029, 500}},
       2480,
       3508,
       "/F0 31.5 Tf\nBT\n3 Tr\n239 722 Td\n(i) Tj\n7 0 Td\n(t) Tj\nET\n"},
      // The space between two words reaches the next word.
      {{{"a", 1000, 500}, {" ", 1020, 500}, {"b", 1040, 500}},
       2480,
       3508,
       "/F0 18 Tf\nBT\n3 Tr\n239 722 Td\n49.8 Tz\n(a) Tj\n5 0 Td\n99.8 Tz\n(\\040) Tj\n5 0 Td\n100 Tz\n(b) "
       "Tj\n"
       "ET\n"},
      // A move longer than a PDF number holds (40,000 points) starts a new text object at the item's place;
      // the size of so wide a step is held at 8 times the default, 64 points.
      {{{"p", -83362, 500}, {"q", 83362, 500}},
       2480,
       3508,
       "/F0 64 Tf\nBT\n3 Tr\n-20000 722 Td\n(p) Tj\nET\nBT\n3 Tr\n20000 722 Td\n(q) Tj\nET\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_EQ(Write2Pdf(jpeg.c_str(), c.imageWidth, c.imageHeight, c.items.data(),
                        static_cast<int>(c.items.size()), pdf.c_str()),
              1);
    std::string content = PageContent(pdf);
    std::string head = "q\n595.2 0 0 841.92 0 0 cm\n/XOBJ1 Do\nQ\n/F0 8 Tf\n";
    EXPECT_EQ(content, head + c.content);
    // The content stream is stored compressed.
    EXPECT_NE(PageContentDictionary(pdf).find("/FlateDecode"), std::string::npos);
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
  }
}

// The items of `line` printed at `size` points from (x, baseline) in points, as a recogniser reports them
// at `dpi`: each character at its left edge on the baseline, a space item where a word ends.
void AppendLine(std::vector<CharItem>& items, const std::string& line, double x, double baseline, double size,
                int dpi) {
  // Advances of a proportional print face, in ems: narrow letters, wide ones, the rest.
  auto advance = [](char ch) {
    if (std::strchr("filjrt.", ch) != nullptr) return 0.3;
    if (std::strchr("mwQ", ch) != nullptr) return 0.8;
    return ch == ' ' ? 0.25 : 0.52;
  };
  const double pixelsPerPoint = dpi / 72.0;
  for (char ch : line) {
    CharItem item{};
    item.text[0] = ch;
    item.x = static_cast<int32_t>(x * pixelsPerPoint);
    item.y = static_cast<int32_t>(baseline * pixelsPerPoint);
    items.push_back(item);
    x += advance(ch) * size;
  }
}

// Two columns of 10-point text, 12 points from baseline to baseline, on an A4 page at `dpi`; the text read
// column by column is returned in `text`. With `paragraphRows`, a blank line follows every so many lines,
// in both columns alike, so that the paragraphs of the two columns start on the same baselines.
std::vector<CharItem> TwoColumnItems(int dpi, std::string& text, int paragraphRows = 0) {
  static const char* const kWords[] = {"river", "bank",  "morning", "baker", "opens", "shop", "bread", "will",
                                       "meet",  "quick", "brown",   "fox",   "jumps", "over", "lazy"};
  std::vector<CharItem> items;
  std::string columns[2];
  unsigned state = 1;
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 40; ++row) {
      std::string line;
      while (line.size() < 34) {
        state = state * 1103515245u + 12345u;
        line += std::string(line.empty() ? "" : " ") + kWords[(state >> 16) % std::size(kWords)];
      }
      columns[column] += line + "\n";
      const int blanks = paragraphRows > 0 ? row / paragraphRows : 0;
      AppendLine(items, line, 60 + column * 290, 80 + (row + blanks) * 12, 10, dpi);
    }
  }
  text = columns[0] + columns[1];
  return items;
}

// A table of 12-point cells 84 points apart, rows 19 points apart, on an A4 page at `dpi`; the text read
// row by row is returned in `text`.
std::vector<CharItem> TableItems(int dpi, std::string& text) {
  static const char* const kCells[][3] = {{"Item", "Quantity", "Price"}, {"Apples", "12", "3.40"},
                                          {"Bread", "2", "2.15"},        {"Cheese", "1", "6.80"},
                                          {"Lemons", "5", "1.95"},       {"Milk", "3", "0.99"}};
  std::vector<CharItem> items;
  for (size_t row = 0; row < std::size(kCells); ++row) {
    for (size_t column = 0; column < 3; ++column) {
      AppendLine(items, kCells[row][column], 24 + column * 84.0, 100 + row * 19.2, 12, dpi);
      text += std::string(kCells[row][column]) + (column < 2 ? " " : "\n");
    }
  }
  return items;
}

// Blanks and line breaks as single spaces, none at the ends.
std::string SpacedWords(const std::string& text) {
  std::istringstream in(text);
  std::string words;
  for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

// The layer's text is sized to the printed lines whatever the page's scale: the items of a 300-dpi scan
// on the page its image gives when tagged 72 to 600 dots per inch (from 4 times to half the printed size)
// read the same words through pdftotext in its default mode: two columns column by column, also when their
// paragraphs, a blank line apart, start on the same baselines (the lines of a column take one size that
// joins them into one block: as blocks of their own, the paragraphs were read across the page, a paragraph
// of each column in turn), a table row by row.
TEST(Write2PdfTextSize, ColumnsAndTablesReadInOrderAtEveryResolution) {
  TempDir dir;
  std::string columns, paragraphs, table;
  const std::vector<CharItem> columnItems = TwoColumnItems(300, columns);
  const std::vector<CharItem> paragraphItems = TwoColumnItems(300, paragraphs, 5);
  const std::vector<CharItem> tableItems = TableItems(300, table);
  const std::string pdf = dir.File("out.pdf");
  for (int dpi : {72, 96, 150, 200, 300, 600}) {
    const std::string jpeg = HalfScanJpeg(dir, dpi);
    ASSERT_FALSE(jpeg.empty());
    for (const auto& [items, expected] :
         {std::pair{&columnItems, &columns}, std::pair{&paragraphItems, &paragraphs},
          std::pair{&tableItems, &table}}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi: " + expected->substr(0, 10));
      ASSERT_EQ(
          Write2Pdf(jpeg.c_str(), 2480, 3508, items->data(), static_cast<int>(items->size()), pdf.c_str()),
          1);
      EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q '" + pdf + "' -").output), SpacedWords(*expected));
    }
  }
}

// A footnote set across the page under two columns, from the left margin into the right column: it follows
// the right column in the reading order, and joined to that column's lines it made one block as wide as
// the page, which pdftotext read before the left column beside it. Whatever the step down to the footnote
// and the page's scale, the columns read one after the other and the footnote last.
TEST(Write2PdfTextSize, AFootnoteAcrossTheGutterReadsAfterBothColumns) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  std::string columns;
  const std::vector<CharItem> columnItems = TwoColumnItems(300, columns, 5);
  const std::string footnote =
      "1 The committee agreed to meet again at the end of the month to discuss the new budget.";
  // The columns' last baseline stands at 80 + (39 + 7) * 12 = 632 points.
  for (double step : {20.0, 24.0, 28.0, 34.0}) {
    std::vector<CharItem> items = columnItems;
    AppendLine(items, footnote, 60, 632 + step, 8, 300);
    for (int dpi : {150, 300, 600}) {
      SCOPED_TRACE(::testing::Message() << "footnote " << step << " points down, page at " << dpi << " dpi");
      const std::string jpeg = HalfScanJpeg(dir, dpi);
      ASSERT_FALSE(jpeg.empty());
      ASSERT_EQ(
          Write2Pdf(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()), pdf.c_str()), 1);
      EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q '" + pdf + "' -").output),
                SpacedWords(columns + footnote));
    }
  }
}

// Two columns of Traditional Chinese paragraphs (Big5 codes) on an A4 page at 300 dpi, as the recogniser
// places them: 10.5-point characters a full em apart, each line ended by a space item at its last
// character's right edge, lines 17 points from baseline to baseline, paragraphs half a line apart, each
// ending in a short line, and some of one line. The right column starts `gutterEms` ems right of the left
// column's edge and `rightDrop` points lower. The first line of the left column's first `hanging`
// paragraphs of more than one line ends in a full stop set past the column's edge (hanging punctuation:
// the line holds one character more, and its end, the full stop's box, reaches three quarters of an em
// into the gutter). `text` receives the characters read column by column, each line on a line of its own.
std::vector<CharItem> NarrowGutterColumns(double gutterEms, double rightDrop, int hanging,
                                          std::string& text) {
  static const struct {
    const char* code;
    const char* utf8;
  } kCharacters[] = {{"\xA4\xA4", "中"}, {"\xA4\xE5", "文"}, {"\xA4\xD1", "天"}, {"\xA4\x48", "人"},
                     {"\xA4\x6A", "大"}, {"\xA4\x73", "山"}, {"\xA4\xE9", "日"}, {"\xA4\xEB", "月"},
                     {"\xA4\xF4", "水"}, {"\xA4\xF5", "火"}, {"\xA4\x6C", "子"}, {"\xA4\xFB", "牛"}};
  constexpr double kSize = 10.5, kPitch = 17, kPixelsPerPoint = 300.0 / 72;
  constexpr int kLineLength = 22;
  unsigned state = 11;
  auto next = [&state](unsigned range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  std::vector<CharItem> items;
  for (int column = 0; column < 2; ++column) {
    const double left = 54 + column * (kLineLength + gutterEms) * kSize;
    double baseline = 80 + (column == 1 ? rightDrop : 0);
    int paragraphs = 0;
    while (baseline < 720) {
      const unsigned rows = next(4) == 0 ? 1 : 2 + next(4);
      const bool hangs = column == 0 && rows > 1 && paragraphs++ < hanging;
      for (unsigned row = 0; row < rows; ++row) {
        const bool fullStop = hangs && row == 0;
        const unsigned length = row + 1 < rows ? kLineLength + (fullStop ? 1 : 0) : 1 + next(kLineLength - 1);
        for (unsigned i = 0; i <= length; ++i) {
          CharItem item{};
          if (fullStop && i + 1 == length) {
            std::memcpy(item.text, "\xA1\x43", 2);
            text += "。";
          } else if (i < length) {
            const auto& character = kCharacters[next(std::size(kCharacters))];
            std::memcpy(item.text, character.code, 2);
            text += character.utf8;
          } else {
            item.text[0] = ' ';
            text += "\n";
          }
          // A hanging full stop's box is narrower than an em: the line ends three quarters of an em on.
          const double end = fullStop && i == length ? -kSize / 4 : 0;
          item.x = static_cast<int32_t>((left + i * kSize + end) * kPixelsPerPoint);
          item.y = static_cast<int32_t>(baseline * kPixelsPerPoint);
          items.push_back(item);
        }
        baseline += kPitch;
      }
      baseline += kPitch / 2;
    }
  }
  return items;
}

// Two columns of CJK paragraphs set one and a half to two ems apart read column by column, whether their
// paragraphs start on one baseline or the right column's between the left's, and with full stops hanging
// into a gutter of two ems. The lines of a column take one size that joins its paragraphs into one block;
// held smaller to keep more room beside the column, the paragraphs stood apart as blocks of their own,
// which pdftotext read across the page (a paragraph of each column in turn), and a column's paragraph of
// one line read in the middle of the other's.
TEST(Write2PdfTextSize, CjkColumnsANarrowGutterApartReadColumnByColumn) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  const std::string jpeg = HalfScanJpeg(dir, 300);
  ASSERT_FALSE(jpeg.empty());
  const struct {
    double gutterEms, rightDrop;
    int hanging;
  } cases[] = {{1.5, 0, 0}, {1.5, 8.5, 0}, {2, 0, 0}, {2, 8.5, 0}, {2, 0, 3}, {2, 8.5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gutter " << c.gutterEms << " ems, right column " << c.rightDrop
                                      << " points lower, " << c.hanging << " full stops hanging");
    std::string text;
    const std::vector<CharItem> items = NarrowGutterColumns(c.gutterEms, c.rightDrop, c.hanging, text);
    ASSERT_EQ(Write2PdfCodePage(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()),
                                pdf.c_str(), 950),
              1);
    EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q -enc UTF-8 '" + pdf + "' -").output), SpacedWords(text));
  }
}

// A paragraph whose "el" ends in a thin letter whose box, within a point of its start, puts the space after
// it at its own place, the next word a little farther on (tight print, 10 points on 12): at its own width
// the letter's glyph ran over the space, and pdftotext dropped it ("elfin"). At every page scale the words
// stay apart.
TEST(Write2PdfTextSize, ASpaceAtAThinLettersPlaceKeepsTheWordsApart) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  const std::string line = "mucha nieve durante el fin de semana en las montanas";
  for (double gap : {2.0, 2.5, 3.0}) {
    std::vector<CharItem> items;
    std::string text;
    for (int row = 0; row < 6; ++row) {
      const size_t first = items.size();
      AppendLine(items, line, 60, 100 + row * 12, 10, 300);
      text += line + "\n";
      // The space after "el" at the l's place, "fin" `gap` points after it.
      const size_t l = first + line.find("el ") + 1;
      const int32_t shift = items[l].x + static_cast<int32_t>(gap * 300 / 72) - items[l + 2].x;
      items[l + 1].x = items[l].x;
      for (size_t i = l + 2; i < items.size(); ++i) items[i].x += shift;
    }
    for (int dpi : {150, 300}) {
      SCOPED_TRACE(::testing::Message()
                   << "the next word " << gap << " points on, page at " << dpi << " dpi");
      const std::string jpeg = HalfScanJpeg(dir, dpi);
      ASSERT_FALSE(jpeg.empty());
      ASSERT_EQ(
          Write2Pdf(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()), pdf.c_str()), 1);
      EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q '" + pdf + "' -").output), SpacedWords(text));
    }
  }
}

// A column of 11-point sans lines set wide apart (31 points from baseline to baseline), whose paragraphs
// end in a line of one short word of thin letters, "ici." or "là." (code page 1252), each character where
// its ink starts, as a recogniser at 300 dpi gives it (a thin letter's ink 0.2 em after the ink before it,
// the "i" of a sans face); in the last paragraph the first glyph of "jardin" reaches back under the "u" of
// "du" (its descender), so that the recogniser's box of it starts where the space after "du" stands. The
// layer is sized to join the column's lines, some twice the print: the thin letters stood a tenth of that
// size apart, and pdftotext took them for doubled glyphs and read "là ."; the word after the space stood
// at the space's place and was read joined, "dujardin". At every page scale the words read whole and apart.
TEST(Write2PdfTextSize, ThinLettersOfAWideSpacedColumnReadAsTheirWords) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  const std::string body = "les enfants ont plant\xE9 un arbre devant la maison";
  auto advance = [](char ch) {
    if (std::strchr("ijlt", ch) != nullptr) return 0.2;
    if (ch == 'r') return 0.333;
    if (ch == '.' || ch == ' ') return 0.278;
    return ch == 'm' ? 0.833 : 0.556;
  };
  std::vector<CharItem> items;
  std::string text;
  double baseline = 80;
  auto appendLine = [&](const std::string& line, double step) {
    double x = 57;
    for (char ch : line) {
      CharItem item{};
      item.text[0] = ch;
      item.x = static_cast<int32_t>(x * 300 / 72);
      item.y = static_cast<int32_t>(baseline * 300 / 72);
      items.push_back(item);
      x += advance(ch) * 11;
    }
    text += line + "\n";
    baseline += step;
  };
  for (const char* last : {"ici.", "l\xE0.", "ici.", "l\xE0."}) {
    appendLine(body, 31);
    appendLine(body, 31);
    appendLine(last, 31);
  }
  appendLine("le chat dort du jardin au salon", 26);
  const size_t j = items.size() - std::string_view("jardin au salon").size();
  items[j].x = items[j - 1].x;  // the "j" starts where the space stands
  for (int dpi : {150, 200, 300}) {
    SCOPED_TRACE(::testing::Message() << "page at " << dpi << " dpi");
    const std::string jpeg = HalfScanJpeg(dir, dpi);
    ASSERT_FALSE(jpeg.empty());
    ASSERT_EQ(Write2Pdf(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()), pdf.c_str()),
              1);
    EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q -enc Latin1 '" + pdf + "' -").output), SpacedWords(text));
  }
}

// An article of one column, as a word processor sets it in DejaVu Serif, a wide face: headings of 12.5
// points bold (the advances of the layer's face at 15 points), 19 points above their first line, and
// paragraphs of 9-point lines (the layer's face at 10.8 points) 10.5 points apart, a blank of 6 points
// between them, each ending in a line of one short word; a heading stands `headingStep` points below the
// paragraph before it. With `tables`, each section's second paragraph is followed by a table of the
// paragraphs' print: rows of three cells of a word, some two ems apart, 14 points from baseline to baseline.
// `text` receives the words in reading order.
std::vector<CharItem> HeadedArticleItems(double headingStep, bool tables, std::string& text) {
  static const char* const kWords[] = {"bank",  "morning", "baker", "opens", "shop", "bread", "will", "meet",
                                       "quick", "brown",   "jumps", "over",  "lazy", "river", "town"};
  static const char* const kLastWords[] = {"yes.", "so.", "here.", "it."};
  static const char* const kCells[] = {"Water", "Market", "Paper", "Garden", "March", "Station", "Address"};
  std::vector<CharItem> items;
  unsigned state = 5;
  auto next = [&state](size_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  double baseline = 60;
  for (int section = 0; section < 3; ++section) {
    const std::string heading = "News of the town " + std::to_string(section + 1);
    AppendLine(items, heading, 57, baseline, 15, 300);
    text += heading + "\n";
    baseline += 19;
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      for (int row = 0; row < 3; ++row) {
        std::string line;
        while (row < 2 && line.size() < 90) line += std::string(line.empty() ? "" : " ") + kWords[next(15)];
        if (row == 2) line = kLastWords[(section + paragraph) % std::size(kLastWords)];
        AppendLine(items, line, 57, baseline, 10.8, 300);
        text += line + "\n";
        baseline += 10.5;
      }
      baseline += paragraph < 2 ? 6 : headingStep - 10.5;
      if (tables && paragraph == 1) {
        for (int row = 0; row < 4; ++row) {
          for (int cell = 0; cell < 3; ++cell) {
            const std::string word = kCells[next(std::size(kCells))];
            AppendLine(items, cell < 2 ? word + " " : word, 60 + cell * 48, baseline, 10.8, 300);
            text += word + (cell < 2 ? " " : "\n");
          }
          baseline += 14;
        }
        baseline += 6;
      }
    }
  }
  return items;
}

// A paragraph's line of one short word, too short for its glyphs to size it, joins the lines of the column
// whatever its size, but it does not carry the column on into a heading of another size below it: joined to
// the heading, the column took a size from the step down to the heading, almost twice its lines' pitch, and
// pdftotext read each paragraph's lines as one line, their words shuffled. A table of the column's print
// below such a line, its rows sized larger by their wider pitch, joins the column and reads row by row.
// Whatever the step down to a heading and the page's scale, the article reads in its order.
TEST(Write2PdfTextSize, AHeadingBelowALastWordKeepsTheColumnItsSize) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  for (bool tables : {false, true}) {
    for (double headingStep : {26.0, 28.0, 29.0, 30.0}) {
      std::string text;
      const std::vector<CharItem> items = HeadedArticleItems(headingStep, tables, text);
      for (int dpi : {150, 200, 300}) {
        SCOPED_TRACE(::testing::Message() << "heading " << headingStep << " points down, "
                                          << (tables ? "tables, " : "") << "page at " << dpi << " dpi");
        const std::string jpeg = HalfScanJpeg(dir, dpi);
        ASSERT_FALSE(jpeg.empty());
        ASSERT_EQ(
            Write2Pdf(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()), pdf.c_str()),
            1);
        EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q '" + pdf + "' -").output), SpacedWords(text));
      }
    }
  }
}

// Write2Pdf's items are Windows-1252: accented letters read back as themselves.
TEST(Write2PdfTextSize, LatinTextReadsBackAsWindows1252) {
  TempDir dir;
  const std::string jpeg = SmallJpeg(dir, "a4.jpg", 2480, 3508);
  const std::string pdf = dir.File("out.pdf");
  const std::string word =
      "d\xE9j\xE0 \x9C"
      "uvre \x80";  // "déjà œuvre €" in code page 1252
  std::vector<CharItem> items;
  for (size_t i = 0; i < word.size(); ++i) {
    CharItem item{};
    item.text[0] = word[i];
    item.x = 300 + static_cast<int>(i) * 30;
    item.y = 400;
    items.push_back(item);
  }
  ASSERT_EQ(Write2Pdf(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()), pdf.c_str()),
            1);
  EXPECT_EQ(SpacedWords(RunCommand("pdftotext -q -enc UTF-8 '" + pdf + "' -").output), "déjà œuvre €");
}

TEST(Write2PdfGolden, OneJpegPageWithThreeItemsIsStable) {
  std::string folder = std::string(VTL_TEST_DATA) + "/golden";
  TempDir dir;
  std::string pdf = dir.File("out.pdf");
  std::string image = folder + "/" + golden::kImageName;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(
        Write2Pdf(image.c_str(), golden::kImageWidth, golden::kImageHeight, golden::kItems, 3, pdf.c_str()),
        1);
    EXPECT_TRUE(ReadFile(pdf) == ReadFile(folder + "/" + golden::kPdfName))
        << "differs from the golden file; if the change is meant, run tests/golden/regenerate";
  }
  EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
}

TEST(Write2PdfErrors, RefusedCallsWriteNothing) {
  TempDir dir;
  std::string jpeg = SmallJpeg(dir, "page.jpg", 64, 48);
  std::string copy = dir.File("page.bmp");
  std::filesystem::copy_file(jpeg, copy);
  std::string noDot = dir.File("page");
  std::filesystem::copy_file(jpeg, noDot);
  std::filesystem::create_directory(dir.File("old.files"));
  std::string dotInFolder = dir.File("old.files/page");
  std::filesystem::copy_file(jpeg, dotInFolder);
  auto damaged = [&](const std::string& name, std::function<bool(const std::string&)> write, double share) {
    std::string path = dir.File(name);
    if (!write(path)) return std::string();
    std::string all = ReadFile(path);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(all.data(), 1, static_cast<std::size_t>(all.size() * share), f);
    std::fclose(f);
    return path;
  };
  pdftest::JpegSpec bigJpeg;
  bigJpeg.width = 400;
  bigJpeg.height = 300;
  pdftest::PngSpec bigPng;
  bigPng.width = 400;
  bigPng.height = 300;
  pdftest::TiffSpec g4;
  g4.width = 400;
  g4.height = 300;
  g4.bits = 1;
  g4.photometric = PHOTOMETRIC_MINISWHITE;
  g4.compression = COMPRESSION_CCITTFAX4;
  CharItem item{"A", 1, 1};
  const struct {
    std::string name, image, output;
    int width, height;
    const CharItem* items;
    int count;
  } cases[] = {
      {"unknown extension", copy, dir.File("a.pdf"), 64, 48, &item, 1},
      {"no extension", noDot, dir.File("b.pdf"), 64, 48, &item, 1},
      {"dot in a folder name", dotInFolder, dir.File("c.pdf"), 64, 48, &item, 1},
      {"missing image", dir.File("missing.png"), dir.File("d.pdf"), 64, 48, &item, 1},
      {"cut jpeg",
       damaged(
           "cut.jpg", [&](const std::string& p) { return pdftest::WriteJpeg(p, bigJpeg); }, 0.5),
       dir.File("e.pdf"), 400, 300, &item, 1},
      {"cut png",
       damaged(
           "cut.png", [&](const std::string& p) { return pdftest::WritePng(p, bigPng); }, 0.5),
       dir.File("f.pdf"), 400, 300, &item, 1},
      {"cut tiff",
       damaged(
           "cut.tif", [&](const std::string& p) { return pdftest::WriteTiff(p, g4); }, 0.5),
       dir.File("g.pdf"), 400, 300, &item, 1},
      {"cut jp2",
       damaged(
           "cut.jp2", [](const std::string& p) { return pdftest::WriteJp2(p, 64, 48, 3, true, 0); }, 0.5),
       dir.File("h.pdf"), 64, 48, &item, 1},
      {"unwritable output", jpeg, dir.File("no/such/folder/out.pdf"), 64, 48, &item, 1},
      {"output is a folder", jpeg, dir.File("old.files"), 64, 48, &item, 1},
      {"null items", jpeg, dir.File("i.pdf"), 64, 48, nullptr, 1},
      {"image width 0", jpeg, dir.File("j.pdf"), 0, 48, &item, 1},
      {"null image path", "", dir.File("k.pdf"), 64, 48, &item, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before =
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
    const char* image = c.name == "null image path" ? nullptr : c.image.c_str();
    EXPECT_EQ(Write2Pdf(image, c.width, c.height, c.items, c.count, c.output.c_str()), 0);
    if (c.name != "output is a folder") {
      EXPECT_FALSE(std::filesystem::exists(c.output));
    }
    auto after =
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
    EXPECT_EQ(after, before) << "a file was left behind";
  }
  // A position beyond what a PDF number can hold fails the call; an existing output stays as it was.
  std::string existing = dir.File("existing.pdf");
  {
    std::FILE* f = std::fopen(existing.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  CharItem far{"A", 1000000, 0};
  EXPECT_EQ(Write2Pdf(jpeg.c_str(), 64, 48, &far, 1, existing.c_str()), 0);
  EXPECT_EQ(ReadFile(existing), "old");
  // A negative count places no item.
  EXPECT_EQ(Write2Pdf(jpeg.c_str(), 64, 48, &item, -1, existing.c_str()), 1);
  EXPECT_EQ(PageContent(existing).find("BT"), std::string::npos);
}

TEST(Write2PdfLibrary, ExportsItsFourFunctionsOnly) {
  auto symbols = RunCommand(std::string("nm -D --defined-only '") + VTL_BIN_DIR +
                            "/libfolioforge.so' | awk '{print $3}' | sort");
  EXPECT_EQ(symbols.output, "Append2Pdf\nWrite2Pdf\nWrite2PdfCodePage\nWrite2PdfCodePageVertical\n");
}

// The characters of each CJK code page come back from pdftotext as the characters they encode; any other
// code page writes what Write2Pdf writes.
TEST(Write2PdfCodePage, ReadersMapEachScriptsCodesBackToItsCharacters) {
  TempDir dir;
  std::string jpeg = SmallJpeg(dir, "a4.jpg", 2480, 3508);
  std::string pdf = dir.File("out.pdf");
  const struct {
    int codePage;
    std::vector<std::string> codes;  // one character each
    std::string text;                // what a reader gives back (UTF-8)
  } cases[] = {
      {936, {"\xD6\xD0", "\xCE\xC4"}, "中文"},
      {950, {"\xA4\xA4", "\xA4\xE5"}, "中文"},
      {932, {"\x93\xFA", "\x96\x7B"}, "日本"},
      {949, {"\xC7\xD1", "\xB1\xDB"}, "한글"},
      // Characters of each code page's extensions beyond its national standard: GBK beyond GB 2312, the
      // Unified Hangul Code beyond KS X 1001, the ETen additions to Big5, NEC's and IBM's rows of Shift-JIS.
      {936, {"\xE9\x46", "\x88\xD2", "\x86\xB4"}, "镕堃喆"},
      {949, {"\x94\xEE", "\x88\x8A", "\x8C\x63"}, "뷁닁똠"},
      {950, {"\xF9\xD6"}, "碁"},
      {932, {"\x87\x40", "\xED\x40"}, "①纊"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::vector<CharItem> items;
    for (size_t i = 0; i < c.codes.size(); ++i) {
      CharItem item{};
      std::memcpy(item.text, c.codes[i].data(), c.codes[i].size());
      item.x = 300 + static_cast<int>(i) * 60;
      item.y = 400;
      items.push_back(item);
    }
    ASSERT_EQ(Write2PdfCodePage(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()),
                                pdf.c_str(), c.codePage),
              1);
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
    std::string text = RunCommand("pdftotext -q '" + pdf + "' -").output;
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char ch) { return ch == ' ' || ch == '\n' || ch == '\f'; }),
               text.end());
    EXPECT_EQ(text, c.text);
  }
  // A Latin code page: the same file as Write2Pdf's.
  const CharItem latin[] = {{"A", 1000, 500}, {"b", 1060, 500}};
  std::string plain = dir.File("plain.pdf");
  ASSERT_EQ(Write2Pdf(jpeg.c_str(), 2480, 3508, latin, 2, plain.c_str()), 1);
  ASSERT_EQ(Write2PdfCodePage(jpeg.c_str(), 2480, 3508, latin, 2, pdf.c_str(), 1252), 1);
  EXPECT_EQ(PageContent(pdf), PageContent(plain));
}

// Two vertical columns and a horizontal line after them: pdftotext reads each column top to bottom as one
// line, the right column first, with the code page's own punctuation, and its boxes lie on the columns
// and the line where the items put them.
TEST(Write2PdfCodePageVertical, ColumnsReadTopToBottomWhereTheyStand) {
  TempDir dir;
  const std::string jpeg = SmallJpeg(dir, "a4.jpg", 2480, 3508);
  const std::string pdf = dir.File("out.pdf");
  const struct {
    int codePage;
    const char* lines[3];  // UTF-8: the right column, the left column, the line across
  } pages[] = {{932, {"縦書きの文字。", "二行目の列", "終わり"}},
               {936, {"竖排的文字。", "第二列文字", "结束了"}},
               {950, {"直排的文字。", "第二列文字", "結束了"}},
               {949, {"세로쓰기글자。", "두번째줄", "끝이다"}}};
  // The first character's column middle and top (vertical), or its left end on the baseline.
  const struct {
    int x, y;
    bool vertical;
  } places[] = {{2000, 500, true}, {1880, 500, true}, {300, 2500, false}};
  // Pixels from one character to the next (24 points); the columns stand 1.2 characters apart, as print
  // sets its lines.
  const int pitch = 100;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.codePage);
    std::vector<CharItem> items;
    std::vector<uint8_t> vertical;
    std::string expected;
    for (int line = 0; line < 3; ++line) {
      const std::u16string wide = win::Utf8ToUtf16(page.lines[line]);
      for (size_t i = 0; i < wide.size(); ++i) {
        const std::optional<std::string> code = win::FromUtf16(wide.substr(i, 1), page.codePage);
        ASSERT_TRUE(code && code->size() <= 3) << page.lines[line];
        CharItem item{};
        std::memcpy(item.text, code->data(), code->size());
        const int step = static_cast<int>(i) * pitch;
        item.x = places[line].vertical ? places[line].x : places[line].x + step;
        item.y = places[line].vertical ? places[line].y + step : places[line].y;
        items.push_back(item);
        vertical.push_back(places[line].vertical ? 1 : 0);
      }
      expected += std::string(page.lines[line]) + "\n";
    }
    ASSERT_EQ(
        Write2PdfCodePageVertical(jpeg.c_str(), 2480, 3508, items.data(), static_cast<int>(items.size()),
                                  pdf.c_str(), page.codePage, vertical.data()),
        1);
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
    std::string text = RunCommand("pdftotext -q -enc UTF-8 '" + pdf + "' -").output;
    text.erase(std::remove(text.begin(), text.end(), '\f'), text.end());
    while (text.find("\n\n") != std::string::npos) text.erase(text.find("\n\n"), 1);
    EXPECT_EQ(text, expected);
    // The boxes of the three lines, in pixels (at 300 dpi 72 points are 300 pixels).
    const std::string html = RunCommand("pdftotext -q -bbox '" + pdf + "' -").output;
    size_t at = 0;
    for (int line = 0; line < 3; ++line) {
      at = html.find("<word ", at);
      ASSERT_NE(at, std::string::npos) << html;
      double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
      ASSERT_EQ(std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                            &xMin, &yMin, &xMax, &yMax),
                4);
      ++at;
      const double scale = 300.0 / 72;
      const int length = static_cast<int>(win::Utf8ToUtf16(page.lines[line]).size()) * pitch;
      const auto& place = places[line];
      if (place.vertical) {
        // Centred on the column and a character wide, from the first character's top to the last one's end.
        EXPECT_NEAR((xMin + xMax) / 2 * scale, place.x, 8) << html;
        EXPECT_NEAR((xMax - xMin) * scale, pitch, 10) << html;
        EXPECT_NEAR(yMin * scale, place.y, 8) << html;
        EXPECT_NEAR(yMax * scale, place.y + length, 12) << html;
      } else {
        EXPECT_NEAR(xMin * scale, place.x, 8) << html;
        EXPECT_NEAR(xMax * scale, place.x + length, 12) << html;
        EXPECT_LT(yMin * scale, place.y) << html;
        EXPECT_GT(yMax * scale, place.y) << html;
      }
    }
  }
  // Without flags: what Write2PdfCodePage writes.
  const CharItem across[] = {{"\x93\xFA", 1000, 500}, {"\x96\x7B", 1100, 500}};
  const std::string plain = dir.File("plain.pdf");
  ASSERT_EQ(Write2PdfCodePage(jpeg.c_str(), 2480, 3508, across, 2, plain.c_str(), 932), 1);
  ASSERT_EQ(Write2PdfCodePageVertical(jpeg.c_str(), 2480, 3508, across, 2, pdf.c_str(), 932, nullptr), 1);
  EXPECT_EQ(PageContent(pdf), PageContent(plain));
}

// A paragraph of a page set vertically: its count of columns, the characters of its short last column and
// whether a recogniser read that column as a line across the page.
struct VerticalParagraph {
  int columns, last;
  bool across;
};

// A page set in vertical writing as a recogniser reports it, at `dpi`: a heading column at one and a half
// times the body's `points` (where `heading` is set), then paragraphs of columns `pitch` characters apart,
// right to left, each paragraph's first column indented by a character and its last a short one at the top.
// Each item of a column stands on its column's middle at its character's top, each of a line across at its
// left end on the baseline. The columns' text, one a line, is returned in `text`, each column's middle in
// pixels in `middles`, and the text of the lines across, one a line, in `across`.
std::vector<CharItem> VerticalPage(int codePage, int dpi, double points, double pitch, bool heading,
                                   const std::vector<VerticalParagraph>& paragraphs,
                                   std::vector<uint8_t>& vertical, std::string& text,
                                   std::vector<int>& middles, std::string& across) {
  const std::u16string pool = win::Utf8ToUtf16("天地人山川日月水火木金土中文大小上下左右春夏秋冬花草雨雪風");
  const double character = points * dpi / 72;  // pixels
  const int top = dpi;                         // an inch from the page's top and right edge
  const int fullColumn = 24;                   // characters
  std::vector<CharItem> items;
  size_t next = 0;
  auto add = [&](const std::string& code, double x, double y, bool down) {
    CharItem item{};
    std::memcpy(item.text, code.data(), std::min(code.size(), sizeof item.text));
    item.x = static_cast<int32_t>(x);
    item.y = static_cast<int32_t>(y);
    items.push_back(item);
    vertical.push_back(down ? 1 : 0);
  };
  auto column = [&](double middle, double start, double extent, int count, bool readAcross) {
    std::u16string line;
    for (int i = 0; i < count; ++i) {
      const std::u16string one = pool.substr(next++ % pool.size(), 1);
      const std::optional<std::string> code = win::FromUtf16(one, codePage);
      if (!code || code->size() > 3) return false;
      if (readAcross)
        add(*code, middle - character / 2 + i * character, start + 0.88 * character, false);
      else
        add(*code, middle, start + i * extent, true);
      line += one;
    }
    if (readAcross) {
      across += win::Utf16ToUtf8(line) + "\n";
      return true;
    }
    text += win::Utf16ToUtf8(line) + "\n";
    middles.push_back(static_cast<int>(middle));
    return true;
  };
  const double pageWidth = 8.27 * dpi;
  double middle = pageWidth - top - character;
  if (heading) {
    if (!column(middle, top, 1.5 * character, 5, false)) return {};
    middle -= 2 * pitch * character;
  }
  for (const VerticalParagraph& paragraph : paragraphs) {
    for (int c = 0; c < paragraph.columns; ++c, middle -= pitch * character) {
      const bool first = c == 0, last = c == paragraph.columns - 1;
      // Full columns end a character or two apart, where their lines break.
      const int full = fullColumn - (first ? 1 : 0) - static_cast<int>(next % 3);
      if (!column(middle, top + (first ? character : 0), character, last ? paragraph.last : full,
                  last && paragraph.across))
        return {};
    }
  }
  return items;
}

// The text layer of vertical writing reads, through pdftotext in its default mode, the page's columns in
// their order, each a line, and places each column where it is printed: a paragraph's short last column
// (one or two characters at the column's top, beside columns that start a character lower) takes the
// size of the columns beside it, which joins the page's columns into one block. In blocks of their own
// the columns were read out of their order wherever a short column read as a line across the page (which
// the extractor reads apart) stood among them, and, on a page without a heading, where paragraphs of one
// column and a last column of one character (which ends just above the indented columns beside it and so
// overlaps none) left the full columns two pitches apart with nothing between them that the extractor
// joins: the page's last columns were read first. Paragraphs of one column among them leave a step of
// three columns to join, and columns set a little less than an em apart must still stand more than half a
// size apart, or the extractor reads two of them as one line. Print sizes, column pitches, resolutions,
// code pages and paragraphs vary.
TEST(Write2PdfCodePageVertical, ParagraphsOfColumnsReadInTheirOrder) {
  TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  const struct Layout {
    const char* name;
    std::vector<VerticalParagraph> paragraphs;
    bool heading;
  } mixed{"mixed paragraphs",
          {{2, 2, false},
           {2, 2, false},
           {2, 2, true},
           {3, 1, false},
           {2, 2, false},
           {2, 1, false},
           {2, 2, false},
           {2, 1, false},
           {2, 2, false},
           {2, 1, false}},
          true},
      oneCharacterEnds{"last columns of one character", std::vector<VerticalParagraph>(10, {2, 1, false}),
                       false},
      // Last columns of two characters, then of one to the page's left edge.
      shorterTowardsTheEnd{"last columns of two characters, then of one",
                           {{2, 2, false},
                            {2, 2, false},
                            {2, 2, false},
                            {2, 2, false},
                            {2, 2, false},
                            {2, 2, false},
                            {2, 2, false},
                            {2, 1, false},
                            {2, 1, false},
                            {2, 1, false},
                            {2, 1, false}},
                           false},
      // Paragraphs of one column among them: two full columns stand side by side between last columns of
      // one character.
      oneColumnParagraphs{"paragraphs of one column among them",
                          {{2, 1, false},
                           {1, 20, false},
                           {2, 1, false},
                           {1, 20, false},
                           {2, 2, false},
                           {1, 20, false},
                           {2, 1, false},
                           {2, 1, false},
                           {1, 20, false},
                           {2, 1, false}},
                          false};
  const struct {
    int codePage, dpi;
    double points, pitch;  // the body's size; the columns' distance in characters
    const Layout& layout;
  } pages[] = {{932, 200, 13, 1.5, mixed},
               {932, 400, 14, 1, mixed},
               {936, 300, 10, 1.5, mixed},
               {950, 150, 12, 1.2, mixed},
               {932, 300, 9, 1.2, mixed},
               {950, 300, 16, 1, mixed},
               {936, 200, 12.5, 1, oneCharacterEnds},
               {950, 300, 14, 1.5, oneCharacterEnds},
               {936, 200, 12.5, 1, shorterTowardsTheEnd},
               {936, 300, 10.5, 1, shorterTowardsTheEnd},
               {950, 150, 16, 1.2, shorterTowardsTheEnd},
               {932, 300, 14, 1.5, shorterTowardsTheEnd},
               {936, 300, 10.5, 0.9, oneColumnParagraphs},
               {932, 200, 12.5, 0.9, oneColumnParagraphs},
               {950, 150, 16, 1.2, oneColumnParagraphs}};
  for (const auto& page : pages) {
    SCOPED_TRACE(std::to_string(page.codePage) + ", " + std::to_string(page.dpi) + " dpi, " +
                 std::to_string(page.points) + " points, pitch " + std::to_string(page.pitch) + ", " +
                 page.layout.name);
    std::vector<uint8_t> vertical;
    std::string expected;
    std::vector<int> middles;
    std::string across;
    const std::vector<CharItem> items =
        VerticalPage(page.codePage, page.dpi, page.points, page.pitch, page.layout.heading,
                     page.layout.paragraphs, vertical, expected, middles, across);
    ASSERT_FALSE(items.empty());
    pdftest::JpegSpec spec;  // an A4 page at the page's resolution
    spec.width = static_cast<int>(8.27 * page.dpi);
    spec.height = static_cast<int>(11.69 * page.dpi);
    spec.components = 1;
    spec.colorSpace = 1;
    spec.xDensity = spec.yDensity = page.dpi;
    const std::string jpeg = dir.File("page" + std::to_string(page.dpi) + ".jpg");
    ASSERT_TRUE(pdftest::WriteJpeg(jpeg, spec));
    ASSERT_EQ(Write2PdfCodePageVertical(jpeg.c_str(), spec.width, spec.height, items.data(),
                                        static_cast<int>(items.size()), pdf.c_str(), page.codePage,
                                        vertical.data()),
              1);
    std::string text = RunCommand("pdftotext -q -enc UTF-8 '" + pdf + "' -").output;
    text.erase(std::remove(text.begin(), text.end(), '\f'), text.end());
    while (text.find("\n\n") != std::string::npos) text.erase(text.find("\n\n"), 1);
    // The lines across stand apart from the columns, wherever the extractor puts them.
    std::istringstream acrossLines(across);
    for (std::string line; std::getline(acrossLines, line);) {
      const size_t at = text.find(line + "\n");
      if (at != std::string::npos) text.erase(at, line.size() + 1);
    }
    if (!text.empty() && text.front() == '\n') text.erase(0, 1);
    EXPECT_EQ(text, expected);
    // Each column's box, in reading order, centred on its column within a tenth of a character and the
    // point to which places on the page are rounded (the lines across left out).
    std::vector<Word> words = Words(pdf, dir.path());
    std::erase_if(words,
                  [&](const Word& word) { return across.find(word.text + "\n") != std::string::npos; });
    ASSERT_EQ(words.size(), middles.size());
    const double pixelsPerPoint = page.dpi / 72.0;
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_NEAR((words[i].xMin + words[i].xMax) / 2 * pixelsPerPoint, middles[i],
                  (0.1 * page.points + 1) * pixelsPerPoint)
          << i;
    }
  }
}

}  // namespace
