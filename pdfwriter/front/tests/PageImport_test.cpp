// The page importer: hand-written pages replayed through the facade, checked in the written content stream
// (operator lines, exclusion, text conversion) and the written images (the qpdf library).
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <tuple>

#include "FrontTestUtil.h"
#include "ImportTestUtil.h"
#include "ImportTextCodec.h"
#include "MiniPdf.h"
#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "PdfWriter.h"

namespace {

const char kHelvetica[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// The literal strings shown with Tj in a content stream, unescaped.
std::vector<std::string> ShownStrings(const std::string& content) {
  std::vector<std::string> shown;
  for (size_t at = content.find('('); at != std::string::npos; at = content.find('(', at)) {
    std::string s;
    size_t i = at + 1;
    for (; i < content.size() && content[i] != ')'; ++i) {
      if (content[i] != '\\') {
        s += content[i];
        continue;
      }
      ++i;
      if (i < content.size() && content[i] >= '0' && content[i] <= '7') {
        int v = 0;
        for (int n = 0; n < 3 && i < content.size() && content[i] >= '0' && content[i] <= '7'; ++n, ++i)
          v = v * 8 + (content[i] - '0');
        --i;
        s += static_cast<char>(v);
      } else if (i < content.size()) {
        s += content[i];
      }
    }
    if (content.compare(i + 1, 3, " Tj") == 0) shown.push_back(s);
    at = i;
  }
  return shown;
}

class PageImportTest : public ::testing::Test {
 protected:
  // Replays page 1 of a one-page PDF with this content and font resources; returns the written content.
  std::string Replay(const std::string& content, const std::string& fonts = "",
                     const std::vector<std::string>& extraObjects = {}) {
    pdftest::MiniPdf pdf;
    for (const std::string& o : extraObjects) pdf.Add(o);
    const int f1 = pdf.Add(kHelvetica);
    const std::string resources = "<< /Font << /F1 " + std::to_string(f1) + " 0 R " + fonts + " >> >>";
    pdf.Write(dir_.File("in.pdf"), pdf.AddDocument({{content, resources}}));
    return ReplayFile(dir_.File("in.pdf"));
  }
  std::string ReplayFile(const std::string& path) {
    writer_->LoadReaderSettings(nullptr);
    EXPECT_TRUE(writer_->ImportPage(path.c_str(), 1));
    EXPECT_TRUE(writer_->SaveToBytes(bytes_));
    qpdf_ = fronttest::QpdfFromBytes(bytes_);
    return fronttest::PageContent(*qpdf_, 0);
  }
  pdftest::TempDir dir_;
  std::unique_ptr<PdfWriter> writer_ = std::make_unique<PdfWriter>();
  std::string bytes_;  // read by qpdf_ in place
  std::unique_ptr<QPDF> qpdf_;
};

TEST_F(PageImportTest, PageRanges) {
  pdftest::MiniPdf pdf;
  pdf.Write(dir_.File("three.pdf"), pdf.AddDocument({{""}, {""}, {""}}));
  struct Case {
    int first, last;
    size_t pages;
  } cases[] = {{0, 0, 3}, {2, 99, 2}, {3, 2, 0}};
  for (const Case& c : cases) {
    PdfWriter writer;
    writer.LoadReaderSettings(nullptr);
    writer.Init();
    EXPECT_TRUE(writer.ImportPages(dir_.File("three.pdf").c_str(), c.first, c.last));
    EXPECT_EQ(writer.GetPages().size(), c.pages) << c.first << "-" << c.last;
  }
  PdfWriter writer;
  writer.LoadReaderSettings(nullptr);
  EXPECT_FALSE(writer.ImportPage(dir_.File("missing.pdf").c_str(), 1));
  EXPECT_FALSE(writer.ImportPage(dir_.File("three.pdf").c_str(), 4));
  int w = -1, h = -1;
  EXPECT_FALSE(writer.PageSizeOfExisting(dir_.File("three.pdf").c_str(), 4, &w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(writer.PageSizeOfExisting(dir_.File("three.pdf").c_str(), 1, &w, &h));
  EXPECT_EQ(w, 612);
  EXPECT_EQ(h, 792);
}

TEST_F(PageImportTest, OperatorLinesOfTextStrings) {
  const std::string out = Replay(
      "BT /F1 12 Tf 100 700 Td [(one) -200 (two) 50 (three)] TJ ET\n"
      "BT /F1 1 Tf 12 0 0 12 100 500 Tm (scaled) Tj ET\n"
      "BT /F1 12 Tf 0 1 -1 0 300 300 Tm (turned) Tj ET\n"
      "BT /F1 12 Tf 5 Tz (narrow) Tj ET\n"
      "BT /F1 12 Tf 3 Tr 100 600 Td (hidden) Tj ET\n");
  EXPECT_EQ(ShownStrings(out),
            (std::vector<std::string>{"one", "two", "three", "scaled", "turned", "narrow", "hidden"}));
  EXPECT_EQ(fronttest::Occurrences(out, "BT\n"), 7);
  EXPECT_EQ(fronttest::Occurrences(out, " Td\n"), 7);
  EXPECT_EQ(fronttest::Occurrences(out, "3 Tr\n"), 1);  // render mode 0 writes no Tr
  EXPECT_EQ(fronttest::Occurrences(out, " Tr\n"), 1);
  EXPECT_NE(out.find("100 500 Td\n12 0 0 12 100 500 Tm\n"), std::string::npos);
  EXPECT_EQ(fronttest::Occurrences(out, " Tm\n"), 1);  // identity and turned matrices write none
  EXPECT_EQ(out.find(" Tz\n"), std::string::npos);     // 5 percent is out of range
  EXPECT_NE(out.find("/F"), std::string::npos);
}

TEST_F(PageImportTest, ExclusionDropsStringsInsideAndKeepsCrossingOnes) {
  // Helvetica 12 at y 700: ascent and descent put the box at about 689.4 to 714.2 (y up).
  const std::string content =
      "BT /F1 12 Tf 100 700 Td (inside) Tj ET\nBT /F1 12 Tf 100 400 Td (below) Tj ET\n";
  struct Case {
    const char* name;
    double x, y, w, h;
    std::vector<std::string> kept;
  } cases[] = {
      {"around the first", 90, 680, 200, 50, {"below"}},
      {"crossing its top edge", 90, 680, 200, 25, {"inside", "below"}},
      {"beside it", 300, 680, 100, 50, {"inside", "below"}},
      {"touching its right end only", 60, 680, 40, 50, {"inside", "below"}},
  };
  for (const Case& c : cases) {
    writer_ = std::make_unique<PdfWriter>();
    writer_->AddExclusionRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(ShownStrings(Replay(content)), c.kept) << c.name;
  }
}

TEST_F(PageImportTest, CjkStringsPassOrConvertByCMap) {
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /SimSun /Flags 6 /FontBBox [0 -141 1000 859] /ItalicAngle 0 "
      "/Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >>";
  auto cidFont = [](const char* ordering) {
    return std::string(
               "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /SimSun /CIDSystemInfo << /Registry "
               "(Adobe) /Ordering (") +
           ordering + ") /Supplement 2 >> /FontDescriptor 1 0 R /DW 1000 >>";
  };
  auto type0 = [](const char* cmap, int descendant) {
    return std::string("<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /") + cmap +
           " /DescendantFonts [" + std::to_string(descendant) + " 0 R] >>";
  };
  struct Case {
    const char* cmap;
    const char* ordering;
    std::string shown;     // bytes in the content stream of the source
    std::string expected;  // bytes written
  } cases[] = {
      {"GBK-EUC-H", "GB1", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},                       // passed unchanged
      {"UniGB-UCS2-H", "GB1", std::string("\x4E\x2D\x65\x87", 4), "\xD6\xD0\xCE\xC4"},    // into 936
      {"UniCNS-UCS2-H", "CNS1", std::string("\x4E\x2D\x65\x87", 4), "\xA4\xA4\xA4\xE5"},  // into 950
  };
  for (const Case& c : cases) {
    writer_ = std::make_unique<PdfWriter>();
    const std::string out = Replay("BT /C1 12 Tf 100 700 Td (" + c.shown + ") Tj ET\n", "/C1 3 0 R",
                                   {descriptor, cidFont(c.ordering), type0(c.cmap, 2)});
    EXPECT_EQ(ShownStrings(out), std::vector<std::string>{c.expected}) << c.cmap;
  }
}

TEST(ImportTextCodec, ScriptsOfCMapsAndCollections) {
  struct Case {
    const char* cmap;
    const char* collection;
    int kind, codePage;
    bool throughUnicode;
  } cases[] = {
      {"GBK-EUC-H", "Adobe-GB1", 1, 936, false},
      {"UniGB-UCS2-H", "Adobe-GB1", 1, 936, true},
      {"ETen-B5-H", "Adobe-CNS1", 2, 950, false},
      {"UniCNS-UCS2-H", "Adobe-CNS1", 2, 950, true},
      {"B5pc-H", "", 2, 950, false},
      {"90ms-RKSJ-H", "Adobe-Japan1", 3, 932, false},
      {"KSC-EUC-H", "Adobe-Korea1", 4, 949, false},
      {"Identity-H", "Adobe-Identity", 0, 1252, true},
      {"Identity-V", "Adobe-GB1", 1, 936, true},
      {"Custom", "Other", 0, 1252, false},
  };
  for (const Case& c : cases) {
    int kind = -1, codePage = -1;
    EXPECT_EQ(EncodingKindOfCollection(c.cmap, c.collection, &kind, &codePage), c.throughUnicode) << c.cmap;
    EXPECT_EQ(kind, c.kind) << c.cmap;
    EXPECT_EQ(codePage, c.codePage) << c.cmap;
  }
}

TEST_F(PageImportTest, IdentityTextGoesThroughItsUnicodeMapping) {
  // Glyph 0x24 is "A", 0x25 "B" and 0x26 the ligature "ffi" (three values for one two-byte code).
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Adobe-Identity-UCS def "
      "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange 3 beginbfchar <0024> <0041> "
      "<0025> <0042> <0026> <006600660069> endbfchar endcmap CMapName currentdict /CMap defineresource pop "
      "end end";
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
      "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>";
  const std::string out = Replay(
      "BT /C1 12 Tf 100 700 Td <002400250026> Tj ET\n", "/C1 4 0 R",
      {descriptor,
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) /Ordering "
       "(Identity) /Supplement 0 >> /FontDescriptor 1 0 R >>",
       "<< /Length " + std::to_string(toUnicode.size()) + " >>\nstream\n" + toUnicode + "\nendstream",
       "<< /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H /DescendantFonts [2 0 R] "
       "/ToUnicode 3 0 R >>"});
  EXPECT_EQ(ShownStrings(out), std::vector<std::string>{"ABffi"});
}

TEST_F(PageImportTest, ImagesPassThroughUndecoded) {
  pdftest::TempDir images;
  pdftest::JpegSpec spec;
  ASSERT_TRUE(pdftest::WriteJpeg(images.File("a.jpg"), spec));
  const std::string jpeg = pdftest::ReadFile(images.File("a.jpg"));
  pdftest::MiniPdf pdf;
  const std::string dims = "/Type /XObject /Subtype /Image /Width " + std::to_string(spec.width) +
                           " /Height " + std::to_string(spec.height) + " /BitsPerComponent 8 ";
  const int dct = pdf.AddStream(dims + "/ColorSpace /DeviceRGB /Filter /DCTDecode", jpeg);
  const int icc = pdf.AddStream("/N 3", "");
  const int iccImage = pdf.AddStream(
      dims + "/ColorSpace [/ICCBased " + std::to_string(icc) + " 0 R] /Filter /DCTDecode", jpeg);
  const int indexed = pdf.AddStream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed "
      "/DeviceGray 1 "
      "<00FF>] /Filter /FlateDecode",
      std::string("\x78\x9c\x63\x60\x04\x00\x00\x03\x00\x02", 10));
  const std::string content =
      "/A Do\nq 200 0 0 100 50 60 cm /A Do Q\nq 10 0 0 10 0 0 cm /B Do Q\n"
      "q 20 0 0 10 0 0 cm /C Do Q\nBI /W 2 /H 1 /BPC 8 /CS /G ID \x10\x20\nEI\n";
  const int root = pdf.AddDocument(
      {{content, "<< /XObject << /A " + std::to_string(dct) + " 0 R /B " + std::to_string(iccImage) +
                     " 0 R /C " + std::to_string(indexed) + " 0 R >> >>"}});
  pdf.Write(dir_.File("img.pdf"), root);
  const std::string out = ReplayFile(dir_.File("img.pdf"));
  // The JPEG twice (first with the all-zero matrix), the Indexed image; not the ICC-based or inline one.
  EXPECT_NE(out.find("0 0 0 0 0 0 cm\n"), std::string::npos);
  EXPECT_NE(out.find("200 0 0 100 50 60 cm\n"), std::string::npos);
  EXPECT_EQ(fronttest::Occurrences(out, " Do\n"), 3);
  std::map<std::string, QPDFObjectHandle> xobjects =
      QPDFPageObjectHelper(qpdf_->getAllPages()[0]).getImages();
  int jpegs = 0;
  for (auto& [name, image] : xobjects) {
    QPDFObjectHandle dict = image.getDict();
    if (dict.getKey("/Filter").unparse().find("DCTDecode") != std::string::npos) {
      std::shared_ptr<Buffer> raw = image.getRawStreamData();
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), jpeg);
      ++jpegs;
    } else {
      // The Indexed palette over DeviceGray is carried as RGB colours.
      EXPECT_EQ(dict.getKey("/ColorSpace").unparse(), "[ /Indexed /DeviceRGB 1 <000000ffffff> ]");
    }
  }
  EXPECT_EQ(jpegs, 2);
}

}  // namespace
