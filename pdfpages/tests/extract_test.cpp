// The image-extracting device: conversions of each kind of image, formats, naming and resolution.
#include <tiffio.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "PagesiftTest.h"
#include "pagesift.h"

namespace pagesifttest {
namespace {

class ExtractTest : public PagesiftTest {
 protected:
  // Options are padded with zeros to seven int32 entries, the length the extract options take in
  // the page-range test.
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
  // Returns -1 when there is no luminance table 0 or the file did not open.
  const int q = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : -1;
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return q;
}
// This is libjpeg's scaling of the base value 16: below quality 50 the factor is 5000 / quality,
// otherwise 200 - 2 * quality, rounded. Quality 78 gives (16 * 44 + 50) / 100 = 7.
int QuantFor(int quality) { return (16 * (quality < 50 ? 5000 / quality : 200 - 2 * quality) + 50) / 100; }

// 1-bit test pattern: black where (x / 3 + y) is odd, rows from the top.
bool PatternBlack(int x, int y) { return (x / 3 + y) % 2 == 1; }

// The pattern coded as CCITT Group 4 by libtiff (a strip of the whole image), with 1 bits for black.
std::string G4Pattern(const std::string& scratch, int width, int height) {
  // The pattern is written as a one-strip TIFF and its strip is read back raw, leaving bare Group
  // 4 data with no TIFF header, ready for a /CCITTFaxDecode stream with /K -1.
  TIFF* tif = TIFFOpen(scratch.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // MINISWHITE makes set bits black, matching the pattern's 1 bits.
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
  // Entry 3 of the options picks the grey images' format. The 8-bit samples come back unchanged in
  // an 8-bit PNG.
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
  // With default options the JPEG is decoded and re-encoded, so its table shows quality 78, whose
  // first value is 7.
  EXPECT_EQ(FirstQuantValue(Out() + "i0000.jpg"), QuantFor(78));
  imaging::Image image = LoadOut("i0000.jpg");
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.BitsPerPixel(), 24);
  // 40 pixels over the default 100-point placement is 40 * 72 / 100 = 28.8, which reads back as
  // 29.
  EXPECT_EQ(image.XDpi(), 29);  // 40 pixels over 100 points, not the 200 the JPEG claims
}

// A CMYK JPEG (an Adobe one, as libjpeg writes it) of a gradient in each ink.
std::string CmykJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, jpeg_mem_dest allocates it with malloc. It is copied out and freed once
  // compression is destroyed.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      JSAMPLE* p = &row[static_cast<size_t>(x) * 4];
      // Cyan rises across x, magenta down y and yellow falls across x; black is 0 on the left half
      // and 60 on the right. For 60 x 30, the largest value is 59 * 4 = 236, within a byte.
      p[0] = static_cast<JSAMPLE>(x * 4);
      p[1] = static_cast<JSAMPLE>(y * 8);
      p[2] = static_cast<JSAMPLE>(255 - x * 4);
      p[3] = static_cast<JSAMPLE>(x < width / 2 ? 0 : 60);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return jpeg;
}

// What pdfimages -list says of the first image: its x and y resolution.
std::pair<int, int> PdfimagesPpi(const std::string& pdf, const std::string& scratch) {
  // The listing goes to a scratch file that is read back line by line.
  RunCommand("pdfimages -list '" + pdf + "' > '" + scratch + "'");
  std::ifstream in(scratch);
  std::string line;
  for (int i = 0; i < 3 && std::getline(in, line);) ++i;  // two heading lines, then the image
  std::istringstream fields(line);
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
  // Fields 12 and 13 of a pdfimages -list row are its x-ppi and y-ppi columns. A shorter row gives
  // (-1, -1), which matches no image.
  if (f.size() < 14) return {-1, -1};
  return {std::stoi(f[12]), std::stoi(f[13])};
}

TEST_F(ExtractTest, PixelsAndResolutionAsPdfimagesGetsThem) {
  const std::string jpegDict = "/Type /XObject /Subtype /Image /BitsPerComponent 8 /Filter /DCTDecode ";
  struct Case {
    const char* name;
    std::string dict, data, placement;
    const char* file;
  } cases[] = {
      // 100 x 50 pixels over 48 x 24 points: 150 ppi; the JPEG itself claims 72.
      {"grey JPEG, Decode [1 0]", jpegDict + "/Width 100 /Height 50 /ColorSpace /DeviceGray /Decode [1 0]",
       MakeJpeg(100, 50, false, 72), "48 0 0 24 10 10", "i0000.png"},
      {"CMYK JPEG", jpegDict + "/Width 60 /Height 30 /ColorSpace /DeviceCMYK", CmykJpeg(60, 30),
       "28.8 0 0 14.4 0 0", "i0000.png"},
      {"CMYK JPEG, Decode [1 0 1 0 1 0 1 0]",
       jpegDict + "/Width 60 /Height 30 /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]", CmykJpeg(60, 30),
       "-28.8 0 0 -14.4 300 300", "i0000.png"},
      // A 300 ppi CCITT scan, drawn from two nested transformations.
      {"CCITT at 300 ppi",
       "/Type /XObject /Subtype /Image /Width 600 /Height 90 /BitsPerComponent 1 /ColorSpace /DeviceGray "
       "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 600 /Rows 90 >>",
       G4Pattern(File("scratch.tif"), 600, 90), "2 0 0 2 0 0 cm 72 0 0 10.8 0 0", "i0000.tif"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Out());
    std::filesystem::create_directories(Out());
    WriteImagePdf(File("p.pdf"), {{c.dict, c.data, c.placement}});
    // Entries 3 and 5 are set to PNG. Entry 2 stays 0, so the one-bit CCITT image is written as
    // i0000.tif.
    ASSERT_EQ(Extract(File("p.pdf"), {0, 0, 0, kFormatPng, 0, kFormatPng}), 0) << c.name;
    // pdfimages writes the reference as ref-000.png from the same file.
    ASSERT_EQ(RunCommand("pdfimages -png '" + File("p.pdf") + "' '" + File("ref") + "'"), 0);
    imaging::Image got = LoadOut(c.file);
    imaging::Image want;
    ASSERT_TRUE(want.Load(File("ref-000.png"))) << c.name;
    ASSERT_EQ(got.Width(), want.Width()) << c.name;
    ASSERT_EQ(got.Height(), want.Height()) << c.name;
    int off = 0;
    for (int y = 0; y < got.Height(); ++y) {
      for (int x = 0; x < got.Width(); ++x) {
        const imaging::Rgb a = got.GetPixelColor(x, y), b = want.GetPixelColor(x, y);
        // A difference of up to 1 per channel is allowed, for rounding in the colour conversions.
        off +=
            std::abs(a.red - b.red) > 1 || std::abs(a.green - b.green) > 1 || std::abs(a.blue - b.blue) > 1;
      }
    }
    EXPECT_EQ(off, 0) << c.name;
    // The resolution written into the file must equal the ppi that pdfimages reports for the
    // image's placement.
    EXPECT_EQ(std::make_pair(got.XDpi(), got.YDpi()), PdfimagesPpi(File("p.pdf"), File("list.txt")))
        << c.name;
  }
}

TEST_F(ExtractTest, CcittImageKeepsItsExactBitsAsTiffG4AndBmp) {
  // A width of 61 is not a multiple of 8, so every row ends in padding bits that must not show up
  // as pixels.
  const std::string g4 = G4Pattern(File("scratch.tif"), 61, 17);
  const std::string dict =
      "/Type /XObject /Subtype /Image /Width 61 /Height 17 /BitsPerComponent 1 "
      "/ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 61 /Rows 17 >>";
  WriteImagePdf(File("c.pdf"), {{dict, g4}});
  ASSERT_EQ(Extract(File("c.pdf")), 0);
  // The default call gives TIFF, and entry 2 set to BMP gives BMP. Both are numbered i0000 because
  // each call restarts the count.
  ASSERT_EQ(Extract(File("c.pdf"), {0, 0, kFormatBmp}), 0);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"i0000.bmp", "i0000.tif"}));

  TIFF* tif = TIFFOpen((Out() + "i0000.tif").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  uint16_t compression = 0;
  // The tag is read as uint16_t, the type libtiff uses for compression. The file must still be
  // Group 4, not re-coded some other way.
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
    // Entry 2 sets the format of one-bit images.
    ASSERT_EQ(Extract(File("d.pdf"), {0, 0, kFormatPng}), 0);
    imaging::Image image = LoadOut("i0000.png");
    const bool inverted = *decode != '\0';
    // Each row holds samples 1 0 1 0... With the default decoding, sample 1 at x = 0 is white;
    // with Decode [1 0] it is black, and x = 1 is the reverse.
    EXPECT_EQ(image.GetPixelColor(0, 1).red, inverted ? 0 : 255) << decode;
    EXPECT_EQ(image.GetPixelColor(1, 1).red, inverted ? 255 : 0) << decode;
  }
}

TEST_F(ExtractTest, MasksGiveNoFileAndInlineDataIsReadPast) {
  pdftest::MiniPdf pdf;
  // An 8 x 1 stencil mask; with /ImageMask it needs no colour space or bit depth.
  const int mask = pdf.AddStream("/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true", "\xF0");
  const int grey = pdf.AddStream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
      "/ColorSpace /DeviceGray",
      std::string("\x10\x20", 2));
  const std::string jpeg = MakeJpeg(16, 8, true, 72);
  // In order: the mask XObject, an inline mask, an inline 16 x 8 RGB JPEG and the grey XObject.
  // Every inline image's data must be skipped up to EI for parsing to reach the last Do.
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
  // Pixel 1 is the grey image's second sample, 0x20, saved as is.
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
  // Entry 3 (grey) is BMP and entry 5 (colour) is PNG. The RGB page yields i0000.png, and the
  // CalGray page continues the same counter as i0001.bmp.
  ASSERT_EQ(Extract(File("n.pdf"), {0, 0, 0, kFormatBmp, 0, kFormatPng}), 0);
  ASSERT_EQ(OutNames(), (std::vector<std::string>{"i0000.png", "i0001.bmp"}));
  imaging::Image colour = LoadOut("i0000.png");
  // The RGB bytes decode to one red pixel and one blue pixel, kept in order.
  EXPECT_EQ(colour.GetPixelColor(0, 0), imaging::MakeRgb(255, 0, 0));
  EXPECT_EQ(colour.GetPixelColor(1, 0), imaging::MakeRgb(0, 0, 255));
  // A CalGray image is built in colour and saved with the grey format.
  EXPECT_EQ(LoadOut("i0001.bmp").BitsPerPixel(), 24);
}

TEST_F(ExtractTest, GreyImageAsJpeg2000) {
  WriteImagePdf(File("k.pdf"), {{"/Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
                                 "/ColorSpace /DeviceGray",
                                 std::string("\x00\x80\xFF", 3)}});
  // kFormatJpeg2000 writes a .j2k file. It may be lossy, so the mid-grey sample is checked to
  // within 2.
  ASSERT_EQ(Extract(File("k.pdf"), {0, 0, 0, kFormatJpeg2000}), 0);
  imaging::Image image = LoadOut("i0000.j2k");
  EXPECT_EQ(image.Width(), 3);
  EXPECT_NEAR(image.GetPixelColor(1, 0).red, 128, 2);
}

}  // namespace
}  // namespace pagesifttest
