// Image files: the stand-in libraries convert and pdfraster loading every format and rendering a PDF page,
// stubs of them for the failure cases, and the savers.
#include "images/CImageFile.h"

#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DibTestUtil.h"
#include "TestPdf.h"
#include "images/CDIBImageFile.h"
#include "images/CJPGImageFile.h"
#include "images/CPDFImageFile.h"
#include "images/CTIFFImageFile.h"
#include "images/DibConvert.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::MakeBits;
using testing::MakeRandom;
using testing::TempDir;
using testing::WorkingBytes;

// Loads the stand-ins from the build's program folder, or the stubs from their folders.
class ImageFileTest : public DibTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so it counts live blocks before anything the library folder
    // loads.
    DibTest::SetUp();
    UseFolder(VTL_BIN_DIR);
  }
  void TearDown() override {
    // The folder is reset before the base TearDown checks for leftover global blocks.
    SetOutsideLibraryFolder("");
    DibTest::TearDown();
  }
  static void UseFolder(const std::string& folder) { SetOutsideLibraryFolder(folder); }
  static void UseStub(const std::string& stub) {
    // Each stub has its own subfolder under VTL_STUB_DIR.
    SetOutsideLibraryFolder(std::string(VTL_STUB_DIR) + "/" + stub);
  }
  TempDir dir_;
};

// A 24-bit picture with a dark square on white, 60 x 40.
imaging::Image Picture(int bpp) {
  imaging::Image image;
  // The picture is always drawn at 24 bits and converted afterwards. The square covers x 20 to 39
  // and y 10 to 29.
  image.Create(60, 40, 24);
  image.SetXDpi(300);
  image.SetYDpi(300);
  image.Clear(255);
  for (int y = 10; y < 30; ++y)
    for (int x = 20; x < 40; ++x) image.SetPixelColor(x, y, imaging::MakeRgb(10, 20, 30));
  if (bpp == 8) image.GrayScale();
  // The dark square is below the threshold 128, so it stays ink after thresholding.
  if (bpp == 1) image.Threshold(128);
  return image;
}

TEST_F(ImageFileTest, ConvertLoadsEveryFormat) {
  struct Case {
    const char* file;
    imaging::ImageFormat format;
    int bpp;
    int depth;  // of the page
  } cases[] = {
      {"a.bmp", imaging::ImageFormat::Bmp, 24, 24},  {"b.png", imaging::ImageFormat::Png, 8, 8},
      {"c.jpg", imaging::ImageFormat::Jpeg, 24, 24}, {"d.tif", imaging::ImageFormat::Tiff, 1, 1},
      {"e.bmp", imaging::ImageFormat::Bmp, 1, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Picture(c.bpp).Save(dir_.File(c.file), c.format)) << c.file;
    CPageImage page;
    std::unique_ptr<CImageFile> file;
    const std::string ext = std::filesystem::path(c.file).extension();
    if (ext == ".bmp") file = std::make_unique<CDIBImageFile>(dir_.File(c.file).c_str());
    if (ext == ".tif") file = std::make_unique<CTIFFImageFile>(dir_.File(c.file).c_str());
    // The PNG case is loaded through CJPGImageFile as well.
    if (ext == ".jpg" || ext == ".png") file = std::make_unique<CJPGImageFile>(dir_.File(c.file).c_str());
    ASSERT_EQ(file->Load(&page, 0, 0), 1) << c.file;
    EXPECT_EQ(page.GetDepth(), c.depth) << c.file;
    EXPECT_EQ(page.GetSize(), std::make_pair(60, 40)) << c.file;
    EXPECT_EQ(page.GetDpi(), 300) << c.file;
    // BitAt reads the 1-bit working image whatever the page depth, so (30, 20), inside the square,
    // must be ink and (5, 5) must be white.
    EXPECT_TRUE(BitAt(page, 30, 20)) << c.file;  // the square is ink
    EXPECT_FALSE(BitAt(page, 5, 5)) << c.file;
  }
  CPageImage page;
  EXPECT_EQ(CJPGImageFile(dir_.File("missing.jpg").c_str()).Load(&page, 0, 0), 0);
}

TEST_F(ImageFileTest, PdfrasterRendersPageOne) {
  pdftest::TestPage pdfPage = pdftest::ImagePage(200, 100, 100);
  pdftest::WritePdf(dir_.File("a.pdf"), {pdfPage, pdfPage});
  CPageImage page;
  // Load renders the first page of the two.
  ASSERT_EQ(CPDFImageFile(dir_.File("a.pdf").c_str()).Load(&page, 0, 0), 1);
  EXPECT_EQ(page.GetDepth(), 24);
  EXPECT_EQ(page.GetSize(), std::make_pair(600, 300));  // 2 x 1 inches at 300 dpi
  EXPECT_EQ(page.GetDpi(), 300);
  // The pattern's upper left quarter is dark, its right half white.
  EXPECT_TRUE(BitAt(page, 60, 30));
  EXPECT_FALSE(BitAt(page, 500, 30));
  win::HGLOBAL second = RasterPdfPage(dir_.File("a.pdf").c_str(), 2);
  EXPECT_NE(second, nullptr);
  win::GlobalFree(second);
  // Page 3 of a two-page file gives nullptr, as does a missing file.
  EXPECT_EQ(RasterPdfPage(dir_.File("a.pdf").c_str(), 3), nullptr);
  EXPECT_EQ(RasterPdfPage(dir_.File("missing.pdf").c_str(), 1), nullptr);
  // Paths of 260 characters or more are refused rather than cut.
  const std::string longPath = dir_.File(std::string(300, 'p') + ".pdf");
  EXPECT_EQ(RasterPdfPage(longPath.c_str(), 1), nullptr);
}

TEST_F(ImageFileTest, StubsCoverEveryFailure) {
  const std::string pdf = dir_.File("any.pdf");
  // A folder with no library in it makes both loaders fail.
  UseFolder(dir_.File("empty"));
  EXPECT_EQ(LoadImageViaConvert("x.bmp"), nullptr);  // no library
  EXPECT_EQ(RasterPdfPage(pdf.c_str(), 1), nullptr);
  UseStub("convert_nofunction");
  EXPECT_EQ(LoadImageViaConvert("x.bmp"), nullptr);
  UseStub("pdfraster_nofunction");
  EXPECT_EQ(RasterPdfPage(pdf.c_str(), 1), nullptr);
  UseStub("pdfraster_status7");
  EXPECT_EQ(RasterPdfPage(pdf.c_str(), 1), nullptr);
  UseStub("pdfraster_onepage");
  // With this stub only page 1 succeeds: pages 0 and 2 give nullptr.
  EXPECT_EQ(RasterPdfPage(pdf.c_str(), 0), nullptr);
  EXPECT_EQ(RasterPdfPage(pdf.c_str(), 2), nullptr);
  win::HGLOBAL block = RasterPdfPage(pdf.c_str(), 1);
  ASSERT_NE(block, nullptr);
  win::GlobalFree(block);
  CPageImage page;
  EXPECT_EQ(CPDFImageFile(pdf.c_str()).Load(&page, 0, 0), 1);
  // The page size comes from what the stub renders.
  EXPECT_EQ(page.GetSize(), std::make_pair(2, 2));
}

TEST_F(ImageFileTest, NormalizeByType) {
  struct Case {
    uint32_t type, expect;
  } cases[] = {{kDibTypeMono, kDibTypeMono},  {kDibTypePal4, kDibTypeRgb24},  {kDibTypeGray4, kDibTypeGray8},
               {kDibTypePal8, kDibTypeRgb24}, {kDibTypeGray8, kDibTypeGray8}, {kDibType555, kDibTypeRgb24},
               {kDibType565, kDibTypeRgb24},  {kDibTypeRgb24, kDibTypeRgb24}, {kDibTypeRgb32, kDibTypeRgb24}};
  for (const Case& c : cases) {
    // Mono and 8-bit grey are kept, 4-bit grey becomes 8-bit grey, and each other type becomes
    // 24-bit RGB.
    DibImage* image = NormalizeDibType(MakeRandom(c.type, 5, 5, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, c.expect) << c.type;
    DibFree(image);
  }
  EXPECT_EQ(NormalizeDibType(nullptr), nullptr);
}

TEST_F(ImageFileTest, DibFileSavesTheWorkingImageAsOneBitBmp) {
  const int w = 45, h = 7;
  CPageImage page;
  page.AttachBits(MakeBits(w, h, [](int x, int y) { return (x * y) % 3 == 0; }), w, h);
  const std::string path = dir_.File("w.bmp");
  ASSERT_EQ(CDIBImageFile(path.c_str()).Save(&page, 0), 1);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 45-pixel row padded to 4 bytes is 8 bytes, so the file is 62 + 56 bytes: a 14-byte file
  // header, a 40-byte info header, the 8-byte palette and the rows.
  const size_t rowBytes = (w + 31) / 32 * 4;
  ASSERT_EQ(bytes.size(), 62 + rowBytes * h);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[10], 62);
  EXPECT_EQ(bytes[14], 40);
  EXPECT_EQ(bytes[28], 1);  // bits
  // Entry 0 is white and entry 1 is black, so working-image ink bits are written unchanged.
  const uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 54, palette, 8), 0);
  const std::vector<uint8_t> work = WorkingBytes(page);
  for (int i = 0; i < h; ++i) {
    // File rows are bottom-up, so file row i is working row h - 1 - i. Only the working row's
    // bytes are compared, not the file's padding.
    EXPECT_EQ(std::memcmp(bytes.data() + 62 + rowBytes * i, work.data() + page.RowBytes() * (h - 1 - i),
                          page.RowBytes()),
              0);
  }
  // Loaded again, the same working rows.
  CPageImage again;
  ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&again, 0, 0), 1);
  EXPECT_EQ(WorkingBytes(again), work);
  // A save into a folder that does not exist returns 0.
  EXPECT_EQ(CDIBImageFile(dir_.File("no/such/w.bmp").c_str()).Save(&page, 0), 0);
}

TEST_F(ImageFileTest, BkiRoundTripIsGroupFourWhiteIsZero) {
  const int w = 50, h = 9;
  CPageImage page;
  page.AttachBits(MakeBits(w, h, [](int x, int y) { return (x + y) % 4 == 0; }), w, h);
  const std::string path = dir_.File("page.BKI");
  ASSERT_EQ(CTIFFImageFile(path.c_str()).Save(&page, 0), 1);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  uint16_t compression = 0, photometric = 0;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFClose(tif);
  EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
  EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
  CPageImage again;
  // Reading back must give the same working bytes as the page that was saved.
  ASSERT_EQ(CTIFFImageFile(path.c_str()).Load(&again, 0, 0), 1);
  EXPECT_EQ(again.GetDepth(), 1);
  EXPECT_EQ(WorkingBytes(again), WorkingBytes(page));
  EXPECT_EQ(CTIFFImageFile(dir_.File("no/such/p.BKI").c_str()).Save(&page, 0), 0);
}

TEST_F(ImageFileTest, JpegSavers) {
  CPageImage mono;
  mono.AttachBits(MakeBits(16, 16, [](int, int) { return false; }), 16, 16);
  // A 1-bit page is refused, and no file is created.
  EXPECT_EQ(CJPGImageFile(dir_.File("m.jpg").c_str()).Save(&mono, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("m.jpg")));
  CPageImage grey;
  // LoadDIB returns 0 when it succeeds. The image is made moveable so that its handle can be
  // detached.
  ASSERT_EQ(grey.LoadDIB(DibDetachHandle(MakeRandom(kDibTypeGray8, 32, 16, 2, kDibMemMoveable))), 0);
  ASSERT_EQ(CJPGImageFile(dir_.File("g.png").c_str()).Save(&grey, 0), 1);
  imaging::Image check;
  // The .png name still gets JPEG data, which is why the file is read back as Jpeg.
  ASSERT_TRUE(check.Load(dir_.File("g.png"), imaging::ImageFormat::Jpeg));
  EXPECT_EQ(check.BitsPerPixel(), 8);
  ASSERT_EQ(CPDFImageFile(dir_.File("g.jpg").c_str()).Save(&grey, 0), 1);
  EXPECT_EQ(CPDFImageFile(dir_.File("no/such/g.jpg").c_str()).Save(&grey, 0), 0);
  CPageImage empty;
  // A page with no image cannot be saved.
  EXPECT_EQ(CTIFFImageFile(dir_.File("e.tif").c_str()).Save(&empty, 0), 0);
}

}  // namespace
}  // namespace kvsdk
