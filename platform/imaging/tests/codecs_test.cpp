// Round trips through every codec at every depth it keeps, each file read back by an independent reader:
// libtiff, libpng, libjpeg and OpenJPEG for their formats, Leptonica for BMP and PNM. Pixels and
// resolution must come back intact (within JPEG's loss for JPEG).
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <jpeglib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "KitTestImages.h"

namespace imaging {
namespace {

using test::CompareColours;
using test::RandomImage;

// Reads the whole file into bytes; binary mode keeps every byte as written.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An image read by an outside library, rows from the top, as colours.
struct Decoded {
  // Zero width and height mean the outside reader failed, so the size assertions in the tests
  // catch an unreadable file.
  int width = 0, height = 0;
  int xdpi = 0, ydpi = 0;  // 0 when the reader does not report it
  // One colour per pixel, top row first, width pixels per row.
  std::vector<Rgb> pixels;
  // Takes y counted from the bottom, as the kit's images count it, and flips it into the top-first
  // vector: with height 19, y 0 is vector row 18.
  Rgb At(int x, int y_from_bottom) const {
    return pixels[static_cast<size_t>((height - 1 - y_from_bottom) * width + x)];
  }
};

// Decodes any format Leptonica knows into colours; the tests use it for BMP and PNM, and the PNG
// reader uses it for resolution.
Decoded ReadWithLeptonica(const std::string& path) {
  Decoded d;
  // Keeps Leptonica from printing its own messages while the tests run.
  setMsgSeverity(L_SEVERITY_NONE);
  PIX* pix = pixRead(path.c_str());
  // A file Leptonica cannot read comes back with zero size.
  if (!pix) return d;
  d.width = pixGetWidth(pix);
  d.height = pixGetHeight(pix);
  d.xdpi = pixGetXRes(pix);
  d.ydpi = pixGetYRes(pix);
  PIXCMAP* cmap = pixGetColormap(pix);
  const int depth = pixGetDepth(pix);
  // Reads pixel by pixel, rows from the top, so pixels fill in the order Decoded expects.
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      l_uint32 v = 0;
      int r = 0, g = 0, b = 0;
      if (depth == 32) {
        // A 32-bit pix holds full colour, so its parts are read directly.
        pixGetRGBPixel(pix, x, y, &r, &g, &b);
      } else {
        pixGetPixel(pix, x, y, &v);
        // A colormap turns the sample into its palette colour; without one the sample is grey.
        if (cmap) {
          pixcmapGetColor(cmap, static_cast<int>(v), &r, &g, &b);
        } else if (depth == 1) {
          r = g = b = v ? 0 : 255;  // Leptonica: a set bit is black
        } else {
          // Scales a grey sample of depth bits up to 0..255: at depth 4, sample 15 gives 255 and 7
          // gives 119; at depth 8 the sample is kept as is.
          r = g = b = static_cast<int>(v * 255 / ((1u << depth) - 1));
        }
      }
      d.pixels.push_back(MakeRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    }
  pixDestroy(&pix);
  return d;
}

// Reads one page (directory, from 0) through libtiff's RGBA reader; compression, when asked for,
// receives that page's compression tag.
Decoded ReadWithLibtiff(const std::string& path, int directory, uint16_t* compression = nullptr) {
  Decoded d;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // Any failure to open or to reach the page yields zero size.
  if (!tif || !TIFFSetDirectory(tif, static_cast<tdir_t>(directory))) {
    if (tif) TIFFClose(tif);
    return d;
  }
  uint32_t w = 0, h = 0;
  float xres = 0, yres = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // The resolution is taken as stored without its unit, so a page written at 300 per inch reads as
  // 300.
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
  if (compression) TIFFGetField(tif, TIFFTAG_COMPRESSION, compression);
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  // Top-left orientation gives rows from the top, the order Decoded stores; a failed read leaves
  // zero size.
  if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1)) {
    d.width = static_cast<int>(w);
    d.height = static_cast<int>(h);
    d.xdpi = static_cast<int>(std::lround(xres));
    d.ydpi = static_cast<int>(std::lround(yres));
    for (uint32_t p : raster)
      d.pixels.push_back(Rgb{static_cast<uint8_t>(TIFFGetB(p)), static_cast<uint8_t>(TIFFGetG(p)),
                             static_cast<uint8_t>(TIFFGetR(p)), static_cast<uint8_t>(TIFFGetA(p))});
  }
  TIFFClose(tif);
  return d;
}

// Decodes with libpng's simplified interface into 4-byte pixels; the resolution comes from a
// second read through Leptonica.
Decoded ReadWithLibpng(const std::string& path) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  // BGRA output lays the bytes out in Rgb's own order, so each group of four maps directly.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, so the buffer walks four bytes a pixel.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (size_t i = 0; i < buffer.size(); i += 4)
    d.pixels.push_back(Rgb{buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
  // The simplified interface does not report pHYs; Leptonica reads it through libpng.
  Decoded lept = ReadWithLeptonica(path);
  d.xdpi = lept.xdpi;
  d.ydpi = lept.ydpi;
  return d;
}

// Decodes with libjpeg; components, when asked for, receives the count stored in the file before
// any colour conversion.
Decoded ReadWithLibjpeg(const std::string& path, int* components = nullptr) {
  Decoded d;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return d;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  if (components) *components = cinfo.num_components;
  // Asks for RGB output even from a one-component file, so every row is three bytes a pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  // Density unit 1 means dots per inch; any other unit reports 0, which the resolution checks then
  // reject.
  d.xdpi = cinfo.density_unit == 1 ? cinfo.X_density : 0;
  d.ydpi = cinfo.density_unit == 1 ? cinfo.Y_density : 0;
  std::vector<uint8_t> row(static_cast<size_t>(d.width) * 3);
  // One scanline per call; each is appended at once, building the top-first pixel list.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&cinfo, &p, 1);
    for (int x = 0; x < d.width; ++x) d.pixels.push_back(MakeRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return d;
}

// Reads the capture resolution box of a JP2 file with a search of its own, independent of the kit.
void Jp2Resolution(const std::vector<uint8_t>& file, int& xdpi, int& ydpi) {
  // Scans for the tag followed by ten bytes: two numerator and denominator pairs, then the two
  // signed exponents.
  for (size_t i = 0; i + 14 <= file.size(); ++i) {
    if (std::memcmp(file.data() + i, "resc", 4) != 0) continue;
    const uint8_t* p = file.data() + i + 4;
    // Box fields are big-endian.
    auto u16 = [](const uint8_t* q) { return q[0] << 8 | q[1]; };
    // Vertical resolution in pixels per metre: numerator over denominator times ten to the
    // exponent.
    const double vr = u16(p) / static_cast<double>(u16(p + 2)) * std::pow(10.0, static_cast<int8_t>(p[8]));
    const double hr =
        u16(p + 4) / static_cast<double>(u16(p + 6)) * std::pow(10.0, static_cast<int8_t>(p[9]));
    // Metres to inches: 11,811 pixels per metre times 0.0254 is 299.99, rounded to 300.
    ydpi = static_cast<int>(std::lround(vr * 0.0254));
    xdpi = static_cast<int>(std::lround(hr * 0.0254));
    return;
  }
}

// Decodes a JP2 file with OpenJPEG into colours; the resolution comes from a byte search of the
// file itself.
Decoded ReadWithOpenJpeg(const std::string& path, int* components = nullptr) {
  Decoded d;
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* image = nullptr;
  // Each step runs only after the one before succeeded, so a failure leaves zero size.
  if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
      opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
    d.width = static_cast<int>(image->comps[0].w);
    d.height = static_cast<int>(image->comps[0].h);
    if (components) *components = static_cast<int>(image->numcomps);
    for (int i = 0; i < d.width * d.height; ++i) {
      auto v = [&](int c) {
        const opj_image_comp_t& comp = image->comps[c];
        // Scales each component from its precision to 8 bits: precision 8 keeps the value,
        // precision 1 maps 1 to 255.
        return static_cast<uint8_t>(comp.data[i] * 255 / ((1 << comp.prec) - 1));
      };
      // Three or more components are read as colour; fewer are grey from the first.
      d.pixels.push_back(image->numcomps >= 3 ? MakeRgb(v(0), v(1), v(2)) : MakeRgb(v(0), v(0), v(0)));
    }
  }
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  // Reads the resolution even when decoding failed; without a resolution box both stay 0.
  Jp2Resolution(ReadFile(path), d.xdpi, d.ydpi);
  return d;
}

// Largest difference of any colour part between the kit's image and the outside reader's.
int MaxDifference(const Image& image, const Decoded& d, bool alpha) {
  // Coordinates are the kit's, counted from the bottom; At flips them for the outside reader's
  // rows.
  int worst = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      Rgb a = image.GetPixelColor(x, y), b = d.At(x, y);
      worst =
          std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
      // Alpha counts only for formats that keep it.
      if (alpha) worst = std::max(worst, std::abs(a.alpha - b.alpha));
    }
  return worst;
}

// One round-trip case: what to write, how it must come back, and how close it must match.
struct RoundTrip {
  ImageFormat format;
  int bpp;
  bool grey;       // grey-ramp palette instead of a random one
  bool smooth;     // a gradient instead of noise (for JPEG)
  int loaded_bpp;  // depth the kit reads back
  int tolerance;   // largest colour difference allowed
  bool alpha;      // the format keeps the fourth byte of 32-bit pixels
};

// Picks the independent reader for a format; BMP, PNM and anything else go to Leptonica.
Decoded ReadWithOracle(ImageFormat format, const std::string& path) {
  switch (format) {
    case ImageFormat::Tiff:
      return ReadWithLibtiff(path, 0);
    case ImageFormat::Png:
      return ReadWithLibpng(path);
    case ImageFormat::Jpeg:
      return ReadWithLibjpeg(path);
    case ImageFormat::Jpeg2000:
      return ReadWithOpenJpeg(path);
    default:
      return ReadWithLeptonica(path);
  }
}

// Each case writes a fresh image, checks it with the outside reader, then reads it back with the
// kit.
TEST(ImagingCodecs, RoundTripsReadBackByIndependentReaders) {
  // The loaded depth is what the kit gives back, which may differ from the written one: an 8-bit
  // colour-palette PNM comes back as 24 bits and a 4-bit grey one as 8.
  const RoundTrip cases[] = {
      {ImageFormat::Bmp, 1, false, false, 1, 0, false},
      {ImageFormat::Bmp, 4, false, false, 4, 0, false},
      {ImageFormat::Bmp, 8, false, false, 8, 0, false},
      {ImageFormat::Bmp, 24, false, false, 24, 0, false},
      {ImageFormat::Bmp, 32, false, false, 32, 0, false},
      {ImageFormat::Pnm, 1, true, false, 1, 0, false},
      {ImageFormat::Pnm, 8, true, false, 8, 0, false},
      {ImageFormat::Pnm, 24, false, false, 24, 0, false},
      {ImageFormat::Pnm, 8, false, false, 24, 0, false},
      {ImageFormat::Pnm, 32, false, false, 24, 0, false},
      {ImageFormat::Pnm, 4, true, false, 8, 0, false},
      {ImageFormat::Pnm, 4, false, false, 24, 0, false},
      {ImageFormat::Pnm, 1, false, false, 24, 0, false},
      {ImageFormat::Tiff, 1, true, false, 1, 0, false},
      {ImageFormat::Tiff, 1, false, false, 1, 0, false},
      {ImageFormat::Tiff, 4, false, false, 4, 0, false},
      {ImageFormat::Tiff, 8, true, false, 8, 0, false},
      {ImageFormat::Tiff, 8, false, false, 8, 0, false},
      {ImageFormat::Tiff, 24, false, false, 24, 0, false},
      {ImageFormat::Tiff, 32, false, false, 32, 0, true},
      {ImageFormat::Png, 1, true, false, 1, 0, false},
      {ImageFormat::Png, 1, false, false, 1, 0, false},
      {ImageFormat::Png, 4, false, false, 4, 0, false},
      {ImageFormat::Png, 8, true, false, 8, 0, false},
      {ImageFormat::Png, 8, false, false, 8, 0, false},
      {ImageFormat::Png, 24, false, false, 24, 0, false},
      {ImageFormat::Png, 32, false, false, 32, 0, true},
      {ImageFormat::Jpeg, 8, true, true, 8, 6, false},
      {ImageFormat::Jpeg, 24, false, true, 24, 12, false},
      {ImageFormat::Jpeg, 32, false, true, 24, 12, false},
      {ImageFormat::Jpeg2000, 1, true, false, 8, 0, false},
      {ImageFormat::Jpeg2000, 8, true, false, 8, 0, false},
      {ImageFormat::Jpeg2000, 8, false, false, 24, 0, false},
      {ImageFormat::Jpeg2000, 24, false, false, 24, 0, false},
      {ImageFormat::Jpeg2000, 1, false, false, 24, 0, false},
      {ImageFormat::Jpeg2000, 4, true, false, 8, 0, false},
      {ImageFormat::Jpeg2000, 4, false, false, 24, 0, false},
      {ImageFormat::Jpeg2000, 32, false, false, 24, 0, false},
  };
  // Every case writes its own file in this folder.
  const auto dir = test::TempDir();
  int n = 0;
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE("format " + std::to_string(static_cast<int>(c.format)) + " bpp " + std::to_string(c.bpp) +
                 (c.grey ? " grey" : ""));
    const int w = 37, h = 19;  // odd width: rows end inside a byte and need padding
    // The seed changes with each case so that every case has different pixels.
    Image image = RandomImage(w, h, c.bpp, 100u + static_cast<uint32_t>(n), c.grey);
    if (c.smooth) {
      // Noise would lose too much through JPEG, so lossy cases use a gradient three times the
      // size: 111 x 57.
      const Image gradient = test::GradientImage(w * 3, h * 3);
      image = gradient;
      if (c.bpp == 32) {  // the same colours with a varying fourth byte, which JPEG drops
        // Rebuilds the image at 32 bits, copying the gradient's colours pixel by pixel.
        ASSERT_TRUE(image.Create(gradient.Width(), gradient.Height(), 32));
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; x < image.Width(); ++x)
            image.SetPixelColor(x, y,
                                Rgb{gradient.GetPixelColor(x, y).blue, gradient.GetPixelColor(x, y).green,
                                    gradient.GetPixelColor(x, y).red, static_cast<uint8_t>(x * 7)});
      }
      // The gradient gets the same 300 x 200 dpi that RandomImage gives, so the resolution checks
      // below hold for every case.
      image.SetXDpi(300);
      image.SetYDpi(200);
      // The 8-bit JPEG case is a grey image.
      if (c.bpp == 8) image.GrayScale();
    }
    if (c.bpp == 32 && c.format == ImageFormat::Tiff) {
      // libtiff's RGBA reader premultiplies unassociated alpha; opaque pixels keep the comparison exact.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.Row(y)[x * 4 + 3] = 255;
    }
    // n is read for the name before it is incremented, so page0 goes with seed 100, page1 with
    // seed 101.
    const std::string path = (dir / ("page" + std::to_string(n++))).string();
    ASSERT_TRUE(image.Save(path, c.format)) << image.LastError();
    // A successful save leaves no error text.
    EXPECT_EQ(image.LastError(), "");

    const Decoded outside = ReadWithOracle(c.format, path);
    // Sizes must match before any pixel comparison, since At indexes by the kit's width.
    ASSERT_EQ(outside.width, image.Width());
    ASSERT_EQ(outside.height, image.Height());
    if (c.format == ImageFormat::Bmp && c.bpp == 32) {
      // Leptonica 1.82 takes 32-bit BMP pixels in red-green-blue byte order; check the stored bytes
      // instead: blue, green, red, alpha, bottom row first, right after the 54 bytes of headers.
      const std::vector<uint8_t> file = ReadFile(path);
      // The file is exactly the header plus the image's stored rows, so the bytes after offset 54
      // are compared with Bits.
      ASSERT_EQ(file.size(), 54 + image.Bits().size());
      EXPECT_TRUE(std::equal(image.Bits().begin(), image.Bits().end(), file.begin() + 54));
    } else {
      // Zero tolerance requires every colour part to be identical; JPEG cases allow 6 or 12.
      EXPECT_LE(MaxDifference(image, outside, c.alpha), c.tolerance);
    }
    if (c.format != ImageFormat::Pnm) {  // PNM has no resolution field that outside readers know
      EXPECT_EQ(outside.xdpi, 300);
      EXPECT_EQ(outside.ydpi, 200);
    }

    Image back;
    // The kit's own reader must also recover depth, resolution and a single frame.
    ASSERT_TRUE(back.Load(path)) << back.LastError();
    EXPECT_EQ(back.BitsPerPixel(), c.loaded_bpp);
    EXPECT_EQ(back.XDpi(), 300);
    EXPECT_EQ(back.YDpi(), 200);
    EXPECT_EQ(back.FrameCount(), 1);
    // Only lossless cases compare the kit's read-back colours exactly.
    if (c.tolerance == 0) {
      EXPECT_EQ(CompareColours(back, image, c.alpha), "");
    }
  }
}

// The TIFF codec option chooses the compression, and a choice that cannot apply to the depth makes
// the save fail.
TEST(ImagingCodecs, TiffCompressionFollowsTheCodecOption) {
  const auto dir = test::TempDir();
  struct Case {
    int bpp;
    int option;
    bool saves;
    uint16_t compression;
  } cases[] = {{1, kTiffCodecDefault, true, COMPRESSION_CCITTFAX4},
               {8, kTiffCodecDefault, true, COMPRESSION_LZW},
               {24, kTiffCodecDefault, true, COMPRESSION_LZW},
               {1, kTiffCodecLzw, true, COMPRESSION_LZW},
               {24, kTiffCodecNone, true, COMPRESSION_NONE},
               {8, kTiffCodecGroup4, false, 0},
               {24, 7, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bpp " + std::to_string(c.bpp) + " option " + std::to_string(c.option));
    // Grey palettes, so the 8-bit cases are grey images.
    Image image = RandomImage(29, 9, c.bpp, 3, true);
    image.SetTiffCodec(c.option);
    const std::string path = (dir / "page.tif").string();
    // Removing the file first means the existence check below shows that a failed save created
    // nothing.
    std::filesystem::remove(path);
    ASSERT_EQ(image.Save(path, ImageFormat::Tiff), c.saves);
    if (!c.saves) {
      EXPECT_NE(image.LastError(), "");
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    uint16_t compression = 0;
    Decoded d = ReadWithLibtiff(path, 0, &compression);
    EXPECT_EQ(compression, c.compression);
    // Every compression chosen here is lossless, so pixels must match exactly.
    EXPECT_EQ(MaxDifference(image, d, false), 0);
  }
}

TEST(ImagingCodecs, ThreePageTiffIsWrittenAndReadFrameByFrame) {
  const auto dir = test::TempDir();
  // Pages of different sizes and depths, so each frame must keep its own layout.
  Image pages[3] = {RandomImage(31, 7, 1, 1, true), RandomImage(17, 9, 8, 2, true),
                    RandomImage(11, 5, 24, 3)};
  // Distinct resolutions per page show that each frame keeps its own values.
  pages[1].SetXDpi(150);
  pages[2].SetYDpi(600);
  const Image* frames[] = {&pages[0], &pages[1], &pages[2]};
  const std::string path = (dir / "scan.tif").string();
  std::string error;
  // SaveTiffFrames writes every frame into one file in the given order.
  ASSERT_TRUE(Image::SaveTiffFrames(path, frames, &error)) << error;

  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  EXPECT_EQ(TIFFNumberOfDirectories(tif), 3u);
  TIFFClose(tif);

  Image reader;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Decoded d = ReadWithLibtiff(path, i);
    ASSERT_EQ(d.width, pages[i].Width());
    EXPECT_EQ(MaxDifference(pages[i], d, false), 0);
    EXPECT_EQ(d.xdpi, pages[i].XDpi());
    EXPECT_EQ(d.ydpi, pages[i].YDpi());
    // The frame to load is chosen before Load; the same reader is reused for every page.
    reader.SelectFrame(i);
    ASSERT_TRUE(reader.Load(path)) << reader.LastError();
    EXPECT_EQ(reader.FrameCount(), 3);
    EXPECT_EQ(reader.BitsPerPixel(), pages[i].BitsPerPixel());
    EXPECT_EQ(reader.XDpi(), pages[i].XDpi());
    EXPECT_EQ(reader.YDpi(), pages[i].YDpi());
    EXPECT_EQ(CompareColours(reader, pages[i]), "");
  }
  // Frames count from 0, so frame 3 of a three-page file does not exist.
  reader.SelectFrame(3);
  EXPECT_FALSE(reader.Load(path));
  EXPECT_NE(reader.LastError().find("frame 3"), std::string::npos) << reader.LastError();
  // The image is still the 24-bit frame 2 loaded last.
  EXPECT_EQ(reader.BitsPerPixel(), 24);  // a failed load leaves the image as it was
  const Image* none[] = {nullptr};
  // An empty frame list and a null frame both fail.
  EXPECT_FALSE(Image::SaveTiffFrames(path, std::span<const Image* const>(), &error));
  EXPECT_FALSE(Image::SaveTiffFrames(path, none, &error));
}

// A long job's TIFF output adds its pages one at a time and lets each go once added: the file is the one
// SaveTiffFrames writes of the pages all held, byte for byte; a frame count not kept fails, leaving the
// file as it was.
TEST(ImagingCodecs, TiffFramesAddedOneAtATimeNeedNotBeHeld) {
  const auto dir = test::TempDir();
  // Builds page i afresh from fixed seeds, so both files below get identical pages; page i gets
  // 100 + 100 i dpi in x.
  auto page = [](int i) {
    Image image = i == 0   ? RandomImage(31, 7, 1, 1, true)
                  : i == 1 ? RandomImage(17, 9, 8, 2, true)
                           : RandomImage(11, 5, 24, 3);
    image.SetXDpi(100 + 100 * i);
    return image;
  };
  const std::string added = (dir / "added.tif").string(), held = (dir / "held.tif").string();
  std::string error;
  // The writer is told the frame count up front; Save checks that count.
  TiffFrameWriter writer(3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.Add(page(i), &error)) << error;  // each gone once added
  ASSERT_TRUE(writer.Save(added, &error)) << error;
  // Rebuilt from the same seeds, these pages are identical to those added above.
  const Image pages[3] = {page(0), page(1), page(2)};
  const Image* frames[] = {&pages[0], &pages[1], &pages[2]};
  ASSERT_TRUE(Image::SaveTiffFrames(held, frames, &error)) << error;
  // The byte-for-byte match shows both paths produce one and the same file.
  EXPECT_EQ(ReadFile(added), ReadFile(held));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MaxDifference(pages[i], ReadWithLibtiff(added, i), false), 0) << i;

  // Every failing writer below targets this file, which must stay unchanged.
  const std::vector<uint8_t> before = ReadFile(held);
  TiffFrameWriter short_of_one(3);
  ASSERT_TRUE(short_of_one.Add(pages[0]));
  ASSERT_TRUE(short_of_one.Add(pages[1]));
  // Two frames of three fail Save, and the error names the count.
  EXPECT_FALSE(short_of_one.Save(held, &error));
  EXPECT_NE(error.find("2 of 3"), std::string::npos) << error;
  TiffFrameWriter one(1);
  ASSERT_TRUE(one.Add(pages[0]));
  // A frame beyond the count fails Add, and the writer then refuses to save.
  EXPECT_FALSE(one.Add(pages[1], &error));
  EXPECT_FALSE(one.Save(held));  // a failed frame fails the file
  TiffFrameWriter empty_frame(1);
  // An empty image is not accepted as a frame.
  EXPECT_FALSE(empty_frame.Add(Image(), &error));
  EXPECT_EQ(error, "a frame is empty");
  EXPECT_FALSE(empty_frame.Save(held));
  // A writer expecting no frames cannot save.
  EXPECT_FALSE(TiffFrameWriter(0).Save(held));
  EXPECT_EQ(ReadFile(held), before);
}

// Files written by libtiff and libpng, not the kit, must load with the right depth, colours and
// resolution.
TEST(ImagingCodecs, ReadsFilesWrittenByOtherWriters) {
  const auto dir = test::TempDir();
  // libtiff: 8-bit white-is-zero grey at 40 dots per centimetre.
  const std::string tiff_path = (dir / "other.tif").string();
  TIFF* tif = TIFFOpen(tiff_path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 5);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  // White-is-zero: the kit must invert, so a sample of 0 is white.
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 40.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 40.0f);
  // Rows are given top first; the kit's y counts from the bottom, so y 1 is this first row.
  uint8_t rows[2][5] = {{0, 50, 100, 150, 255}, {255, 0, 0, 0, 0}};
  TIFFWriteScanline(tif, rows[0], 0, 0);
  TIFFWriteScanline(tif, rows[1], 1, 0);
  TIFFClose(tif);
  Image image;
  ASSERT_TRUE(image.Load(tiff_path)) << image.LastError();
  EXPECT_EQ(image.BitsPerPixel(), 8);
  // 40 per centimetre is 101.6 per inch, rounded to 102.
  EXPECT_EQ(image.XDpi(), 102);  // 40 x 2.54
  EXPECT_EQ(image.GetPixelColor(0, 1), MakeRgb(255, 255, 255));
  EXPECT_EQ(image.GetPixelColor(4, 1), MakeRgb(0, 0, 0));
  // Sample 50 in white-is-zero is 255 - 50 = 205.
  EXPECT_EQ(image.GetPixelColor(1, 1), MakeRgb(205, 205, 205));

  // libpng: 16-bit RGB with an alpha channel becomes 32 bits.
  const std::string png_path = (dir / "other.png").string();
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = 3;
  out.height = 1;
  out.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
  // Three pixels of red, green and blue, each at full 16-bit alpha.
  const uint16_t px[12] = {65535, 0, 0, 65535, 0, 65535, 0, 65535, 0, 0, 65535, 65535};
  ASSERT_TRUE(png_image_write_to_file(&out, png_path.c_str(), 0, px, 0, nullptr));
  ASSERT_TRUE(image.Load(png_path)) << image.LastError();
  EXPECT_EQ(image.BitsPerPixel(), 32);
  // Rgb lists blue, green, red, alpha: the first pixel is opaque red.
  EXPECT_EQ(image.GetPixelColor(0, 0), (Rgb{0, 0, 255, 255}));
  EXPECT_EQ(image.XDpi(), 96);  // no pHYs
}

// Encoding to memory and saving to a file give the same bytes, and grey is stored as one
// component.
TEST(ImagingCodecs, JpegDecodesFromMemoryAndWritesGreyAsOneComponent) {
  const auto dir = test::TempDir();
  Image grey = RandomImage(16, 16, 8, 1, true);
  grey.SetJpegQuality(100);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(grey.Encode(bytes, ImageFormat::Jpeg));
  Image from_memory;
  ASSERT_TRUE(from_memory.Decode(bytes)) << from_memory.LastError();
  EXPECT_EQ(from_memory.BitsPerPixel(), 8);
  // RandomImage gives 300 dpi, which the JPEG bytes must carry.
  EXPECT_EQ(from_memory.XDpi(), 300);
  const std::string path = (dir / "grey.jpg").string();
  ASSERT_TRUE(grey.Save(path, ImageFormat::Jpeg));
  int components = 0;
  ReadWithLibjpeg(path, &components);
  EXPECT_EQ(components, 1);
  // Encode and Save must give identical bytes.
  EXPECT_EQ(ReadFile(path), bytes);
  // A lower quality gives a smaller file.
  Image colour = test::GradientImage(64, 64);
  std::vector<uint8_t> high, low;
  colour.SetJpegQuality(95);
  colour.Encode(high, ImageFormat::Jpeg);
  colour.SetJpegQuality(20);
  colour.Encode(low, ImageFormat::Jpeg);
  // Same gradient at quality 95 and 20; the lower quality must give the smaller output.
  EXPECT_LT(low.size(), high.size());
}

TEST(ImagingCodecs, Jp2WritesOneGreyComponentAndReadsABareCodeStreamLikeItsJp2) {
  const auto dir = test::TempDir();
  const std::string path = (dir / "grey.j2k").string();
  // The .j2k name does not choose the layout: the kit writes a JP2 file with boxes, which the
  // searches below rely on.
  ASSERT_TRUE(RandomImage(9, 9, 8, 1, true).Save(path, ImageFormat::Jpeg2000));
  int components = 0;
  ReadWithOpenJpeg(path, &components);
  EXPECT_EQ(components, 1);
  std::vector<uint8_t> file = ReadFile(path);
  // The colour box names the greyscale space (enumerated, sLUM = 17), and there is no palette box.
  const char colr[] = "colr";
  auto box = std::search(file.begin(), file.end(), colr, colr + 4);
  // The tag and the seven bytes after it must lie inside the file.
  ASSERT_GE(std::distance(box, file.end()), 11);
  // Bytes after the tag: method 1 (enumerated), precedence 0, approximation 0, then the four-byte
  // colour space.
  EXPECT_EQ(std::vector<uint8_t>(box + 4, box + 11), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 17}));
  const char pclr[] = "pclr";
  EXPECT_EQ(std::search(file.begin(), file.end(), pclr, pclr + 4), file.end());
  // The code-stream alone (after its box header), the usual content of a .j2k file, gives the same pixels
  // as the JP2 file around it, whether its format is detected or named.
  const char tag[] = "jp2c";
  auto at = std::search(file.begin(), file.end(), tag, tag + 4);
  ASSERT_NE(at, file.end());
  // Everything after the tag is the code-stream.
  std::vector<uint8_t> bare(at + 4, file.end());
  // A JPEG 2000 code-stream starts with the marker FF 4F.
  ASSERT_EQ(bare[0], 0xFF);
  ASSERT_EQ(bare[1], 0x4F);
  EXPECT_EQ(DetectFormat(bare), ImageFormat::Jpeg2000);
  Image twin, image;
  ASSERT_TRUE(twin.Load(path));
  ASSERT_TRUE(image.Decode(bare)) << image.LastError();
  // Detected or named, the bare stream must decode to the pixels the JP2 file gives.
  EXPECT_EQ(CompareColours(image, twin), "");
  ASSERT_TRUE(image.Decode(bare, ImageFormat::Jpeg2000)) << image.LastError();
  EXPECT_EQ(CompareColours(image, twin), "");
  // A damaged code-stream fails cleanly.
  bare.resize(bare.size() / 2);
  EXPECT_FALSE(image.Decode(bare));
}

TEST(ImagingCodecs, Jp2WithSubsampledColourLoadsItsFirstComponentAsGrey) {
  // OpenJPEG writes a JP2 file whose second and third components have half the width and height (4:2:0).
  const auto dir = test::TempDir();
  const std::string path = (dir / "subsampled.jp2").string();
  // A small image whose chroma components are half size: 6 x 5.
  const OPJ_UINT32 w = 12, h = 10;
  opj_image_cmptparm_t params[3];
  std::memset(params, 0, sizeof params);
  for (int i = 0; i < 3; ++i) {
    params[i].dx = params[i].dy = i == 0 ? 1 : 2;
    params[i].w = i == 0 ? w : w / 2;
    params[i].h = i == 0 ? h : h / 2;
    params[i].prec = 8;
  }
  // Three components in YCC colour, luma at full size.
  opj_image_t* source = opj_image_create(3, params, OPJ_CLRSPC_SYCC);
  ASSERT_NE(source, nullptr);
  // The image area is set to the luma size, which the subsampled components cover at step 2.
  source->x1 = w;
  source->y1 = h;
  // Luma samples i times 2 run from 0 to 238, inside 8 bits, and differ at every pixel.
  for (OPJ_UINT32 i = 0; i < w * h; ++i) source->comps[0].data[i] = static_cast<OPJ_INT32>(i * 2);
  for (int c = 1; c < 3; ++c)
    for (OPJ_UINT32 i = 0; i < w * h / 4; ++i) source->comps[c].data[i] = 128;
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // Only two resolution levels, keeping the decomposition within components as small as 6 x 5.
  parameters.numresolution = 2;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  const bool written = opj_setup_encoder(codec, &parameters, source) &&
                       opj_start_compress(codec, source, stream) && opj_encode(codec, stream) &&
                       opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  // Stream and codec are released before this check, so a failed write leaks neither.
  ASSERT_TRUE(written);

  Image image;
  ASSERT_TRUE(image.Load(path, ImageFormat::Jpeg2000)) << image.LastError();
  EXPECT_EQ(image.BitsPerPixel(), 8);
  // The first component alone becomes an 8-bit grey-ramp image.
  EXPECT_TRUE(image.IsGreyRamp());
  ASSERT_EQ(image.Width(), static_cast<int>(w));
  ASSERT_EQ(image.Height(), static_cast<int>(h));
  for (OPJ_UINT32 i = 0; i < w * h; ++i)  // lossless: the first component's samples, top row first
    ASSERT_EQ(image.GetPixelIndex(static_cast<int>(i % w), static_cast<int>(h - 1 - i / w)), i * 2) << i;
  // Freed only at the end; an earlier failed assertion returns before this.
  opj_image_destroy(source);
}

// The file's bytes choose the format when loading, the caller chooses it when saving, and naming a
// wrong format fails.
TEST(ImagingCodecs, FormatIsTakenFromContentOnLoadAndFromTheCallerOnSave) {
  const auto dir = test::TempDir();
  const Image image = RandomImage(8, 8, 24, 5);
  for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff,
                        ImageFormat::Jpeg2000, ImageFormat::Pnm}) {
    SCOPED_TRACE(static_cast<int>(f));
    // Every format is written under the same BMP name.
    const std::string path = (dir / "misnamed.bmp").string();  // the name does not decide
    ASSERT_TRUE(image.Save(path, f));
    EXPECT_EQ(DetectFormat(ReadFile(path)), f);
    Image back;
    EXPECT_TRUE(back.Load(path)) << back.LastError();
    EXPECT_TRUE(back.Load(path, f));
    // Always a format other than f: BMP for PNG, PNG for the rest.
    const ImageFormat other = f == ImageFormat::Png ? ImageFormat::Bmp : ImageFormat::Png;
    EXPECT_FALSE(back.Load(path, other));
    EXPECT_NE(back.LastError(), "");
  }
  std::vector<uint8_t> bytes;
  // Encoding needs a known format and a non-empty image.
  EXPECT_FALSE(image.Encode(bytes, ImageFormat::Unknown));
  EXPECT_FALSE(Image().Encode(bytes, ImageFormat::Png));
  Image none;
  EXPECT_FALSE(none.Load((dir / "missing.png").string()));
  // A failed load names the file in the error and leaves zero frames.
  EXPECT_NE(none.LastError().find("missing.png"), std::string::npos);
  EXPECT_EQ(none.FrameCount(), 0);
}

TEST(ImagingCodecs, Bmp24FileHeaderIsTheStartOfTheEncodedFile) {
  // Widths of every row padding (3 x width mod 4 = 0, 3, 2, 1) and resolutions that the image stores
  // as given or as 96.
  struct Case {
    int width, height, xdpi, ydpi;
  } cases[] = {{1, 1, 96, 96}, {2, 3, 150, 300}, {3, 2, 0, -7}, {4, 5, 600, 72}, {1275, 4, 150, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Image image = RandomImage(c.width, c.height, 24, c.width);
    image.SetXDpi(c.xdpi);
    image.SetYDpi(c.ydpi);
    std::vector<uint8_t> file;
    ASSERT_TRUE(image.Encode(file, ImageFormat::Bmp));
    // The header is built from the requested resolutions, including 0 and -7, and must still equal
    // the bytes Encode wrote.
    const std::vector<uint8_t> header = Bmp24FileHeader(c.width, c.height, c.xdpi, c.ydpi);
    ASSERT_EQ(header.size(), 54u);
    EXPECT_EQ(header, std::vector<uint8_t>(file.begin(), file.begin() + 54));
    // The rows that follow are the stored rows (bottom row first, padded), so the file is header + rows.
    EXPECT_EQ(file.size(),
              54 + static_cast<size_t>(c.height) * ((3 * static_cast<size_t>(c.width) + 3) / 4 * 4));
  }
  // Zero or negative sizes give no header.
  EXPECT_TRUE(Bmp24FileHeader(0, 5, 96, 96).empty());
  EXPECT_TRUE(Bmp24FileHeader(5, 0, 96, 96).empty());
  EXPECT_TRUE(Bmp24FileHeader(-1, 5, 96, 96).empty());
  // 37,838 x 37,838 pixels make a file of 4,295,218,462 bytes, beyond the 32-bit size field; a pixel less
  // a side (4,294,953,598 bytes) fits.
  EXPECT_FALSE(Bmp24FileHeader(37837, 37837, 96, 96).empty());
  // There a row is 113,516 bytes after padding, and 37,838 rows exceed 4,294,967,295, the largest
  // 32-bit size.
  EXPECT_TRUE(Bmp24FileHeader(37838, 37838, 96, 96).empty());
}

// BmpFileHead gives everything before the pixel rows; with Bits appended it must be the whole
// encoded file at every depth.
TEST(ImagingCodecs, BmpFileHeadAndTheStoredRowsAreTheEncodedFile) {
  // Every depth, palettes of their own, rows padded by every amount; a file written from the head and the
  // image's own rows is the file Encode writes, byte for byte, and reads back as the image.
  struct Case {
    int width, height, bpp;
    bool palette;
  } cases[] = {{1, 1, 1, false}, {9, 3, 1, true},   {13, 2, 4, true}, {3, 5, 8, false},
               {6, 4, 8, true},  {5, 3, 24, false}, {7, 2, 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    // Palette cases get random palettes; the others get the grey ramp.
    Image image = RandomImage(c.width, c.height, c.bpp, c.width + c.bpp, /*grey=*/!c.palette);
    image.SetXDpi(200);
    image.SetYDpi(100);
    std::vector<uint8_t> file;
    ASSERT_TRUE(image.Encode(file, ImageFormat::Bmp));
    std::vector<uint8_t> written = BmpFileHead(image);
    ASSERT_FALSE(written.empty());
    // Bits holds the rows as stored in the file, padding included.
    written.insert(written.end(), image.Bits().begin(), image.Bits().end());
    EXPECT_EQ(written, file);
    Image read;
    ASSERT_TRUE(read.Decode(written, ImageFormat::Bmp));
    // Decoding the assembled file must give back the same stored rows and palette size.
    EXPECT_TRUE(std::equal(read.Bits().begin(), read.Bits().end(), image.Bits().begin(), image.Bits().end()));
    EXPECT_EQ(read.PaletteSize(), image.PaletteSize());
  }
  // An empty image has no head.
  EXPECT_TRUE(BmpFileHead(Image()).empty());
}

TEST(ImagingCodecs, FailedSaveLeavesTheOldFile) {
  const auto dir = test::TempDir();
  const std::string path = (dir / "page.tif").string();
  Image one_bit = RandomImage(8, 8, 1, 1, true);
  // A valid file is written first so a failed save has something to keep.
  ASSERT_TRUE(one_bit.Save(path, ImageFormat::Tiff));
  const std::vector<uint8_t> before = ReadFile(path);
  Image grey = RandomImage(8, 8, 8, 1, true);
  grey.SetTiffCodec(kTiffCodecGroup4);
  // Group 4 does not apply to 8 bits, so this save fails and the earlier file must be unchanged.
  EXPECT_FALSE(grey.Save(path, ImageFormat::Tiff));
  EXPECT_EQ(ReadFile(path), before);
  // A folder that does not exist makes the save fail with error text.
  EXPECT_FALSE(one_bit.Save((dir / "no/such/folder/x.png").string(), ImageFormat::Png));
  EXPECT_NE(one_bit.LastError(), "");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace imaging
