// The image-extracting device: conversions of each kind of image, formats, naming and resolution.
#include <tiffio.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <filesystem>

#include "PagesiftTest.h"
#include "pagesift.h"

namespace pagesifttest {
namespace {

class ExtractTest : public PagesiftTest {
 protected:
  int Extract(const std::string& pdf, std::vector<int32_t> options = {}) {
    options.resize(7, 0);
    return ts_pdf_extract(pdf.c_str(), nullptr, options.data(), Out().c_str(), "i", nullptr);
  }
};

// The first entry of the luminance quantisation table of a JPEG file: the quality it was written with
// shows there (libjpeg's scaling of the standard table's 16).
int FirstQuantValue(const std::string& path) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return -1;
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  const int q = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : -1;
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return q;
}
int QuantFor(int quality) { return (16 * (quality < 50 ? 5000 / quality : 200 - 2 * quality) + 50) / 100; }

// 1-bit test pattern: black where (x / 3 + y) is odd, rows from the top.
bool PatternBlack(int x, int y) { return (x / 3 + y) % 2 == 1; }

// The pattern coded as CCITT Group 4 by libtiff (a strip of the whole image), with 1 bits for black.
std::string G4Pattern(const std::string& scratch, int width, int height) {
  TIFF* tif = TIFFOpen(scratch.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  std::vector<uint8_t> row((width + 7) / 8);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x)
      if (PatternBlack(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    TIFFWriteScanline(tif, row.data(), y, 0);
  }
  TIFFClose(tif);
  tif = TIFFOpen(scratch.c_str(), "r");
  std::string raw(TIFFRawStripSize(tif, 0), '\0');
  TIFFReadRawStrip(tif, 0, raw.data(), static_cast<tmsize_t>(raw.size()));
  TIFFClose(tif);
  return raw;
}

void ExpectPattern(const imaging::Image& image, int width, int height, const std::string& what) {
  ASSERT_EQ(image.Width(), width) << what;
  ASSERT_EQ(image.Height(), height) << what;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      wrong += (image.GetPixelColor(x, height - 1 - y).red == 0) != PatternBlack(x, y);
  EXPECT_EQ(wrong, 0) << what;
}

TEST_F(ExtractTest, GreySamplesAreSavedExactly) {
  WriteImagePdf(File("g.pdf"), {{"/Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
                                 "/ColorSpace /DeviceGray",
                                 std::string("\x00\x80\xFF", 3)}});
  ASSERT_EQ(Extract(File("g.pdf"), {0, 0, 0, kFormatPng}), 0);
  imaging::Image image = LoadOut("i0000.png");
  ASSERT_EQ(image.BitsPerPixel(), 8);
  EXPECT_EQ(image.GetPixelColor(0, 0).red, 0);
  EXPECT_EQ(image.GetPixelColor(1, 0).red, 128);
  EXPECT_EQ(image.GetPixelColor(2, 0).red, 255);
}

TEST_F(ExtractTest, JpegIsDecodedAndSavedAgainAtQuality78) {
  WriteImagePdf(File("j.pdf"), {{"/Type /XObject /Subtype /Image /Width 40 /Height 30 /BitsPerComponent 8 "
                                 "/ColorSpace /DeviceRGB /Filter /DCTDecode",
                                 MakeJpeg(40, 30, true, 200)}});
  ASSERT_EQ(Extract(File("j.pdf")), 0);
  EXPECT_EQ(FirstQuantValue(Out() + "i0000.jpg"), QuantFor(78));
  imaging::Image image = LoadOut("i0000.jpg");
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.BitsPerPixel(), 24);
  EXPECT_EQ(image.XDpi(), 200);  // the JPEG's own resolution is kept
}

TEST_F(ExtractTest, ResolutionFromTheMatrixWhenTheJpegClaimsAlmostNone) {
  // 255 x 330 pixels over 61.2 x 79.2 points: 300 dpi.
  WriteImagePdf(File("r.pdf"), {{"/Type /XObject /Subtype /Image /Width 255 /Height 330 /BitsPerComponent 8 "
                                 "/ColorSpace /DeviceGray /Filter /DCTDecode",
                                 MakeJpeg(255, 330, false, 1), "61.2 0 0 79.2 0 0"}});
  ASSERT_EQ(Extract(File("r.pdf"), {0, 0, 0, kFormatPng}), 0);
  imaging::Image image = LoadOut("i0000.png");
  EXPECT_EQ(image.XDpi(), 300);
  EXPECT_EQ(image.YDpi(), 300);
}

TEST_F(ExtractTest, CcittImageKeepsItsExactBitsAsTiffG4AndBmp) {
  const std::string g4 = G4Pattern(File("scratch.tif"), 61, 17);
  const std::string dict =
      "/Type /XObject /Subtype /Image /Width 61 /Height 17 /BitsPerComponent 1 "
      "/ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 61 /Rows 17 >>";
  WriteImagePdf(File("c.pdf"), {{dict, g4}});
  ASSERT_EQ(Extract(File("c.pdf")), 0);
  ASSERT_EQ(Extract(File("c.pdf"), {0, 0, kFormatBmp}), 0);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"i0000.bmp", "i0000.tif"}));

  TIFF* tif = TIFFOpen((Out() + "i0000.tif").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  uint16_t compression = 0;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tif);
  EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
  ExpectPattern(LoadOut("i0000.tif"), 61, 17, "tif");
  ExpectPattern(LoadOut("i0000.bmp"), 61, 17, "bmp");
}

TEST_F(ExtractTest, OneBitSamplesFollowTheDecodeArray) {
  // Samples 1 0 1 0 ... in one byte per row; Decode [1 0] shows 0 as white.
  const std::string data("\xAA\xAA", 2);
  for (const char* decode : {"", "/Decode [1 0]"}) {
    std::filesystem::remove_all(Out());
    std::filesystem::create_directories(Out());
    WriteImagePdf(File("d.pdf"), {{std::string("/Type /XObject /Subtype /Image /Width 8 /Height 2 "
                                               "/BitsPerComponent 1 /ColorSpace /DeviceGray ") +
                                       decode,
                                   data}});
    ASSERT_EQ(Extract(File("d.pdf"), {0, 0, kFormatPng}), 0);
    imaging::Image image = LoadOut("i0000.png");
    const bool inverted = *decode != '\0';
    EXPECT_EQ(image.GetPixelColor(0, 1).red, inverted ? 0 : 255) << decode;
    EXPECT_EQ(image.GetPixelColor(1, 1).red, inverted ? 255 : 0) << decode;
  }
}

TEST_F(ExtractTest, MasksGiveNoFileAndInlineDataIsReadPast) {
  pdftest::MiniPdf pdf;
  const int mask = pdf.AddStream("/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true", "\xF0");
  const int grey = pdf.AddStream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace /DeviceGray",
      std::string("\x10\x20", 2));
  const std::string jpeg = MakeJpeg(16, 8, true, 72);
  const std::string content =
      "q 10 0 0 10 0 0 cm /Mk Do Q\n"
      "q 10 0 0 10 0 0 cm BI /W 8 /H 1 /IM true ID \xF0\nEI Q\n"
      "q 10 0 0 10 0 0 cm BI /W 16 /H 8 /BPC 8 /CS /RGB /F /DCT ID " +
      jpeg +
      "\nEI Q\n"
      "q 10 0 0 10 0 0 cm /Im0 Do Q\n";
  const int root = pdf.AddDocument({{content, "<< /XObject << /Mk " + std::to_string(mask) + " 0 R /Im0 " +
                                                  std::to_string(grey) + " 0 R >> >>"}});
  pdf.Write(File("m.pdf"), root);
  ASSERT_EQ(Extract(File("m.pdf"), {0, 0, 0, kFormatPng, 0, kFormatPng}), 0);
  // The inline JPEG, then the grey image after it: the masks used no number.
  ASSERT_EQ(OutNames(), (std::vector<std::string>{"i0000.png", "i0001.png"}));
  EXPECT_EQ(LoadOut("i0000.png").Width(), 16);
  EXPECT_EQ(LoadOut("i0001.png").GetPixelColor(1, 0).red, 0x20);
}

TEST_F(ExtractTest, OneCounterAcrossPagesAndFormatsByKind) {
  const std::string rgb =
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace /DeviceRGB";
  const std::string cal =
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace [/CalGray << /WhitePoint [0.9505 1 1.089] >>]";
  WriteImagePdf(File("n.pdf"), {{rgb, std::string("\xFF\x00\x00\x00\x00\xFF", 6)}, {cal, "\x00\xFF"}});
  ASSERT_EQ(Extract(File("n.pdf"), {0, 0, 0, kFormatBmp, 0, kFormatPng}), 0);
  ASSERT_EQ(OutNames(), (std::vector<std::string>{"i0000.png", "i0001.bmp"}));
  imaging::Image colour = LoadOut("i0000.png");
  EXPECT_EQ(colour.GetPixelColor(0, 0), imaging::MakeRgb(255, 0, 0));
  EXPECT_EQ(colour.GetPixelColor(1, 0), imaging::MakeRgb(0, 0, 255));
  // A CalGray image is built in colour and saved with the grey format.
  EXPECT_EQ(LoadOut("i0001.bmp").BitsPerPixel(), 24);
}

TEST_F(ExtractTest, GreyImageAsJpeg2000) {
  WriteImagePdf(File("k.pdf"), {{"/Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
                                 "/ColorSpace /DeviceGray",
                                 std::string("\x00\x80\xFF", 3)}});
  ASSERT_EQ(Extract(File("k.pdf"), {0, 0, 0, kFormatJpeg2000}), 0);
  imaging::Image image = LoadOut("i0000.j2k");
  EXPECT_EQ(image.Width(), 3);
  EXPECT_NEAR(image.GetPixelColor(1, 0).red, 128, 2);
}

}  // namespace
}  // namespace pagesifttest
