// The page importer: hand-written pages replayed through the facade, checked in the written content stream
// (operator lines, exclusion, text conversion) and the written images (the qpdf library).
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <sstream>
#include <tuple>

#include "FrontTestUtil.h"
#include "ImportTestUtil.h"
#include "ImportTextCodec.h"
#include "MiniPdf.h"
#include "PdfImportOutputDev.h"
#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "PdfWriter.h"

namespace {

// The font that Replay always adds as /F1.
const char kHelvetica[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// The text each text object of a content stream shows (the literal strings between its "BT" and "ET"
// joined), unescaped.
std::vector<std::string> ShownStrings(const std::string& content) {
  // One entry for each BT…ET pair, in order. A text object with no literal strings adds an empty
  // string.
  std::vector<std::string> shown;
  for (size_t bt = content.find("BT\n"); bt != std::string::npos; bt = content.find("BT\n", bt + 1)) {
    const size_t et = content.find("ET\n", bt);
    if (et == std::string::npos) break;
    std::string joined;
    for (size_t i = bt; i < et; ++i) {
      if (content[i] != '(') continue;
      // The scan stops at the first ')' that is not escaped, so nested brackets are not followed.
      for (++i; i < et && content[i] != ')'; ++i) {
        if (content[i] != '\\') {
          joined += content[i];
          continue;
        }
        ++i;
        // An octal escape takes up to three digits, so "\040" gives 0, then 4, then 4×8+0 = 32, a
        // space. Any other escaped character is kept as it stands.
        if (i < et && content[i] >= '0' && content[i] <= '7') {
          int v = 0;
          for (int n = 0; n < 3 && i < et && content[i] >= '0' && content[i] <= '7'; ++n, ++i)
            v = v * 8 + (content[i] - '0');
          // The digit loop stops one character past the escape, and the outer loop's ++i would
          // skip another, so this step goes back one.
          --i;
          joined += static_cast<char>(v);
        } else if (i < et) {
          joined += content[i];
        }
      }
    }
    shown.push_back(joined);
  }
  return shown;
}

// The lines of a content stream that end in the operator op (" Tm", " TJ").
std::vector<std::string> OperatorLines(const std::string& content, const std::string& op) {
  // The operator is passed with its leading space and the line must be longer than it. That way "
  // Tm" matches "1 0 0 1 0 0 Tm" but not a line made only of the operator, nor a word that merely
  // ends in "Tm".
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);)
    if (line.size() > op.size() && line.compare(line.size() - op.size(), op.size(), op) == 0)
      lines.push_back(line);
  return lines;
}

// writer_ is a pointer so that looping tests can swap in a fresh writer for each case. bytes_ is
// declared before qpdf_, so qpdf_ is destroyed first and never reads freed bytes.
class PageImportTest : public ::testing::Test {
 protected:
  // Replays page 1 of a one-page PDF with this content and font resources; returns the written content.
  std::string Replay(const std::string& content, const std::string& fonts = "",
                     const std::vector<std::string>& extraObjects = {}) {
    // Extra objects go in before Helvetica, so callers can refer to them by the order they pass
    // them. The CJK cases, for instance, write 1 0 R and 3 0 R.
    pdftest::MiniPdf pdf;
    for (const std::string& o : extraObjects) pdf.Add(o);
    const int f1 = pdf.Add(kHelvetica);
    // The fonts string is spliced into the page's /Font dictionary beside /F1.
    const std::string resources = "<< /Font << /F1 " + std::to_string(f1) + " 0 R " + fonts + " >> >>";
    pdf.Write(dir_.File("in.pdf"), pdf.AddDocument({{content, resources}}));
    return ReplayFile(dir_.File("in.pdf"));
  }
  std::string ReplayFile(const std::string& path) {
    // Reader settings are loaded before the import. The written page is then read back as page
    // index 0 of the saved bytes.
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
  // When the page does not exist, the size is not written, so w keeps its -1.
  int w = -1, h = -1;
  EXPECT_FALSE(writer.PageSizeOfExisting(dir_.File("three.pdf").c_str(), 4, &w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(writer.PageSizeOfExisting(dir_.File("three.pdf").c_str(), 1, &w, &h));
  EXPECT_EQ(w, 612);
  EXPECT_EQ(h, 792);
}

// The TJ array's three strings become three text objects, so six source objects give eight. "two"
// sits at 100 + 12×(3×556)/1000 + 12×200/1000 = 122.416, and "three" at 122.416 + 12×1556/1000 −
// 12×50/1000 = 140.488.
TEST_F(PageImportTest, EachStringIsOneTextObjectPlacedWhereAReaderDrawsIt) {
  const std::string out = Replay(
      "BT /F1 12 Tf 100 700 Td [(one) -200 (two) 50 (three)] TJ ET\n"
      "BT /F1 1 Tf 12 0 0 12 100 500 Tm (scaled) Tj ET\n"
      "BT /F1 12 Tf 0 1 -1 0 300 300 Tm (turned) Tj ET\n"
      "BT /F1 12 Tf 5 Tz (narrow) Tj 100 Tz ET\n"
      "BT /F1 12 Tf 7 Tr 100 600 Td (hidden) Tj ET\n"
      "BT 0 Tr /F1 12 Tf 100 400 Td (seen) Tj ET\n");
  EXPECT_EQ(ShownStrings(out), (std::vector<std::string>{"one", "two", "three", "scaled", "turned", "narrow",
                                                         "hidden", "seen"}));
  EXPECT_EQ(fronttest::Occurrences(out, "BT\n"), 8);
  // Every placement is a text matrix in the new page's space, kept rotated; no text state is written.
  EXPECT_EQ(OperatorLines(out, " Tm"),
            (std::vector<std::string>{"1 0 0 1 100 700 Tm", "1 0 0 1 122.416 700 Tm",
                                      "1 0 0 1 140.488 700 Tm", "12 0 0 12 100 500 Tm", "0 1 -1 0 300 300 Tm",
                                      "0.05 0 0 1 0 0 Tm", "1 0 0 1 100 600 Tm", "1 0 0 1 100 400 Tm"}));
  // Spacing, scaling and rise are folded into the placements, so none of these operators appears.
  for (const char* op : {" Td", " Tc", " Tw", " Tz", " Ts"})
    EXPECT_TRUE(OperatorLines(out, op).empty()) << op;
  // A clipping mode is written without clipping, and the mode after it is written again.
  EXPECT_EQ(OperatorLines(out, " Tr"), (std::vector<std::string>{"3 Tr", "0 Tr"}));
}

// The lines of a content stream's first text object after its text matrix, up to its end.
std::string ShowingLines(const std::string& content) {
  // Skips the four characters of " Tm\n". Gives "" when the content has no text matrix or no ET
  // after it.
  const size_t tm = content.find(" Tm\n");
  const size_t et = content.find("ET\n", tm);
  return tm == std::string::npos || et == std::string::npos ? "" : content.substr(tm + 4, et - tm - 4);
}

// The font size is not part of the written matrix: at 10 or 12 points it is the identity. Only a
// negative size's sign goes in, as a half turn (-1 0 0 -1).
TEST_F(PageImportTest, TextStateBecomesPlacementAndGlyphSpacing) {
  struct Case {
    const char* name;
    std::string content;
    std::string tm, showing;  // the text matrix written, and what follows it in the text object
  } cases[] = {
      {"wide and raised", "BT /F1 10 Tf 250 Tz 6 Ts 100 700 Td (ab) Tj ET", "2.5 0 0 1 100 706 Tm",
       "(ab) Tj\n"},
      {"negative size", "BT /F1 -12 Tf 100 700 Td (ab) Tj ET", "-1 0 0 -1 100 700 Tm", "(ab) Tj\n"},
      // Helvetica's a, b and e are 556 wide: 1 point of character spacing at 10 points makes them 656.
      {"character spacing", "BT /F1 10 Tf 1 Tc 100 700 Td (abe) Tj ET", "1 0 0 1 100 700 Tm",
       "117.98561 Tz\n(abe) Tj\n100 Tz\n"},
      {"word spacing", "BT /F1 10 Tf 5 Tw 100 700 Td (a b) Tj ET", "1 0 0 1 100 700 Tm",
       "(a) Tj\n279.85612 Tz\n(\\040) Tj\n100 Tz\n(b) Tj\n"},
      {"spacing beyond what Tz takes", "BT /F1 10 Tf 400 Tw 100 700 Td (a b) Tj ET", "1 0 0 1 100 700 Tm",
       "(a) Tj\n[(\\040) -32767 -7233 ] TJ\n(b) Tj\n"},
      {"flipped page", "1 0 0 -1 0 792 cm BT /F1 1 Tf 12 0 0 -12 100 92 Tm (ab) Tj ET",
       "12 0 0 12 100 700 Tm", "(ab) Tj\n"},
      {"nested transformations", "2 0 0 2 0 0 cm 1 0 0 1 50 0 cm BT /F1 6 Tf 10 20 Td (ab) Tj ET",
       "2 0 0 2 120 40 Tm", "(ab) Tj\n"},
  };
  for (const Case& c : cases) {
    // A fresh writer for each case keeps each saved document to the single replayed page.
    writer_ = std::make_unique<PdfWriter>();
    const std::string out = Replay(c.content);
    EXPECT_EQ(OperatorLines(out, " Tm"), std::vector<std::string>{c.tm}) << c.name;
    EXPECT_EQ(ShowingLines(out), c.showing) << c.name;
  }
}

TEST_F(PageImportTest, WhatCannotBeWrittenIsLeftOutAndTheRestKept) {
  // An x of 40000, a size of 0 and a horizontal scale of 0 each drop their string, and the
  // following text object is still written.
  const std::string out = Replay(
      "BT /F1 12 Tf 40000 100 Td (far) Tj ET\n"
      "BT /F1 0 Tf 100 200 Td (sizeless) Tj ET\n"
      "BT /F1 12 Tf 0 Tz 100 300 Td (flat) Tj 100 Tz ET\n"
      "BT /F1 12 Tf 100 100 Td (near) Tj ET\n");
  EXPECT_EQ(ShownStrings(out), std::vector<std::string>{"near"});
  // Dropped strings leave no text object open.
  EXPECT_EQ(fronttest::Occurrences(out, "BT\n"), fronttest::Occurrences(out, "ET\n"));
}

// Only a string whose box lies wholly inside an exclusion rectangle is dropped. One the rectangle
// merely crosses or touches is kept.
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
    // The rectangle is given as x, y, width and height with y up, so the first case spans 90 to
    // 290 across and 680 to 730 up.
    writer_->AddExclusionRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(ShownStrings(Replay(content)), c.kept) << c.name;
  }
}

// The objects are numbered in the order they are passed: descriptor 1, CID font 2 and Type0 font
// 3, which /C1 names.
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
    // Each case pairs a CMap with its collection. Bytes in a multi-byte encoding pass unchanged,
    // and two-byte Unicode units are converted into the matching code page.
    const std::string out = Replay("BT /C1 12 Tf 100 700 Td (" + c.shown + ") Tj ET\n", "/C1 3 0 R",
                                   {descriptor, cidFont(c.ordering), type0(c.cmap, 2)});
    EXPECT_EQ(ShownStrings(out), std::vector<std::string>{c.expected}) << c.cmap;
  }
}

// The return value says whether text goes through Unicode. Both outputs are set in every case
// shown, and an unknown pair gets kind 0 and code page 1252.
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
  // Glyph 0x24 is "A", 0x25 "B", 0x26 the ligature "ffi" (three values for one two-byte code) and 0x27 the
  // ligature "fi" as its own character, U+FB01, which code page 1252 lacks.
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Adobe-Identity-UCS def "
      "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange 4 beginbfchar <0024> <0041> "
      "<0025> <0042> <0026> <006600660069> <0027> <FB01> endbfchar endcmap CMapName currentdict /CMap "
      "defineresource pop "
      "end end";
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
      "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>";
  // The objects are numbered descriptor 1, CID font 2, ToUnicode stream 3 and Type0 font 4. The
  // stream's Length is counted from the CMap text.
  const std::string out = Replay(
      "BT /C1 12 Tf 100 700 Td <0024002500260027> Tj ET\n", "/C1 4 0 R",
      {descriptor,
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) /Ordering "
       "(Identity) /Supplement 0 >> /FontDescriptor 1 0 R >>",
       "<< /Length " + std::to_string(toUnicode.size()) + " >>\nstream\n" + toUnicode + "\nendstream",
       "<< /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H /DescendantFonts [2 0 R] "
       "/ToUnicode 3 0 R >>"});
  // The three-value mapping gives three letters, and U+FB01, which 1252 lacks, comes out as the
  // two letters "fi".
  EXPECT_EQ(ShownStrings(out), std::vector<std::string>{"ABffifi"});
}

// The page draws A three times, B and C once each, plus one inline image.
TEST_F(PageImportTest, ImagesPassThroughUndecoded) {
  pdftest::TempDir images;
  pdftest::JpegSpec spec;
  ASSERT_TRUE(pdftest::WriteJpeg(images.File("a.jpg"), spec));
  const std::string jpeg = pdftest::ReadFile(images.File("a.jpg"));
  pdftest::MiniPdf pdf;
  const std::string dims = "/Type /XObject /Subtype /Image /Width " + std::to_string(spec.width) +
                           " /Height " + std::to_string(spec.height) + " /BitsPerComponent 8 ";
  const int dct = pdf.AddStream(dims + "/ColorSpace /DeviceRGB /Filter /DCTDecode", jpeg);
  // An empty ICC profile stream that declares three components.
  const int icc = pdf.AddStream("/N 3", "");
  const int iccImage = pdf.AddStream(
      dims + "/ColorSpace [/ICCBased " + std::to_string(icc) + " 0 R] /Filter /DCTDecode", jpeg);
  // Two one-byte pixels, compressed, indexing a two-entry gray palette.
  const int indexed = pdf.AddStream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed "
      "/DeviceGray 1 "
      "<00FF>] /Filter /FlateDecode",
      std::string("\x78\x9c\x63\x60\x04\x00\x00\x03\x00\x02", 10));
  const std::string content =
      "/A Do\nq 200 0 0 100 50 60 cm /A Do Q\nq 10 0 0 10 0 0 cm /B Do Q\n"
      "q 20 0 0 10 0 0 cm /C Do Q\nBI /W 2 /H 1 /BPC 8 /CS /G ID \x10\x20\nEI\n"
      "q 2 0 0 2 0 0 cm 100 0 0 50 10 10 cm /A Do Q\n";
  const int root = pdf.AddDocument(
      {{content, "<< /XObject << /A " + std::to_string(dct) + " 0 R /B " + std::to_string(iccImage) +
                     " 0 R /C " + std::to_string(indexed) + " 0 R >> >>"}});
  pdf.Write(dir_.File("img.pdf"), root);
  const std::string out = ReplayFile(dir_.File("img.pdf"));
  // Each image by the whole transformation in force (one point square before any); not the inline one.
  EXPECT_EQ(OperatorLines(out, " cm"),
            (std::vector<std::string>{"1 0 0 1 0 0 cm", "200 0 0 100 50 60 cm", "10 0 0 10 0 0 cm",
                                      "20 0 0 10 0 0 cm", "200 0 0 100 20 20 cm"}));
  // A's three uses, B and C. The inline image is not written.
  EXPECT_EQ(fronttest::Occurrences(out, " Do\n"), 5);
  std::map<std::string, QPDFObjectHandle> xobjects =
      QPDFPageObjectHelper(qpdf_->getAllPages()[0]).getImages();
  int jpegs = 0;
  for (auto& [name, image] : xobjects) {
    QPDFObjectHandle dict = image.getDict();
    if (dict.getKey("/Filter").unparse().find("DCTDecode") != std::string::npos) {
      std::shared_ptr<Buffer> raw = image.getRawStreamData();
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), jpeg);
      // The ICC-based one in the device space of its three components.
      EXPECT_EQ(dict.getKey("/ColorSpace").unparse(), "/DeviceRGB");
      ++jpegs;
    } else {
      // The Indexed palette over DeviceGray is carried as RGB colours.
      EXPECT_EQ(dict.getKey("/ColorSpace").unparse(), "[ /Indexed /DeviceRGB 1 <000000ffffff> ]");
    }
  }
  // Each of A's three uses is written as an image of its own, so with B there are four JPEGs, each
  // with the source's bytes unchanged.
  EXPECT_EQ(jpegs, 4);
}

TEST_F(PageImportTest, AnImageThatCannotBeCopiedWholeFailsThePage) {
  pdftest::MiniPdf pdf;
  pdftest::JpegSpec spec;
  ASSERT_TRUE(pdftest::WriteJpeg(dir_.File("a.jpg"), spec));
  const int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width " + std::to_string(spec.width) +
                                      " /Height " + std::to_string(spec.height) +
                                      " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
                                  pdftest::ReadFile(dir_.File("a.jpg")));
  pdf.Write(dir_.File("img.pdf"),
            pdf.AddDocument({{"q 10 0 0 10 0 0 cm /A Do Q\n",
                              "<< /XObject << /A " + std::to_string(image) + " 0 R >> >>"}}));
  // Fewer bytes than the JPEG has may be held: the copy cannot be whole.
  PdfImportOutputDev::SetImageByteLimit(64);
  writer_->LoadReaderSettings(nullptr);
  const bool imported = writer_->ImportPage(dir_.File("img.pdf").c_str(), 1);
  PdfImportOutputDev::SetImageByteLimit(1 << 30);
  EXPECT_FALSE(imported);
}

}  // namespace
