// The searchable PDF output against outside readers: Poppler's pdftotext reads the text layer in reading
// order and finds its words where Tesseract finds the printed ones on the same image; a page that needs no
// turn is carried with its own pixels (and, for a JPEG, its own bytes); a page image is stored as what it
// is (grey, colour or black and white); an image-only PDF keeps its kind.
#include <leptonica/allheaders.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "TestPages.h"
#include "TextLayer.h"

namespace ocrbridge::testing {
namespace {

// A run of text drawn on a page: its left edge and top row (counted from the top) in pixels.
struct PlacedText {
  int x;
  int top;
  std::string text;
};

// A white 8-bit grey page of `width` x `height` pixels at `dpi` with the texts in black.
imaging::Image DrawPage(int width, int height, int dpi, const std::vector<PlacedText>& texts, int pixelHeight,
                        const std::string& heading = {}) {
  imaging::Image page;
  page.Create(width, height, 8);
  page.SetXDpi(dpi);
  page.SetYDpi(dpi);
  page.Clear(255);
  if (!heading.empty()) page.DrawText(texts.front().x, height - 40, heading, pixelHeight * 3 / 2, true, {});
  for (const PlacedText& t : texts) page.DrawText(t.x, height - t.top, t.text, pixelHeight, false, {});
  return page;
}

// Lines of a column, one every `step` pixels from `top`.
std::vector<PlacedText> Column(int x, int top, int step, const std::vector<std::string>& lines) {
  std::vector<PlacedText> texts;
  for (const std::string& line : lines) {
    texts.push_back({x, top, line});
    top += step;
  }
  return texts;
}

const std::vector<std::string> kBody = {
    "The internationalisation of transport rules was agreed in March.",
    "Every morning the baker opens his shop before seven and sells bread.",
    "Please send the signed contract to our office by the end of the week.",
    "Small changes in daily habits can make a large difference over time.",
};
const std::vector<std::string> kLeftColumn = {"Rivers carry water down to", "the sea and shape all the",
                                              "valleys they cross over",    "thousands of years. Their",
                                              "banks give homes to birds,", "fish and many small plants",
                                              "that need the wet ground",   "to grow well in summer."};
const std::vector<std::string> kRightColumn = {"Mountains rise up where",    "plates of the crust press",
                                               "against each other, slowly", "folding the rock into long",
                                               "and narrow ridges that are", "worn down again by the ice",
                                               "and the rain over a very",   "long stretch of time."};
const std::vector<std::vector<std::string>> kTable = {{"Item", "Quantity", "Price"},
                                                      {"Apples", "12", "3.40"},
                                                      {"Bread", "2", "2.15"},
                                                      {"Cheese", "1", "6.80"},
                                                      {"Lemons", "5", "1.95"}};

struct PageKind {
  const char* name;
  imaging::Image page;
  std::string expected;  // the text in reading order
};

std::vector<PageKind> PageKinds() {
  std::vector<PageKind> kinds;
  const std::string heading = "Transport Preamble";
  kinds.push_back({"one column", DrawPage(2000, 700, 300, Column(100, 160, 80, kBody), 50, heading),
                   heading + "\n" + Joined(kBody)});
  // Two columns of 9-point type, single-spaced. (A reader joins the lines of a column into one block only
  // while they stand at most about one and a half times the text layer's size apart; the writer sizes the
  // layer's lines to the printed ones.)
  std::vector<PlacedText> columns = Column(100, 50, 44, kLeftColumn);
  for (const PlacedText& t : Column(1050, 50, 44, kRightColumn)) columns.push_back(t);
  kinds.push_back(
      {"two columns", DrawPage(2000, 460, 300, columns, 38), Joined(kLeftColumn) + Joined(kRightColumn)});
  std::vector<PlacedText> cells;
  std::string table;
  for (size_t row = 0; row < kTable.size(); ++row) {
    for (size_t column = 0; column < kTable[row].size(); ++column) {
      cells.push_back(
          {100 + static_cast<int>(column) * 350, 60 + static_cast<int>(row) * 80, kTable[row][column]});
      table += kTable[row][column] + (column + 1 < kTable[row].size() ? " " : "\n");
    }
  }
  kinds.push_back({"table", DrawPage(1300, 520, 300, cells, 50), table});
  // 12-point type at 200 dpi.
  kinds.push_back({"200 dpi", DrawPage(1350, 330, 200, Column(60, 40, 55, kBody), 33), Joined(kBody)});
  return kinds;
}

class SearchablePdf : public Bridge {
 protected:
  void SetUp() override {
    Bridge::SetUp();
    if (!BesideBridge("libfolioforge.so") || !BesideBridge("libfoliosplice.so")) {
      GTEST_SKIP() << "the PDF writer and splicer are not built";
    }
  }

  // The text pdftotext reads, with the page's form feed taken for a line break.
  std::string PdfText(const std::string& pdf) {
    std::string text;
    EXPECT_EQ(RunCommand("pdftotext -enc UTF-8 " + Quoted(pdf) + " -", &text), 0);
    std::replace(text.begin(), text.end(), '\f', '\n');
    return text;
  }

  // The first image of the PDF as pdfimages -list describes it: width, height, colour, components, bits,
  // encoding ("image" is deflated pixels).
  std::string ImageFacts(const std::string& pdf) {
    std::string list;
    RunCommand("pdfimages -list " + Quoted(pdf), &list);
    std::istringstream lines(list);
    std::string line;
    for (int skip = 0; skip < 3 && std::getline(lines, line); ++skip) {
    }
    std::istringstream fields(line);
    std::string page, number, type, width, height, colour, components, bits, encoding;
    fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding;
    return width + "x" + height + " " + colour + " " + components + " " + bits + " " + encoding;
  }
};

TEST_F(SearchablePdf, TextLayerReadsInOrderAndLiesOnThePrintedWords) {
  for (PageKind& kind : PageKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string image = Save(kind.page, "page.png");
    const std::string text = temp_ / "out.txt";
    const std::string pdf = temp_ / "out.pdf";
    ASSERT_EQ(Ocr(text, image), 1);
    ASSERT_EQ(Ocr(pdf, image), 1);
    const double bridgeError = CharacterErrorRate(kind.expected, PagesOf(Utf16File(text)).at(0));
    const std::string layer = PdfText(pdf);
    EXPECT_LE(CharacterErrorRate(kind.expected, layer), bridgeError + 0.005) << layer;
    EXPECT_GE(ShareOfWordsInPlace(PrintedWords(image, OCRBRIDGE_TESSDATA),
                                  PdfWords(pdf, 1, kind.page.XDpi(), temp_ / "words.html")),
              0.95);
    if (kind.expected.find("internationalisation") != std::string::npos) {
      EXPECT_NE(layer.find("internationalisation"), std::string::npos) << layer;
    }
  }
}

TEST_F(SearchablePdf, StraightPageKeepsItsImageAndASkewedOneIsStraightened) {
  const imaging::Image straight = DrawPage(2000, 700, 300, Column(100, 160, 80, kBody), 50);
  // A JPEG is carried byte for byte; a Group 4 TIFF keeps its size and pixels.
  const std::string jpeg = temp_ / "page.jpg";
  ASSERT_TRUE(straight.Save(jpeg, imaging::ImageFormat::Jpeg));
  const std::string pdf = temp_ / "out.pdf";
  ASSERT_EQ(Ocr(pdf, jpeg, u"eng", OCR_FLAG_DESKEW), 1);
  EXPECT_EQ(ImageFacts(pdf), "2000x700 gray 1 8 jpeg");
  ASSERT_EQ(RunCommand("pdfimages -j " + Quoted(pdf) + " " + Quoted(temp_ / "carried")), 0);
  EXPECT_TRUE(ReadBytes(temp_ / "carried-000.jpg") == ReadBytes(jpeg));

  imaging::Image bilevel = straight;
  ASSERT_TRUE(bilevel.Threshold(128));
  const std::string tiff = temp_ / "page.tif";
  ASSERT_TRUE(bilevel.Save(tiff, imaging::ImageFormat::Tiff));
  const std::string g4 = temp_ / "g4.tif";
  ASSERT_EQ(RunCommand("tiffcp -c g4 " + Quoted(tiff) + " " + Quoted(g4)), 0);
  ASSERT_EQ(Ocr(pdf, g4, u"eng", OCR_FLAG_DESKEW), 1);
  EXPECT_EQ(ImageFacts(pdf), "2000x700 gray 1 1 ccitt");
  ASSERT_EQ(RunCommand("pdfimages -png " + Quoted(pdf) + " " + Quoted(temp_ / "shown")), 0);
  PIX* input = pixRead(g4.c_str());
  PIX* shown = pixRead((temp_ / "shown-000.png").c_str());
  ASSERT_NE(input, nullptr);
  ASSERT_NE(shown, nullptr);
  PIX* shownBits = pixConvertTo1(shown, 128);
  l_int32 same = 0;
  EXPECT_EQ(pixEqual(input, shownBits, &same), 0);
  EXPECT_EQ(same, 1);
  pixDestroy(&shownBits);
  pixDestroy(&shown);
  pixDestroy(&input);

  // Skewed by 2 degrees: the image is the turned page, straight by Leptonica's own measure.
  imaging::Image skewed = straight;
  ASSERT_TRUE(skewed.Rotate(2.0));
  const std::string png = Save(skewed, "skewed.png");
  ASSERT_EQ(Ocr(pdf, png, u"eng", OCR_FLAG_DESKEW), 1);
  ASSERT_EQ(RunCommand("pdfimages -png " + Quoted(pdf) + " " + Quoted(temp_ / "turned")), 0);
  int width = 0;
  EXPECT_NEAR(LeptonicaSkew(temp_ / "turned-000.png", &width), 0.0, 0.2);
  EXPECT_GT(width, skewed.Width());
}

TEST_F(SearchablePdf, PageImageIsStoredAsWhatItIs) {
  const PageImageKinds kinds = KindsOf(DrawPage(2000, 700, 300, Column(100, 160, 80, kBody), 50));
  imaging::Image skewed = kinds.greyAsColour;
  ASSERT_TRUE(skewed.Rotate(2.0));
  struct Case {
    const char* name;
    imaging::Image page;
    std::string facts;  // as ImageFacts gives them
    double stored;      // the largest mean difference of the PDF's image from the page, -1 for a turned page
  };
  const Case cases[] = {
      // A clean page deflates to less than its JPEG and is kept without loss.
      {"grey saved as colour", kinds.greyAsColour, "2000x700 gray 1 8 image", 0},
      {"colour", kinds.colour, "2000x700 rgb 3 8 image", 0},
      {"black and white", kinds.bilevel, "2000x700 gray 1 1 ccitt", 0},
      // A scan's noise makes the JPEG the smaller, at the quality pages have always had.
      {"grey scan", WithNoise(kinds.grey, 10), "2000x700 gray 1 8 jpeg", 3},
      // Turned straight, a grey page stays grey.
      {"skewed grey saved as colour", skewed, "gray 1 8 image", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = temp_ / "out.pdf";
    ASSERT_EQ(Ocr(pdf, Save(c.page, "page.png"), u"eng", OCR_FLAG_DESKEW), 1);
    EXPECT_NE(PdfText(pdf).find("internationalisation"), std::string::npos);
    const std::string facts = ImageFacts(pdf);
    if (c.stored < 0) {
      EXPECT_TRUE(facts.ends_with(c.facts)) << facts;
      continue;
    }
    EXPECT_EQ(facts, c.facts);
    // The image as Poppler decodes it, and the page as pdftoppm renders it in grey: its resampling moves
    // the edges of some rows of text by a pixel (some 3 levels in the mean on these pages, 6 with the
    // noise), where an image turned, shifted or inverted would be tens of levels off.
    ASSERT_EQ(RunCommand("pdfimages -png " + Quoted(pdf) + " " + Quoted(temp_ / "stored")), 0);
    ASSERT_EQ(RunCommand("pdftoppm -q -r 300 -gray -png -singlefile " + Quoted(pdf) + " " +
                         Quoted(temp_ / "shown")),
              0);
    imaging::Image stored, shown, pageGrey = c.page;
    ASSERT_TRUE(stored.Load(temp_ / "stored-000.png"));
    ASSERT_TRUE(shown.Load(temp_ / "shown.png"));
    ASSERT_TRUE(pageGrey.GrayScale());
    const std::optional<ImageDifference> storedDifference = DifferenceOf(stored, c.page);
    ASSERT_TRUE(storedDifference.has_value());
    EXPECT_LE(storedDifference->mean, c.stored);
    const std::optional<ImageDifference> shownDifference = DifferenceOf(shown, pageGrey);
    ASSERT_TRUE(shownDifference.has_value());
    EXPECT_LE(shownDifference->mean, 8);
  }
}

// The encoded strips of a TIFF file's frames, as tiffinfo reports their places.
std::vector<std::string> TiffStrips(const std::string& tiff) {
  std::string report;
  RunCommand("tiffinfo -s " + Quoted(tiff), &report);
  const std::string bytes = ReadBytes(tiff);
  std::vector<std::string> strips;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    unsigned long long offset = 0, count = 0;
    if (std::sscanf(line.c_str(), " 0: [ %llu, %llu]", &offset, &count) == 2 &&
        offset + count <= bytes.size())
      strips.push_back(bytes.substr(offset, count));
  }
  return strips;
}

// The raw (still encoded) data of the image of each page of a PDF, as qpdf finds them.
std::vector<std::string> PdfImageStreams(const std::string& pdf) {
  std::string pages;
  RunCommand("qpdf --show-pages --with-images " + Quoted(pdf), &pages);
  std::vector<std::string> streams;
  std::istringstream lines(pages);
  for (std::string line; std::getline(lines, line);) {
    int object = 0;
    if (std::sscanf(line.c_str(), " /XOBJ%*d: %d 0 R", &object) == 1) {
      std::string data;
      RunCommand("qpdf --show-object=" + std::to_string(object) + " --raw-stream-data " + Quoted(pdf), &data);
      streams.push_back(data);
    }
  }
  return streams;
}

TEST_F(SearchablePdf, StraightGroup4PagesAreCarriedByteForByte) {
  // Two frames of Group 4 data with four bytes of fill after each page's data: libtiff's encoder would not
  // write them, so the PDF holds them only when the bytes are carried rather than encoded again.
  const std::string g4 = temp_ / "g4.tif";
  std::vector<std::string> frames;
  const std::vector<std::string> second(kRightColumn.begin(), kRightColumn.begin() + 4);
  for (const auto& lines : {kBody, second}) {
    imaging::Image page = DrawPage(2000, 700, 300, Column(100, 160, 80, lines), 50);
    ASSERT_TRUE(page.Threshold(128));
    const std::string plain = temp_ / "plain.tif";
    ASSERT_TRUE(page.Save(plain, imaging::ImageFormat::Tiff));
    ASSERT_EQ(RunCommand("tiffcp -c g4 -r 700 " + Quoted(plain) + " " + Quoted(temp_ / "one.tif")), 0);
    const std::vector<std::string> strips = TiffStrips(temp_ / "one.tif");
    ASSERT_EQ(strips.size(), 1u);
    frames.push_back(strips.front() + std::string(4, '\0'));
  }
  TIFF* tif = TIFFOpen(g4.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (std::string& frame : frames) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2000);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 700);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 700);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    ASSERT_EQ(TIFFWriteRawStrip(tif, 0, frame.data(), static_cast<tmsize_t>(frame.size())),
              static_cast<tmsize_t>(frame.size()));
    ASSERT_EQ(TIFFWriteDirectory(tif), 1);
  }
  TIFFClose(tif);
  const std::vector<std::string> strips = TiffStrips(g4);
  ASSERT_EQ(strips, frames);

  const std::string pdf = temp_ / "out.pdf";
  ASSERT_EQ(Ocr(pdf, g4, u"eng", OCR_FLAG_DESKEW), 2);
  EXPECT_TRUE(PdfImageStreams(pdf) == strips);
  EXPECT_EQ(ImageFacts(pdf), "2000x700 gray 1 1 ccitt");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("internationalisation"), std::string::npos) << text;
  EXPECT_NE(text.find("Mountains"), std::string::npos) << text;
}

TEST_F(SearchablePdf, LineEndsReadAsAVerticalLineStillGiveTheirPage) {
  // The same sentence on every line, each ending in its number: Tesseract reads the column of full stops
  // and numbers as a line set vertically, whose baseline runs down the page.
  std::vector<std::string> lines;
  for (int n = 0; n < 18; ++n)
    lines.push_back("The quick brown fox jumps over the lazy dog near the river bank. " + std::to_string(n));
  const imaging::Image page = DrawPage(2480, 1500, 300, Column(200, 150, 70, lines), 50);
  const std::string image = Save(page, "page.png");
  const std::string hocr = temp_ / "page";
  ASSERT_EQ(RunCommand("OMP_THREAD_LIMIT=1 tesseract " + Quoted(image) + " " + Quoted(hocr) +
                       " -l eng --tessdata-dir " + Quoted(OCRBRIDGE_TESSDATA) + " hocr 2>/dev/null"),
            0);
  ASSERT_NE(ReadBytes(hocr + ".hocr").find("textangle 90"), std::string::npos) << "no vertical line read";
  const std::string pdf = temp_ / "out.pdf";
  ASSERT_EQ(Ocr(pdf, image), 1);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("river bank"), std::string::npos) << text;
  EXPECT_GE(ShareOfWordsInPlace(PrintedWords(image, OCRBRIDGE_TESSDATA),
                                PdfWords(pdf, 1, page.XDpi(), temp_ / "words.html")),
            0.95);
}

TEST_F(SearchablePdf, ImageOnlyPdfPagesKeepTheirKind) {
  imaging::Image grey = DrawPage(2000, 700, 300, Column(100, 160, 80, kBody), 50);
  const std::string jpeg = temp_ / "grey.jpg";
  ASSERT_TRUE(grey.Save(jpeg, imaging::ImageFormat::Jpeg));
  imaging::Image bilevel = grey;
  ASSERT_TRUE(bilevel.Threshold(128));
  const std::string tiff = temp_ / "bilevel.tif";
  ASSERT_TRUE(bilevel.Save(tiff, imaging::ImageFormat::Tiff));
  const std::string scan = temp_ / "scan.pdf";
  ASSERT_EQ(RunCommand("img2pdf -o " + Quoted(scan) + " " + Quoted(tiff) + " " + Quoted(jpeg) + " 2>&1"), 0);
  const std::string pdf = temp_ / "out.pdf";
  ASSERT_EQ(Ocr(pdf, scan), 2);
  std::string list;
  RunCommand("pdfimages -list " + Quoted(pdf), &list);
  EXPECT_NE(list.find("2000   700  gray    1   1  ccitt"), std::string::npos) << list;
  EXPECT_NE(list.find("2000   700  gray    1   8"), std::string::npos) << list;
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("internationalisation"), std::string::npos) << text;
}

}  // namespace
}  // namespace ocrbridge::testing
