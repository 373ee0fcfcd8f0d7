// The page-rendering device: size and resolution of the page files, colour order, numbering, skipped pages.

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "PagesiftTest.h"
#include "pagesift.h"
#include "win/debugout.h"

namespace pagesifttest {
namespace {

class ExportTest : public PagesiftTest {
 protected:
  int Export(const std::string& pdf, uint32_t dpi, std::vector<int32_t> options = {}) {
    options.resize(4, 0);
    return ts_pdf_export(pdf.c_str(), nullptr, nullptr, dpi, options.data(), Out().c_str(), "p", nullptr);
  }
};

const std::string kRedPage = "1 0 0 rg 0 0 612 792 re f\n";

TEST_F(ExportTest, LetterAt150DpiIsA1275By1650Jpeg) {
  pdftest::MiniPdf pdf;
  pdf.Write(File("l.pdf"), pdf.AddDocument({{kRedPage}}));
  ASSERT_EQ(Export(File("l.pdf"), 150), 0);
  ASSERT_EQ(OutNames(), std::vector<std::string>{"p0000.jpg"});
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  FILE* f = std::fopen((Out() + "p0000.jpg").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  EXPECT_EQ(cinfo.image_width, 1275u);
  EXPECT_EQ(cinfo.image_height, 1650u);
  EXPECT_EQ(cinfo.density_unit, 1);
  EXPECT_EQ(cinfo.X_density, 150);
  EXPECT_EQ(cinfo.Y_density, 150);
  EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[0], (16 * (200 - 2 * 78) + 50) / 100);  // quality 78
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
}

TEST_F(ExportTest, RedStaysRedInEveryFormat) {
  pdftest::MiniPdf pdf;
  pdf.Write(File("red.pdf"), pdf.AddDocument({{kRedPage}}));
  ASSERT_EQ(Export(File("red.pdf"), 10, {0, 0, kFormatBmp}), 0);
  ASSERT_EQ(Export(File("red.pdf"), 10, {0, 0, kFormatPng}), 0);
  ASSERT_EQ(Export(File("red.pdf"), 10, {0, 0, kFormatTiff}), 0);
  for (const char* name : {"p0000.bmp", "p0000.png", "p0000.tif"}) {
    imaging::Image page = LoadOut(name);
    EXPECT_EQ(page.BitsPerPixel(), 24) << name;
    EXPECT_EQ(page.GetPixelColor(3, 3), imaging::MakeRgb(255, 0, 0)) << name;
    EXPECT_EQ(page.XDpi(), 10) << name;
  }
}

TEST_F(ExportTest, FilesAreNumberedWithinTheCall) {
  pdftest::MiniPdf pdf;
  pdf.Write(File("three.pdf"), pdf.AddDocument({{kRedPage}, {kRedPage}, {kRedPage}}));
  ASSERT_EQ(Export(File("three.pdf"), 10, {2, 3, kFormatPng}), 0);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"p0000.png", "p0001.png"}));
}

TEST_F(ExportTest, PageTooLargeForMemoryIsSkippedAndReported) {
  pdftest::MiniPdf pdf;
  pdf.Write(File("big.pdf"), pdf.AddDocument({{"", "<< >>", 14400, 14400}, {"", "<< >>", 36, 36}}));
  std::u16string reported;
  win::SetDebugOutputHook([&](std::u16string_view text) { reported += text; });
  ASSERT_EQ(Export(File("big.pdf"), 3600, {0, 0, kFormatBmp}), 0);
  win::SetDebugOutputHook({});
  EXPECT_NE(reported.find(u"page 1 skipped"), std::u16string::npos);
  // The second page (half an inch) is rendered; it is the first file.
  EXPECT_EQ(OutNames(), std::vector<std::string>{"p0000.bmp"});
}

}  // namespace
}  // namespace pagesifttest
