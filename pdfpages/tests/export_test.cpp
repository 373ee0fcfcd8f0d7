// The page-rendering device: size and resolution of the page files, colour order, numbering, skipped pages.

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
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

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lowers the largest file size the process may write (writes beyond it fail with EFBIG rather than raise
// SIGXFSZ) for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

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

TEST_F(ExportTest, BmpIsTheKitsBmpOfThePixelsThePngHolds) {
  // 150 x 1650 pixels: rows of 450 bytes padded to 452, more rows than the BMP writer gathers at once.
  // Shapes of several colours at the top, the bottom and the sides show a flipped or mirrored page.
  pdftest::MiniPdf pdf;
  const std::string content =
      "1 0 0 rg 0 700 72 92 re f 0 0 1 rg 0 0 30 100 re f 0 0.5 0 rg 50 200 22 300 re f\n"
      "0.9 0.6 0.1 rg 5 400 m 70 600 l 20 650 l f 0 g 1.5 w 0 0 m 72 792 l S\n";
  pdf.Write(File("tall.pdf"), pdf.AddDocument({{content, "<< >>", 72, 792}}));
  ASSERT_EQ(Export(File("tall.pdf"), 150, {0, 0, kFormatBmp}), 0);
  ASSERT_EQ(Export(File("tall.pdf"), 150, {0, 0, kFormatPng}), 0);
  ASSERT_EQ(OutNames(), (std::vector<std::string>{"p0000.bmp", "p0000.png"}));
  imaging::Image png = LoadOut("p0000.png");
  ASSERT_EQ(png.Width(), 150);
  ASSERT_EQ(png.Height(), 1650);
  ASSERT_EQ(png.BitsPerPixel(), 24);
  EXPECT_EQ(png.GetPixelColor(10, 1640), imaging::MakeRgb(255, 0, 0));  // y counts from the bottom
  EXPECT_EQ(png.GetPixelColor(10, 10), imaging::MakeRgb(0, 0, 255));
  png.SetXDpi(150);
  png.SetYDpi(150);
  std::vector<uint8_t> expected;
  ASSERT_TRUE(png.Encode(expected, imaging::ImageFormat::Bmp));
  EXPECT_TRUE(ReadBytes(Out() + "p0000.bmp") == std::string(expected.begin(), expected.end()));
}

TEST_F(ExportTest, PageThatCannotBeWrittenWholeLeavesNoFileUnderItsName) {
  // A Letter page at 72 dpi is a BMP of 1,454,166 bytes, a 36-point page one of 3,942 bytes.
  pdftest::MiniPdf pdf;
  pdf.Write(File("two.pdf"), pdf.AddDocument({{kRedPage}, {"0 0 1 rg 0 0 36 36 re f\n", "<< >>", 36, 36}}));
  {
    FileSizeLimit limit(100000);
    ASSERT_EQ(Export(File("two.pdf"), 72, {0, 0, kFormatBmp}), 0);
  }
  // The first page's save failed and used its number; no temporary file is left.
  EXPECT_EQ(OutNames(), std::vector<std::string>{"p0001.bmp"});

  ASSERT_EQ(Export(File("two.pdf"), 72, {0, 0, kFormatBmp}), 0);
  ASSERT_EQ(OutNames(), (std::vector<std::string>{"p0000.bmp", "p0001.bmp"}));
  const std::string whole = ReadBytes(Out() + "p0000.bmp");
  EXPECT_EQ(whole.size(), 1454166u);
  {
    FileSizeLimit limit(100000);
    ASSERT_EQ(Export(File("two.pdf"), 72, {0, 0, kFormatBmp}), 0);
  }
  // A failed save leaves the file of an earlier call as it was.
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"p0000.bmp", "p0001.bmp"}));
  EXPECT_TRUE(ReadBytes(Out() + "p0000.bmp") == whole);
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
