// The DIB writers: BMP and PNM byte for byte; TIFF, JPEG and PNG read back by libtiff, libjpeg and libpng;
// every writer's failure reported with no file left behind.
#include "images/DibSave.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DibTestUtil.h"

namespace kvsdk {
namespace {

using testing::DibTest;
using testing::MakeRandom;
using testing::RefGet;
using testing::RefSet;
using testing::TempDir;

using SaveTest = DibTest;

// Reads the file whole in binary; a missing file yields an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Expected file: "BM", the total size 14 + header + rows, four zero bytes, the offset 14 + header
// of the rows, then the stored header and rows byte for byte.
TEST_F(SaveTest, BmpHoldsTheFileHeaderThenTheStoredBlock) {
  TempDir dir;
  DibImage* image = MakeRandom(kDibTypePal4, 5, 3, 2);
  ASSERT_EQ(DibSave(image, dir.File("a.bmp").c_str(), kDibSaveBmp, nullptr), 1);
  const DibStorage* s = image->storage;
  std::string expect = "BM";
  const uint32_t size = 14 + s->headerSize + s->bitsSize, offset = 14 + s->headerSize;
  expect.append(reinterpret_cast<const char*>(&size), 4);
  expect.append(4, '\0');
  expect.append(reinterpret_cast<const char*>(&offset), 4);
  expect.append(reinterpret_cast<const char*>(s->header), s->headerSize + s->bitsSize);
  EXPECT_EQ(ReadAll(dir.File("a.bmp")), expect);
  DibFree(image);
}

// Pixels are stored blue, green, red but PNM writes red first and rows top first, so pixel (x, y)
// becomes 9, y, x + 1.
TEST_F(SaveTest, PnmBinaryAndPlain) {
  TempDir dir;
  DibImage* image = DibCreate(kDibTypeRgb24, 7, 2, nullptr, 0, 0, 0, 0);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 7; ++x)
      RefSet(image, x, y, (x + 1) | (y << 8) | (9 << 16));  // blue x+1, green y, red 9
  ASSERT_EQ(DibSave(image, dir.File("b.ppm").c_str(), kDibSavePnm, nullptr), 1);
  std::string binary = "P6\n7 2\n255\n";
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) binary += {char(9), char(y), char(x + 1)};
  EXPECT_EQ(ReadAll(dir.File("b.ppm")), binary);
  // Option 3 selects the plain P3 form, and the string becomes a "#" comment line after the magic
  // number.
  DibPnmOptions plain{3, "made by a test"};
  ASSERT_EQ(DibSave(image, dir.File("c.ppm").c_str(), kDibSavePnm, &plain), 1);
  std::string text = "P3\n# made by a test\n7 2\n255\n";
  // The expected text breaks after x = 5 of each row, so a row's last pixel shares its line with
  // the next row's first six; each value is followed by a space and there is no final newline.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 7; ++x) {
      text += "9 " + std::to_string(y) + " " + std::to_string(x + 1) + " ";
      if (x == 5) text += "\n";
    }
  }
  EXPECT_EQ(ReadAll(dir.File("c.ppm")), text);
  DibFree(image);
}

// Reads a TIFF's first directory: tags and top-down rows.
struct TiffFile {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, photometric = 0, compression = 0;
  float xres = 0;
  std::vector<uint16_t> red, green, blue;
  std::vector<std::vector<uint8_t>> rows;
};

// The color map holds 1 << bits entries per channel, 256 for 8 bits; rows are read in order as raw
// scanlines, so 1-bit rows come back packed most significant bit first.
TiffFile ReadTiff(const std::string& path) {
  TiffFile t;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return t;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xres);
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
    t.red.assign(r, r + (1 << t.bits));
    t.green.assign(g, g + (1 << t.bits));
    t.blue.assign(b, b + (1 << t.bits));
  }
  for (uint32_t y = 0; y < t.height; ++y) {
    std::vector<uint8_t> row(TIFFScanlineSize(tif));
    TIFFReadScanline(tif, row.data(), y, 0);
    t.rows.push_back(row);
  }
  TIFFClose(tif);
  return t;
}

// MINISWHITE means a set bit is black; with white first in the palette index 1 is black, with
// black first index 0 is, so the written bits must follow the colours, not the indices.
TEST_F(SaveTest, MonoTiffIsGroupFourWhiteIsZeroForBothPalettes) {
  TempDir dir;
  for (bool blackFirst : {false, true}) {
    DibImage* image = MakeRandom(kDibTypeMono, 21, 5, 8);
    const uint8_t pal[2][8] = {{255, 255, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 255, 255, 255, 0}};
    std::memcpy(DibPalette(image), pal[blackFirst], 8);
    const std::string path = dir.File(blackFirst ? "k.tif" : "w.tif");
    ASSERT_EQ(DibSave(image, path.c_str(), kDibSaveTiff, nullptr), 1);
    TiffFile t = ReadTiff(path);
    EXPECT_EQ(t.compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISWHITE);
    ASSERT_EQ(t.rows.size(), 5u);
    for (uint32_t y = 0; y < 5; ++y) {
      for (uint32_t x = 0; x < 21; ++x) {
        const bool black = RefGet(image, x, y) == (blackFirst ? 0u : 1u);
        ASSERT_EQ((t.rows[y][x / 8] >> (7 - x % 8)) & 1, black ? 1 : 0) << blackFirst;
      }
    }
    DibFree(image);
  }
}

TEST_F(SaveTest, PaletteTiffCarriesItsColorMapAndResolution) {
  TempDir dir;
  DibImage* image = MakeRandom(kDibTypePal8, 9, 4, 1);
  uint8_t* pal = DibPalette(image);
  // Forcing entry 0 to white checks the scaling of 8-bit entries to 16 bits: 255 × 257 = 65535.
  pal[0] = pal[1] = pal[2] = 255;  // entry 0 white
  ASSERT_EQ(DibSave(image, dir.File("p.tif").c_str(), kDibSaveTiff, nullptr), 1);
  TiffFile t = ReadTiff(dir.File("p.tif"));
  EXPECT_EQ(t.compression, COMPRESSION_LZW);
  EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
  // MakeRandom's 11811 pixels per metre come out as 300 dots per inch.
  EXPECT_FLOAT_EQ(t.xres, 300);
  ASSERT_EQ(t.red.size(), 256u);
  EXPECT_EQ(t.red[0], 65535);
  // The DIB palette is blue, green, red, 0, so entry 7's green sits at byte 4 × 7 + 1.
  EXPECT_EQ(t.green[7], pal[4 * 7 + 1] * 257);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 9; ++x) ASSERT_EQ(t.rows[y][x], RefGet(image, x, y));
  DibFree(image);

  // A 32-bit image is written as 3 samples per pixel, its fourth byte dropped.
  DibImage* colour = MakeRandom(kDibTypeRgb32, 6, 3, 2);
  ASSERT_EQ(DibSave(colour, dir.File("c.tif").c_str(), kDibSaveTiff, nullptr), 1);
  t = ReadTiff(dir.File("c.tif"));
  EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
  EXPECT_EQ(t.samples, 3);
  const uint32_t v = RefGet(colour, 4, 2);
  // Pixel 4 of a 3-sample row starts at byte 12, so red is byte 12 and blue byte 14.
  EXPECT_EQ(t.rows[2][12], (v >> 16) & 255);  // red first
  EXPECT_EQ(t.rows[2][14], v & 255);
  DibFree(colour);
}

struct JpegFile {
  int width = 0, height = 0, components = 0, density = 0;
  std::vector<uint8_t> pixels;
};

// mgr must stay the first member: error_exit receives only the jpeg_error_mgr pointer and casts it
// back to the whole struct to reach the jump buffer.
struct JpegReadError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg reports fatal errors through error_exit, which here jumps back to the setjmp so the
// decoder is still destroyed and the file closed; a failed read returns whatever fields were set
// by then.
JpegFile ReadJpeg(const std::string& path) {
  JpegFile j;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return j;
  jpeg_decompress_struct d{};
  JpegReadError err{};
  d.err = jpeg_std_error(&err.mgr);
  // A lambda with no captures converts to the plain function pointer libjpeg expects.
  err.mgr.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegReadError*>(c->err)->jump, 1);
  };
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    j.width = int(d.output_width);
    j.height = int(d.output_height);
    j.components = d.output_components;
    j.density = d.X_density;
    j.pixels.resize(size_t(j.width) * j.height * j.components);
    while (d.output_scanline < d.output_height) {
      // Each scanline is read straight into its place in the packed buffer, width × components
      // bytes per row.
      JSAMPROW row = j.pixels.data() + size_t(d.output_scanline) * j.width * j.components;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
  }
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return j;
}

TEST_F(SaveTest, JpegColourGreyQualityAndDensity) {
  TempDir dir;
  // 11811 pixels per metre is 300 dots per inch, the density expected back.
  DibImage* red = DibCreate(kDibTypeRgb24, 16, 8, nullptr, 0, 11811, 11811, 0);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 16; ++x) RefSet(red, x, y, 0xFF0000);  // red, stored blue-green-red
  ASSERT_EQ(DibSave(red, dir.File("r.jpg").c_str(), kDibSaveJpeg, nullptr), 1);
  JpegFile j = ReadJpeg(dir.File("r.jpg"));
  ASSERT_EQ(j.components, 3);
  EXPECT_EQ(j.density, 300);
  // JPEG is lossy, so red only needs to stay near 255 and blue near 0.
  EXPECT_GT(j.pixels[0], 240);
  EXPECT_LT(j.pixels[2], 15);
  // Quality above 100 is 75; colour mode 9 is colour.
  DibJpegOptions q101{9, 101}, q75{1, 75};
  ASSERT_EQ(DibSave(red, dir.File("q101.jpg").c_str(), kDibSaveJpeg, &q101), 1);
  ASSERT_EQ(DibSave(red, dir.File("q75.jpg").c_str(), kDibSaveJpeg, &q75), 1);
  EXPECT_EQ(ReadAll(dir.File("q101.jpg")), ReadAll(dir.File("q75.jpg")));
  DibJpegOptions q10{0, 10};
  ASSERT_EQ(DibSave(red, dir.File("q10.jpg").c_str(), kDibSaveJpeg, &q10), 1);
  // Quality 10 must change the output, so the quality option is actually applied.
  EXPECT_NE(ReadAll(dir.File("q10.jpg")), ReadAll(dir.File("q75.jpg")));
  DibFree(red);
  // A 1-bit image without options is a one-component JPEG.
  DibImage* mono = MakeRandom(kDibTypeMono, 16, 16, 3);
  ASSERT_EQ(DibSave(mono, dir.File("m.jpg").c_str(), kDibSaveJpeg, nullptr), 1);
  EXPECT_EQ(ReadJpeg(dir.File("m.jpg")).components, 1);
  DibFree(mono);
}

TEST_F(SaveTest, PngOfThirtyTwoBitsIsRgbWithoutAlpha) {
  TempDir dir;
  DibImage* image = MakeRandom(kDibTypeRgb32, 5, 4, 6);
  ASSERT_EQ(DibSave(image, dir.File("a.png").c_str(), kDibSavePng, nullptr), 1);
  // Uses libpng's simplified reader: begin, check the file's own format has no alpha flag, ask for
  // plain RGB, then finish into a buffer of PNG_IMAGE_SIZE bytes.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, dir.File("a.png").c_str()));
  EXPECT_EQ(png.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 5; ++x) {
      const uint32_t v = RefGet(image, x, y);
      // Rows are 5 pixels × 3 bytes, red first, compared with the stored pixel's red and blue.
      ASSERT_EQ(rgb[(y * 5 + x) * 3], (v >> 16) & 255);
      ASSERT_EQ(rgb[(y * 5 + x) * 3 + 2], v & 255);
    }
  }
  DibFree(image);
  // 4-bit palette images are accepted by the PNG writer.
  DibImage* pal = MakeRandom(kDibTypePal4, 5, 4, 6);
  EXPECT_EQ(DibSave(pal, dir.File("p.png").c_str(), kDibSavePng, nullptr), 1);
  DibFree(pal);
}

std::string g_caption;
// Keeps only the last caption passed to the hook.
void CaptureMessage(const char* caption, const char*) { g_caption = caption; }

TEST_F(SaveTest, FailuresAreReportedAndLeaveNoFile) {
  TempDir dir;
  DibImage* image = MakeRandom(kDibTypeRgb24, 64, 64, 1);
  DibImage* sixteen = MakeRandom(kDibType565, 4, 4, 1);
  // 16-bit 565 images are refused by the TIFF and PNG writers.
  EXPECT_EQ(DibSave(sixteen, dir.File("s.tif").c_str(), kDibSaveTiff, nullptr), 0);
  EXPECT_EQ(DibSave(sixteen, dir.File("s.png").c_str(), kDibSavePng, nullptr), 0);
  // Format codes 0, 3, 6 and 8 name no writer and must fail.
  for (int code : {0, 3, 6, 8}) EXPECT_EQ(DibSave(image, dir.File("x").c_str(), code, nullptr), 0) << code;
  EXPECT_EQ(DibSave(nullptr, dir.File("x").c_str(), kDibSaveBmp, nullptr), 0);
  EXPECT_EQ(DibSave(image, nullptr, kDibSaveBmp, nullptr), 0);
  // None of these refusals may create a file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  DibMessageHook previous = DibSetMessageHook(CaptureMessage);
  for (int code : {kDibSaveBmp, kDibSaveJpeg, kDibSaveTiff, kDibSavePng, kDibSavePnm}) {
    // Each writer is run against a folder that does not exist and against /dev/full, where every
    // write fails for lack of space.
    EXPECT_EQ(DibSave(image, (dir.File("no/such/folder") + "/f").c_str(), code, nullptr), 0) << code;
    EXPECT_EQ(DibSave(image, "/dev/full", code, nullptr), 0) << "full disk, format " << code;
  }
  // The JPEG writer's caption is expected to be the one left, even though TIFF, PNG and PNM fail
  // after it.
  EXPECT_EQ(g_caption, "JPEG Fatal Error");
  // Puts back the hook that was set before this test.
  DibSetMessageHook(previous);
  // Failed writes must leave no partial file in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  DibFree(image);
  DibFree(sixteen);
}

}  // namespace
}  // namespace kvsdk
