// Append2Pdf on files made by Write2Pdf: the region's text replaced and the rest kept (pdftotext), the red
// frame drawn (pdftoppm pixels), the other pages kept, qpdf --check clean; files it refuses stay untouched.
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

TEST_F(Append2PdfTest, RefusedCallsLeaveTheFileUntouched) {
  const std::string pdf = MakePage("a.pdf");
  const std::string original = pdftest::ReadFile(pdf);
  pdftest::WriteBytes(dir_.File("junk.pdf"), "not a pdf at all %%EOF");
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Append2Pdf(c.region, c.width, c.height, c.items, c.count, c.path.c_str()), 0) << c.name;
  }
  EXPECT_EQ(Append2Pdf(&kRegion, kWidth, kHeight, &item, 1, nullptr), 0);
  EXPECT_EQ(pdftest::ReadFile(pdf), original);
  EXPECT_EQ(pdftest::ReadFile(dir_.File("junk.pdf")), "not a pdf at all %%EOF");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing.pdf")));
}

}  // namespace
