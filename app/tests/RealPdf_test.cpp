// Opening image-only PDFs through the real outside tools beside the program (foliosplice renders the
// page, sealfolio tells an image-only PDF), with PDFs written by qpdf.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "DocumentCommands.h"
#include "ModelTestSupport.h"
#include "PageViewModel.h"
#include "PdfChecks.h"
#include "TestPdf.h"

namespace vtlocr {
namespace {

using test::U16;

class RealPdfTest : public test::DocumentFixture {
 protected:
  RealPdfTest() : DocumentFixture(VTL_BIN_DIR) {}
};

TEST_F(RealPdfTest, OpensAScannedPdfPageByPage) {
  const std::string pdf = Path("scan.pdf");
  pdftest::WritePdf(pdf, {pdftest::ImagePage(170, 220, 150, true), pdftest::ImagePage(300, 200, 300, false)});

  hosts_.openChoices.push_back(U16(pdf));
  documents_->OnFileOpenPdf();
  ASSERT_TRUE(doc_.HasPage()) << "foliosplice or sealfolio missing beside the program";
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(doc_.Lock()->pageCount, 2);
  EXPECT_EQ(doc_.Lock()->page.Width(), 170);
  EXPECT_EQ(doc_.Lock()->page.Height(), 220);
  EXPECT_EQ(doc_.Lock()->page.XDpi(), 150);
  EXPECT_EQ(doc_.Lock()->facts.xdpi, 200);  // shown as 200 dpi, the millimetres computed with it
  EXPECT_EQ(doc_.Lock()->facts.widthMm, 21);
  EXPECT_EQ(doc_.Lock()->facts.heightMm, 27);
  // The pattern's upper-left quarter is dark, its right half white.
  EXPECT_LT(doc_.Lock()->page.GetPixelColor(10, 210).red, 60);
  EXPECT_GT(doc_.Lock()->page.GetPixelColor(160, 210).red, 200);
  EXPECT_FALSE(std::filesystem::exists(paths_.tempFolder + "~pdf_split1.bmp"));

  documents_->OnNextPage();
  EXPECT_EQ(doc_.Lock()->currentPage, 2);
  EXPECT_EQ(doc_.Lock()->page.Width(), 300);
  EXPECT_EQ(doc_.Lock()->page.BitsPerPixel(), 24);
  EXPECT_EQ(doc_.Lock()->facts.xdpi, 300);

  hosts_.openChoices.push_back(U16(pdf));
  documents_->OnFileOpen();
  EXPECT_EQ(doc_.Lock()->facts.xdpi, 150);  // Open shows the image's own resolution
  EXPECT_EQ(doc_.Lock()->facts.widthMm, 28);
}

TEST_F(RealPdfTest, APdfWithTextIsRefused) {
  const std::string pdf = Path("text.pdf");
  pdftest::WritePdf(pdf, {pdftest::TextPage("Searchable words")});
  hosts_.openChoices = {U16(pdf), std::nullopt};
  documents_->OnFileOpen();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"This isn't an image PDF.");
  EXPECT_FALSE(doc_.HasPage());
}

// Whether a library whose file name holds `name` is mapped into this process.
bool Loaded(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The PDF questions, asked in a process of their own (a death test started afresh, so that no earlier test
// has loaded anything): the library that answers them, and Poppler with it, is not loaded until the first
// question, which answers as Poppler and qpdf do.
// `folder` ends with a separator. Exits 0 when all holds, else with the number of the first check that
// failed.
[[noreturn]] void AskAboutPdfs(const std::string& folder) {
  int check = 0;
  const auto expect = [&check](bool holds) {
    ++check;
    if (holds) return;
    std::fprintf(stderr, "PDF check %d failed\n", check);
    std::_Exit(check);
  };
  // This test links qpdf itself, to write its PDFs; Poppler and the program's PDF library come only with
  // the first question.
  expect(!Loaded("libvtlocrpdf") && !Loaded("libpoppler"));
  const std::string text = folder + "text.pdf", scan = folder + "scan.pdf", locked = folder + "locked.pdf";
  pdftest::WritePdf(text, {pdftest::TextPage("Searchable words")});
  pdftest::WritePdf(scan, {pdftest::ImagePage(170, 220, 150, true)});
  expect(pdftest::Run("qpdf --encrypt open owner 256 -- " + pdftest::Quote(text) + " " +
                      pdftest::Quote(locked)) == 0);
  expect(!Loaded("libvtlocrpdf") && !Loaded("libpoppler"));
  expect(PdfShowsText(text) == true);
  expect(PdfShowsText(scan) == false);
  expect(PdfShowsText(folder + "missing.pdf") == std::nullopt);
  expect(PdfShowsText(locked) == std::nullopt);
  expect(!PdfNeedsPassword(text) && !PdfNeedsPassword(scan));
  expect(PdfNeedsPassword(locked));
  expect(Loaded("libvtlocrpdf") && Loaded("libpoppler"));
  std::_Exit(0);
}

TEST_F(RealPdfTest, ThePdfLibrariesLoadOnlyWhenAPdfIsAskedAbout) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskAboutPdfs(Path("")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vtlocr
