// Append2Pdf on files made by Write2Pdf: the region's text replaced and the rest kept (pdftotext), the red
// frame drawn (pdftoppm pixels), the other pages kept, qpdf --check clean; files it refuses stay untouched.
// On pages made by LibreOffice, Cairo and img2pdf, and on hand-made pages with unusual text state: the
// words outside the region where pdftotext -bbox found them before, the images at their size (pdfimages).
#include <cmath>
#include <functional>
#include <sstream>

#include "FrontTestUtil.h"
#include "ImportTestUtil.h"
#include "MiniPdf.h"
#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "folioforge.h"

namespace {

// Items in a 2550 x 3300 pixel image of a Letter page (612 x 792 points).
constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
const RECT kRegion = {300, 600, 1500, 900};

class Append2PdfTest : public ::testing::Test {
 protected:
  // A Letter page made by Write2Pdf: a 850 x 1100 pixel JPEG at 100 dpi, with "Q" inside the region and
  // "Z" outside it.
  std::string MakePage(const std::string& name) {
    pdftest::JpegSpec spec;
    spec.width = 850;
    spec.height = 1100;
    spec.xDensity = spec.yDensity = 100;
    EXPECT_TRUE(pdftest::WriteJpeg(dir_.File("page.jpg"), spec));
    const CharItem items[] = {{"Q", 400, 700}, {"Z", 2000, 2500}};
    const std::string path = dir_.File(name);
    EXPECT_EQ(Write2Pdf(dir_.File("page.jpg").c_str(), kWidth, kHeight, items, 2, path.c_str()), 1);
    return path;
  }
  std::string Text(const std::string& pdf, int page) {
    return pdftest::RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                               pdf + "' -")
        .output;
  }
  pdftest::TempDir dir_;
};

TEST_F(Append2PdfTest, RegionTextReplacedFrameDrawnRestKept) {
  const std::string pdf = MakePage("a.pdf");
  ASSERT_NE(Text(pdf, 1).find('Q'), std::string::npos);
  const pdftest::RgbPixels before = pdftest::RenderWindow(pdf, 72, 65, 170, 5, 5, dir_.path());
  const CharItem fresh[] = {{"N", 500, 800}};
  ASSERT_EQ(Append2Pdf(&kRegion, kWidth, kHeight, fresh, 1, pdf.c_str()), 1);

  EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
  const std::string text = Text(pdf, 1);
  EXPECT_EQ(text.find('Q'), std::string::npos);
  EXPECT_NE(text.find('Z'), std::string::npos);
  EXPECT_NE(text.find('N'), std::string::npos);
  // The frame of the example: 67 566 308 87 (right edge 375, top edge 653), stroked in red.
  auto qpdf = fronttest::OpenQpdf(pdf);
  const std::string content = fronttest::PageContent(*qpdf, 0);
  EXPECT_NE(content.find("1 w\n1 0 0 RG\n67 566 308 87 re\nS\n"), std::string::npos);
  EXPECT_EQ(fronttest::PdfinfoPageSize(pdf), std::make_pair(612.0, 792.0));
  // The left edge of the frame at x = 67, between y = 139 and 226 from the top.
  const pdftest::RgbPixels after = pdftest::RenderWindow(pdf, 72, 65, 170, 5, 5, dir_.path());
  ASSERT_EQ(after.rgb.size(), 75u);
  ASSERT_EQ(before.rgb.size(), 75u);
  auto redPixels = [](const pdftest::RgbPixels& p) {
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
      n += p.rgb[i] > 180 && p.rgb[i + 1] < 100 && p.rgb[i + 2] < 100;
    return n;
  };
  EXPECT_GE(redPixels(after), 5);  // a column of the window
  EXPECT_EQ(redPixels(before), 0);
}

TEST_F(Append2PdfTest, OtherPagesAreKept) {
  const std::string one = MakePage("one.pdf");
  const std::string three = dir_.File("three.pdf");
  ASSERT_EQ(
      pdftest::RunCommand("qpdf --empty --pages '" + one + "' '" + one + "' '" + one + "' -- '" + three + "'")
          .exitCode,
      0);
  ASSERT_EQ(Append2Pdf(&kRegion, kWidth, kHeight, nullptr, 0, three.c_str()), 1);
  EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + three + "'").exitCode, 0);
  EXPECT_EQ(fronttest::PdfinfoPages(three), 3);
  EXPECT_EQ(Text(three, 1).find('Q'), std::string::npos);
  EXPECT_NE(Text(three, 2).find('Q'), std::string::npos);
  EXPECT_NE(Text(three, 3).find('Q'), std::string::npos);
}

// A file encrypted with an owner password and an empty user password stays encrypted, with its owner
// password and its permissions, after its page 1 is rewritten (and the other pages copied).
TEST_F(Append2PdfTest, EncryptionAndPermissionsAreKept) {
  const std::string one = MakePage("one.pdf");
  const std::string two = dir_.File("two.pdf");
  ASSERT_EQ(pdftest::RunCommand("qpdf --empty --pages '" + one + "' '" + one + "' -- '" + two + "'").exitCode,
            0);
  const char* const encryptions[] = {"256 --modify=none --print=none",
                                     "128 --use-aes=y --modify=none --print=none",
                                     "256 --extract=n --modify=form"};
  for (const char* encryption : encryptions) {
    SCOPED_TRACE(encryption);
    const std::string pdf = dir_.File("locked.pdf");
    ASSERT_EQ(pdftest::RunCommand(std::string("qpdf --encrypt '' owner ") + encryption + " -- '" + two +
                                  "' '" + pdf + "'")
                  .exitCode,
              0);
    const std::string shown = pdftest::RunCommand("qpdf --show-encryption '" + pdf + "'").output;
    ASSERT_NE(shown.find("not allowed"), std::string::npos);
    const CharItem fresh[] = {{"N", 500, 800}};
    ASSERT_EQ(Append2Pdf(&kRegion, kWidth, kHeight, fresh, 1, pdf.c_str()), 1);

    EXPECT_EQ(pdftest::RunCommand("qpdf --show-encryption '" + pdf + "'").output, shown);
    EXPECT_NE(pdftest::RunCommand("qpdf --password=owner --show-encryption '" + pdf + "'")
                  .output.find("Supplied password is owner password"),
              std::string::npos);
    EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
    EXPECT_EQ(fronttest::PdfinfoPages(pdf), 2);
    EXPECT_EQ(Text(pdf, 1).find('Q'), std::string::npos);
    EXPECT_NE(Text(pdf, 1).find('N'), std::string::npos);
    EXPECT_NE(Text(pdf, 2).find('Q'), std::string::npos);
  }
}

TEST_F(Append2PdfTest, RefusedCallsLeaveTheFileUntouched) {
  const std::string pdf = MakePage("a.pdf");
  const std::string original = pdftest::ReadFile(pdf);
  pdftest::WriteBytes(dir_.File("junk.pdf"), "not a pdf at all %%EOF");
  const std::string locked = dir_.File("locked.pdf");
  ASSERT_EQ(pdftest::RunCommand("qpdf --encrypt user owner 256 -- '" + pdf + "' '" + locked + "'").exitCode,
            0);
  const std::string lockedBytes = pdftest::ReadFile(locked);
  const CharItem item = {"N", 1, 1};
  struct Case {
    const char* name;
    const RECT* region;
    int width, height;
    const CharItem* items;
    int count;
    std::string path;
  } cases[] = {
      {"null region", nullptr, kWidth, kHeight, &item, 1, pdf},
      {"zero width", &kRegion, 0, kHeight, &item, 1, pdf},
      {"null items", &kRegion, kWidth, kHeight, nullptr, 1, pdf},
      {"missing file", &kRegion, kWidth, kHeight, &item, 1, dir_.File("missing.pdf")},
      {"not a pdf", &kRegion, kWidth, kHeight, &item, 1, dir_.File("junk.pdf")},
      {"needs a password to open", &kRegion, kWidth, kHeight, &item, 1, locked},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Append2Pdf(c.region, c.width, c.height, c.items, c.count, c.path.c_str()), 0) << c.name;
  }
  EXPECT_EQ(Append2Pdf(&kRegion, kWidth, kHeight, &item, 1, nullptr), 0);
  EXPECT_EQ(pdftest::ReadFile(pdf), original);
  EXPECT_EQ(pdftest::ReadFile(dir_.File("junk.pdf")), "not a pdf at all %%EOF");
  EXPECT_EQ(pdftest::ReadFile(locked), lockedBytes);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing.pdf")));
}

// The images pdfimages -list finds: "width height color comp bpc x-ppi y-ppi" of each image (masks left
// out: the page is carried over without them).
std::vector<std::string> ImageRows(const std::string& pdf) {
  std::istringstream lines(pdftest::RunCommand("pdfimages -list '" + pdf + "'").output);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    if (f.size() < 14 || f[2] != "image") continue;
    rows.push_back(f[3] + " " + f[4] + " " + f[5] + " " + f[6] + " " + f[7] + " " + f[12] + " " + f[13]);
  }
  return rows;
}

// The words of `after` other than `added`, the same words at the same places (within a point) as `before`.
void ExpectWordsKept(const std::vector<fronttest::Word>& before, const std::vector<fronttest::Word>& after,
                     const std::string& added, const std::string& what) {
  std::vector<fronttest::Word> kept;
  for (const fronttest::Word& w : after)
    if (w.text != added) kept.push_back(w);
  ASSERT_EQ(kept.size(), before.size()) << what;
  for (size_t i = 0; i < kept.size(); ++i) {
    const fronttest::Word &a = before[i], &b = kept[i];
    EXPECT_EQ(b.text, a.text) << what;
    EXPECT_NEAR(b.xMin, a.xMin, 1) << what << ": " << a.text;
    EXPECT_NEAR(b.xMax, a.xMax, 1) << what << ": " << a.text;
    EXPECT_NEAR(b.yMax, a.yMax, 1) << what << ": " << a.text;
  }
}

// A region in the bottom right corner of a Letter page, where none of the pages below has text.
const RECT kCorner = {2000, 3000, 2400, 3200};
const CharItem kFresh[] = {{"Neu", 2050, 3150}};

class Append2PdfSourcesTest : public Append2PdfTest {
 protected:
  // Appends to a copy of the page at path and checks the page against the original.
  void ExpectFaithful(const std::string& path, const std::string& what) {
    const std::string copy = dir_.File("appended.pdf");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(Append2Pdf(&kCorner, kWidth, kHeight, kFresh, 1, copy.c_str()), 1) << what;
    EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + copy + "'").exitCode, 0) << what;
    const std::vector<fronttest::Word> before = fronttest::Words(path, dir_.path());
    const std::vector<fronttest::Word> after = fronttest::Words(copy, dir_.path());
    ExpectWordsKept(before, after, "Neu", what);
    EXPECT_EQ(
        std::count_if(after.begin(), after.end(), [](const fronttest::Word& w) { return w.text == "Neu"; }),
        1)
        << what;
    EXPECT_EQ(ImageRows(copy), ImageRows(path)) << what;
  }
};

TEST_F(Append2PdfSourcesTest, PagesOfCommonToolsKeepTheirWordsAndImages) {
  // A page of the suite's own: words of single characters, each stretched to the next.
  const std::string own = MakePage("own.pdf");
  std::vector<CharItem> word;
  for (int i = 0; const char c : std::string("officeafternoon")) {
    CharItem item{};
    item.text[0] = c;
    item.x = 300 + 40 * i + (i >= 6 ? 60 : 0);
    ++i;
    item.y = 1200;
    word.push_back(item);
  }
  pdftest::JpegSpec spec;
  spec.width = 255;
  spec.height = 330;
  spec.xDensity = spec.yDensity = 30;
  ASSERT_TRUE(pdftest::WriteJpeg(dir_.File("scan.jpg"), spec));
  ASSERT_EQ(Write2Pdf(dir_.File("scan.jpg").c_str(), kWidth, kHeight, word.data(),
                      static_cast<int>(word.size()), dir_.File("words.pdf").c_str()),
            1);

  // A LibreOffice page in several fonts with a JPEG, the same page through Cairo, and an img2pdf page.
  pdftest::JpegSpec photo;
  photo.width = 300;
  photo.height = 200;
  photo.xDensity = photo.yDensity = 36;  // img2pdf makes a page of 600 x 400 points of it
  ASSERT_TRUE(pdftest::WriteJpeg(dir_.File("photo.jpg"), photo));
  pdftest::WriteBytes(
      dir_.File("page.html"),
      "<html><body>\n"
      "<p style=\"font-family:'Liberation Serif'; font-size:12pt\">This is version 0.21 of the office "
      "report, "
      "written this afternoon.</p>\n"
      "<p style=\"font-family:'Liberation Sans'; font-size:14pt\">A sans serif line: AVAWAY, "
      "fifty-five.</p>\n"
      "<p><img src=\"photo.jpg\" width=\"240\" height=\"160\"></p>\n"
      "<p style=\"font-family:'DejaVu Sans Mono'; font-size:10pt\">Mono spaced 12345 office</p>\n"
      "<p style=\"font-family:'Liberation Serif'; font-size:12pt\"><b>Bold words</b> and <i>italic "
      "words</i>.</p>\n"
      "</body></html>\n");
  const std::string folder = dir_.path();
  ASSERT_EQ(pdftest::RunCommand("cd '" + folder + "' && soffice -env:UserInstallation=file://" + folder +
                                "/profile --headless --convert-to pdf:writer_pdf_Export page.html")
                .exitCode,
            0);
  ASSERT_EQ(
      pdftest::RunCommand("pdftocairo -pdf '" + dir_.File("page.pdf") + "' '" + dir_.File("cairo.pdf") + "'")
          .exitCode,
      0);
  ASSERT_EQ(
      pdftest::RunCommand("img2pdf -o '" + dir_.File("photo.pdf") + "' '" + dir_.File("photo.jpg") + "'")
          .exitCode,
      0);
  ASSERT_FALSE(fronttest::Words(dir_.File("page.pdf"), folder).empty());
  for (const char* name : {"own.pdf", "words.pdf", "page.pdf", "cairo.pdf", "photo.pdf"})
    ExpectFaithful(dir_.File(name), name);
}

TEST_F(Append2PdfSourcesTest, UnusualTextStateIsCarriedAndNewTextStartsAfresh) {
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // A monospaced font the facade has not: its glyphs are replaced by narrower ones.
  std::string mono =
      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSansMono /FirstChar 32 /LastChar 126 "
      "/Encoding /WinAnsiEncoding /Widths [";
  for (int c = 32; c <= 126; ++c) mono += " 602";
  mono += "] /FontDescriptor DESCRIPTOR >>";
  struct Case {
    const char* name;
    std::string content;
    std::string font = "";
  } cases[] = {
      {"plain", "BT /F1 12 Tf 100 700 Td (plain words) Tj ET\n"},
      {"wide, raised and spaced",
       "BT /F1 12 Tf 500 Tz 100 700 Td (wide) Tj 100 Tz 6 Ts 0 -40 Td (raised) Tj 0 Ts 400 Tw -40 Tc 0 -40 "
       "Td "
       "(spaced out words) Tj 250 Tz 6 Ts ET\n"},
      {"negative size", "BT /F1 -12 Tf 300 700 Td (upside) Tj /F1 12 Tf 100 600 Td (kept) Tj ET\n"},
      {"flipped and nested",
       "1 0 0 -1 0 792 cm 2 0 0 2 0 0 cm BT /F1 1 Tf 6 0 0 -6 50 60 Tm (flipped) Tj ET\n"},
      {"far away", "BT /F1 12 Tf 40000 100 Td (far) Tj ET BT /F1 12 Tf 100 100 Td (near) Tj ET\n"},
      {"spacing by offsets", "BT /F1 12 Tf 100 500 Td [(This)-250(is)-250(version)-250(0.21)] TJ ET\n"},
      {"font replaced", "BT /F1 10 Tf 100 500 Td (Mono spaced line 12345 office) Tj ET\n", mono},
  };
  std::vector<fronttest::Word> freshOnPlain;
  for (const Case& c : cases) {
    pdftest::MiniPdf pdf;
    std::string fontDict = c.font.empty() ? helvetica : c.font;
    if (const size_t at = fontDict.find("DESCRIPTOR"); at != std::string::npos) {
      const int descriptor = pdf.Add(
          "<< /Type /FontDescriptor /FontName /DejaVuSansMono /Flags 33 /FontBBox [-558 -375 718 1042] "
          "/ItalicAngle 0 /Ascent 760 /Descent -240 /CapHeight 729 /StemV 80 >>");
      fontDict.replace(at, 10, std::to_string(descriptor) + " 0 R");
    }
    const int font = pdf.Add(fontDict);
    const std::string path = dir_.File(std::string(c.name) + ".pdf");
    pdf.Write(path, pdf.AddDocument({{c.content, "<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>"}}));
    ExpectFaithful(path, c.name);
    // The new text is where it is on a page without the state the source page ends in.
    std::vector<fronttest::Word> fresh;
    for (const fronttest::Word& w : fronttest::Words(dir_.File("appended.pdf"), dir_.path()))
      if (w.text == "Neu") fresh.push_back(w);
    ASSERT_EQ(fresh.size(), 1u) << c.name;
    if (freshOnPlain.empty()) freshOnPlain = fresh;
    EXPECT_NEAR(fresh[0].xMax, freshOnPlain[0].xMax, 0.01) << c.name;
    EXPECT_NEAR(fresh[0].yMax, freshOnPlain[0].yMax, 0.01) << c.name;
  }
}

}  // namespace
