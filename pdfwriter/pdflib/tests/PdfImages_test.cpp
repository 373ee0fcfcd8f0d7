// The image classes: each variant of JPEG, JPEG 2000, TIFF and PNG loaded, checked field by field, put on
// a page and rendered by pdftoppm against the file as its own library decodes it; the files each loader
// refuses, with their codes and messages.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfJpeg2000Image.h"
#include "pdflib/PdfJpegImage.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPngImage.h"
#include "pdflib/PdfTiffImage.h"
#include "pdflib/PdfXObjectMgr.h"

using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::TempDir;

namespace {

// The four loader families; Load and Decode switch on it, and each case names one of them.
enum Format { kJpeg, kJp2, kTiff, kPng };

// Loads a file into a new image of its format and sets the filter the way the writer front does.
std::unique_ptr<PdfImage> Load(PdfDoc& doc, Format format, const std::string& path) {
  switch (format) {
    case kJpeg: {
      auto image = std::make_unique<PdfJpegImage>(&doc);
      image->LoadFromFile(path.c_str());
      return image;
    }
    case kJp2: {
      auto image = std::make_unique<PdfJpeg2000Image>(&doc);
      image->LoadFromFile(path.c_str());
      // JPEG 2000 data are carried as they are (every JPEG 2000 case expects unchanged), so the
      // filter is set to JPX after loading.
      image->SetFilter(kPdfFilterJpx);
      return image;
    }
    case kTiff: {
      auto image = std::make_unique<PdfTiffImage>(&doc);
      image->LoadFromFile(path.c_str());
      // A TIFF reports the filter that its load chose, and that filter is set only when the load
      // succeeded, because a TIFF that cannot be opened returns without an exception.
      if (image->IsLoaded()) image->SetFilter(image->GetFilter());
      return image;
    }
    case kPng: {
      auto image = std::make_unique<PdfPngImage>(&doc);
      image->LoadFromFile(path.c_str());
      // PNG samples are stored and written through Flate.
      image->SetFilter(kPdfFilterFlateEncode);
      return image;
    }
  }
  // Reached only with a value outside the enum.
  return nullptr;
}

// Registers the image and draws it on a page of its size in points (one point per pixel), then writes
// the document to path.
void WriteImagePage(PdfDoc& doc, std::unique_ptr<PdfImage> image, const std::string& path) {
  // The raw pointer is taken before release() hands the image to AddXObject, so any later use goes
  // through this pointer.
  PdfImage* shown = image.get();
  doc.AddXObject(image.release(), nullptr);
  PdfPage* page = doc.AddPage();
  int w = static_cast<int>(shown->GetWidth());
  int h = static_cast<int>(shown->GetHeight());
  page->SetSize(w, h);
  // The resource name must be the same one that the Do operator below uses.
  page->AddXObjectResource(shown, shown->GetName());
  // Scales the unit square to w by h points with cm, so the image fills the page; a 48 by 32 image
  // gives "48 0 0 32 0 0 cm".
  std::string ops =
      "q\n" + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm\n/" + shown->GetName() + " Do\nQ\n";
  page->GetContents()->GetData()->Write(ops.data(), static_cast<int>(ops.size()));
  doc.WriteToFile(path.c_str());
}

// The object as it is written in the file, or "(none)" for a missing entry, so that an absent
// entry also compares as a string.
std::string ObjectText(PdfObject* object) {
  return object != nullptr ? pdftest::ValueBytes(*object) : "(none)";
}

// One variant to load: the writer that makes the source file, and the values that the loaded image
// must report.
struct LoadCase {
  std::string name;
  Format format;
  std::function<bool(const std::string&)> write;
  // The size in pixels, which also becomes the page size in points.
  unsigned width, height;
  // kind is one of the kCs colour-space values; in the cases below xDpi and yDpi are 96 whenever
  // the file gives no usable resolution.
  int bits, kind, xDpi, yDpi;
  int filter;              // stream filter flags after loading
  bool unchanged;          // the stream data are the file's bytes (a TIFF's strip)
  std::string decode;      // the Decode entry as written, or "(none)"
  int tolerance;           // largest colour difference of the rendering; -1: not compared
  std::string colorSpace;  // the ColorSpace entry as written when it is not a plain name, or ""
};

// A TiffSpec with these four fields set and every other field left at its default.
pdftest::TiffSpec Tiff(int bits, int spp, int photometric, int compression) {
  pdftest::TiffSpec spec;
  spec.bits = bits;
  spec.samplesPerPixel = spp;
  spec.photometric = photometric;
  spec.compression = compression;
  return spec;
}

std::vector<LoadCase> LoadCases() {
  using namespace pdftest;
  // Each helper wraps a spec into the writer that a case stores; the spec is captured by value, so
  // each case keeps its own copy.
  auto tiff = [](TiffSpec spec) { return [spec](const std::string& p) { return WriteTiff(p, spec); }; };
  auto png = [](PngSpec spec) { return [spec](const std::string& p) { return WritePng(p, spec); }; };
  auto jpeg = [](JpegSpec spec) { return [spec](const std::string& p) { return WriteJpeg(p, spec); }; };
  // Every JPEG 2000 source is 40 by 24; this helper passes true, and the code-stream case below
  // passes false.
  auto jp2 = [](int components, int dpi) {
    return [=](const std::string& p) { return WriteJp2(p, 40, 24, components, true, dpi); };
  };
  // The Group 4 spec from which the other fax variants are copied.
  TiffSpec g4 = Tiff(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4);
  // Noise codes to more bytes in Group 4 than the samples take: the whole strip must still be carried.
  TiffSpec g4Noise = g4;
  // One byte for every eight pixels of each row, the packed size of a 1-bit image: 64 / 8 × 48 =
  // 384 bytes.
  g4Noise.samples.resize(static_cast<std::size_t>(g4.width / 8) * g4.height);
  // Bytes scrambled from the index give a pattern that Group 4 cannot shrink.
  for (std::size_t i = 0; i < g4Noise.samples.size(); ++i)
    g4Noise.samples[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  TiffSpec g4Strips = g4;
  // Seven rows per strip split the 48 rows into 7 strips, so the data no longer match a single
  // strip of the file (unchanged is false).
  g4Strips.rowsPerStrip = 7;
  TiffSpec g4Lsb = g4;
  // With the LSB-first bit order the strip is not carried as it is (unchanged is false).
  g4Lsb.fillOrder = FILLORDER_LSB2MSB;
  TiffSpec g4BlackIsZero = g4;
  // Black-is-zero keeps the carried strip, but a Decode of [1 0] is added to invert it.
  g4BlackIsZero.photometric = PHOTOMETRIC_MINISBLACK;
  TiffSpec g3 = Tiff(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3);
  TiffSpec g3TwoD = g3;
  g3TwoD.group3TwoD = true;
  TiffSpec greyStrips = Tiff(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE);
  greyStrips.rowsPerStrip = 5;
  TiffSpec whiteIsZero = Tiff(8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE);
  // 118.11 pixels per centimetre must come out as 300 dpi, since 118.11 × 2.54 ≈ 300.
  whiteIsZero.resolutionUnit = RESUNIT_CENTIMETER;
  whiteIsZero.xResolution = 118.11f;
  whiteIsZero.yResolution = 118.11f;
  TiffSpec bitonal = Tiff(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE);
  // A resolution just below 300 is expected as 299, so the value is truncated, while the vertical
  // resolution stays at 300.
  bitonal.xResolution = 299.9f;
  TiffSpec rgbLzw = Tiff(8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW);
  TiffSpec rgbPredictor = rgbLzw;
  // With predictor 2 the strip is decoded and stored for Flate instead of being carried as LZW.
  rgbPredictor.predictor = 2;
  // LZW as TIFF files before revision 5 coded it, codes packed from the least significant bit: PDF's
  // LZWDecode cannot read it, so the strip is decoded rather than carried. One grey row of four pixels:
  // clear, 10, 20, 30, 40, end of information, nine bits each.
  TiffSpec oldLzw = Tiff(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW);
  oldLzw.width = 4;
  oldLzw.height = 1;
  {
    // Packs the 9-bit codes LSB-first: each code is ORed above the bits already pending, and whole
    // bytes are then shifted out from the bottom; six codes make 54 bits, which is six full bytes
    // plus six bits left over, written as a seventh byte.
    uint32_t pending = 0;
    int count = 0;
    for (uint32_t code : {256u, 10u, 20u, 30u, 40u, 257u}) {
      pending |= code << count;
      for (count += 9; count >= 8; count -= 8, pending >>= 8)
        oldLzw.rawStrip.push_back(static_cast<char>(pending & 0xFF));
    }
    if (count > 0) oldLzw.rawStrip.push_back(static_cast<char>(pending & 0xFF));
  }
  TiffSpec palette = Tiff(4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW);
  // Sixteen entries per channel, red then green then blue, each an 8-bit value scaled to 16 bits
  // by multiplying by 257 (255 becomes 65535).
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 16; ++i)
      palette.colorMap.push_back(static_cast<uint16_t>(((i * (c + 3) * 17) % 256) * 257));
  }
  TiffSpec cmyk = Tiff(8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE);
  TiffSpec ycbcrJpeg = Tiff(8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG);
  // Sixteen rows per strip give three strips for the 48 rows.
  ycbcrJpeg.rowsPerStrip = 16;
  // One JPEG strip leans on the file's JPEGTables, which a copied strip would lose: it is decoded too.
  TiffSpec ycbcrJpegOneStrip = Tiff(8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG);
  TiffSpec greyJpegOneStrip = Tiff(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_JPEG);

  // A 40 by 30 grey image of 8 bits without a resolution, as the expected values of "png grey"
  // show.
  PngSpec grey;
  PngSpec grey1 = grey;
  grey1.bits = 1;
  // 11811 pixels per metre is 300 dpi, since 11811 × 0.0254 ≈ 300.
  grey1.pixelsPerMetre = 11811;
  PngSpec rgba16;
  rgba16.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  // 16-bit RGBA is expected to come out as RGB with 8 bits per component.
  rgba16.bits = 16;
  PngSpec palette4;
  palette4.colorType = PNG_COLOR_TYPE_PALETTE;
  palette4.bits = 4;
  palette4.paletteEntries = 16;
  PngSpec interlaced;
  interlaced.colorType = PNG_COLOR_TYPE_RGB;
  interlaced.interlaced = true;
  PngSpec greyAlpha;
  greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  PngSpec palette8Interlaced;
  palette8Interlaced.colorType = PNG_COLOR_TYPE_PALETTE;
  palette8Interlaced.paletteEntries = 256;
  palette8Interlaced.interlaced = true;
  PngSpec aspectOnly;
  // With the unit unknown the value is only an aspect ratio, so the resolution falls back to 96.
  aspectOnly.pixelsPerMetre = 2;
  aspectOnly.physUnit = PNG_RESOLUTION_UNKNOWN;

  JpegSpec jpegGrey;
  jpegGrey.components = 1;
  jpegGrey.colorSpace = JCS_GRAYSCALE;
  JpegSpec jpegColour;
  jpegColour.densityUnit = 2;
  // JFIF unit 2 means dots per centimetre, so 118 gives 118 × 2.54 ≈ 299.7, which is expected as
  // 300.
  jpegColour.xDensity = jpegColour.yDensity = 118;
  JpegSpec jpegNoDensity;
  // Zero densities give no resolution, so 96 is reported.
  jpegNoDensity.xDensity = jpegNoDensity.yDensity = 0;
  JpegSpec jpegAspect;
  // Unit 0 makes the densities a pixel aspect ratio, so 96 again.
  jpegAspect.densityUnit = 0;
  jpegAspect.xDensity = 1;
  jpegAspect.yDensity = 2;
  JpegSpec ycck;
  ycck.components = 4;
  // YCCK is stored as DeviceCMYK with a Decode of [1 0] for each of the four components, inverting
  // all of them.
  ycck.colorSpace = JCS_YCCK;

  const int flate = kPdfFilterFlateEncode;
  const std::string none = "(none)";
  // The Decode entry that inverts one component, as it is written with its trailing space.
  const std::string inverted = "[1 0 ]";
  return {
      {"jpeg grey", kJpeg, jpeg(jpegGrey), 48, 32, 8, kCsDeviceGray, 300, 300, kPdfFilterDct, true, none, -1,
       ""},
      {"jpeg colour per cm", kJpeg, jpeg(jpegColour), 48, 32, 8, kCsDeviceRGB, 300, 300, kPdfFilterDct, true,
       none, -1, ""},
      {"jpeg density 0", kJpeg, jpeg(jpegNoDensity), 48, 32, 8, kCsDeviceRGB, 96, 96, kPdfFilterDct, true,
       none, -1, ""},
      {"jpeg aspect only", kJpeg, jpeg(jpegAspect), 48, 32, 8, kCsDeviceRGB, 96, 96, kPdfFilterDct, true,
       none, -1, ""},
      {"jpeg ycck", kJpeg, jpeg(ycck), 48, 32, 8, kCsDeviceCMYK, 96, 96, kPdfFilterDct, true,
       "[1 0 1 0 1 0 1 0 ]", -1, ""},
      {"jp2 grey", kJp2, jp2(1, 300), 40, 24, 1, kCsDeviceGray, 300, 300, kPdfFilterJpx, true, none, 0, ""},
      {"jp2 colour", kJp2, jp2(3, 0), 40, 24, 3, kCsDeviceRGB, 96, 96, kPdfFilterJpx, true, none, 0, ""},
      // A bare code-stream (a .j2k file) holds no resolution.
      {"j2k code-stream", kJp2, [](const std::string& p) { return WriteJp2(p, 40, 24, 3, false, 0); }, 40, 24,
       3, kCsDeviceRGB, 96, 96, kPdfFilterJpx, true, none, 0, ""},
      {"jp2 four components", kJp2, jp2(4, 0), 40, 24, 4, kCsDeviceCMYK, 96, 96, kPdfFilterJpx, true, none,
       -1, ""},
      {"jp2 two components", kJp2, jp2(2, 0), 40, 24, 2, kCsUnset, 96, 96, kPdfFilterJpx, true, none, -1,
       none},
      {"tiff g4 one strip", kTiff, tiff(g4), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax, true,
       none, 0, ""},
      {"tiff g4 noise", kTiff, tiff(g4Noise), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax, true,
       none, 0, ""},
      {"tiff g4 strips", kTiff, tiff(g4Strips), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax, false,
       none, 0, ""},
      {"tiff g4 fill order 2", kTiff, tiff(g4Lsb), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax,
       false, none, 0, ""},
      {"tiff g4 black is zero", kTiff, tiff(g4BlackIsZero), 64, 48, 1, kCsDeviceGray, 300, 300,
       kPdfFilterCcittFax, true, inverted, 0, ""},
      {"tiff g3", kTiff, tiff(g3), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax, false, none, 0,
       ""},
      {"tiff g3 2d", kTiff, tiff(g3TwoD), 64, 48, 1, kCsDeviceGray, 300, 300, kPdfFilterCcittFax, false, none,
       0, ""},
      {"tiff grey strips", kTiff, tiff(greyStrips), 64, 48, 8, kCsDeviceGray, 300, 300, flate, false, none, 0,
       ""},
      {"tiff white is zero per cm", kTiff, tiff(whiteIsZero), 64, 48, 8, kCsDeviceGray, 300, 300, flate, true,
       inverted, 0, ""},
      {"tiff bitonal uncompressed", kTiff, tiff(bitonal), 64, 48, 1, kCsDeviceGray, 299, 300, flate, true,
       inverted, 0, ""},
      {"tiff rgb lzw", kTiff, tiff(rgbLzw), 64, 48, 8, kCsDeviceRGB, 300, 300, kPdfFilterLzw, true, none, 0,
       ""},
      {"tiff lzw old style", kTiff, tiff(oldLzw), 4, 1, 8, kCsDeviceGray, 300, 300, flate, false, none, 0,
       ""},
      {"tiff rgb lzw predictor", kTiff, tiff(rgbPredictor), 64, 48, 8, kCsDeviceRGB, 300, 300, flate, false,
       none, 0, ""},
      {"tiff palette", kTiff, tiff(palette), 64, 48, 4, kCsIndexed, 300, 300, kPdfFilterLzw, true, none, 0,
       "indexed"},
      {"tiff cmyk", kTiff, tiff(cmyk), 64, 48, 8, kCsDeviceCMYK, 300, 300, flate, false, none, -1, ""},
      {"tiff jpeg ycbcr", kTiff, tiff(ycbcrJpeg), 64, 48, 8, kCsDeviceRGB, 300, 300, flate, false, none, 0,
       ""},
      {"tiff jpeg ycbcr one strip", kTiff, tiff(ycbcrJpegOneStrip), 64, 48, 8, kCsDeviceRGB, 300, 300, flate,
       false, none, 0, ""},
      {"tiff jpeg grey one strip", kTiff, tiff(greyJpegOneStrip), 64, 48, 8, kCsDeviceGray, 300, 300, flate,
       false, none, 0, ""},
      {"png grey", kPng, png(grey), 40, 30, 8, kCsDeviceGray, 96, 96, flate, false, none, 0, ""},
      {"png 1 bit 300 dpi", kPng, png(grey1), 40, 30, 1, kCsDeviceGray, 300, 300, flate, false, none, 0, ""},
      {"png rgba 16", kPng, png(rgba16), 40, 30, 8, kCsDeviceRGB, 96, 96, flate, false, none, 0, ""},
      {"png palette 4", kPng, png(palette4), 40, 30, 4, kCsIndexed, 96, 96, flate, false, none, 0, "indexed"},
      {"png interlaced", kPng, png(interlaced), 40, 30, 8, kCsDeviceRGB, 96, 96, flate, false, none, 0, ""},
      {"png grey alpha", kPng, png(greyAlpha), 40, 30, 8, kCsDeviceGray, 96, 96, flate, false, none, 0, ""},
      {"png palette interlaced", kPng, png(palette8Interlaced), 40, 30, 8, kCsIndexed, 96, 96, flate, false,
       none, 0, "indexed"},
      {"png aspect only", kPng, png(aspectOnly), 40, 30, 8, kCsDeviceGray, 96, 96, flate, false, none, 0, ""},
  };
}

// Decodes the source with its format's own library into RGB pixels, for comparison with what is
// extracted or rendered from the PDF.
pdftest::RgbPixels Decode(Format format, const std::string& path) {
  switch (format) {
    case kJpeg:
      return pdftest::DecodeJpeg(path);
    case kJp2:
      return pdftest::DecodeJp2(path);
    case kTiff:
      return pdftest::DecodeTiff(path);
    case kPng:
      return pdftest::DecodePng(path);
  }
  return {};
}

// For each case: write the source, load it, compare every reported field, join the stream blocks
// and compare them with the file's bytes (or its raw TIFF strip), then write a one-page PDF, let
// qpdf check it and compare the extracted or rendered image with the source.
TEST(PdfImageLoad, EachVariantLoadsAndRendersAsItsLibraryDecodesIt) {
  TempDir dir;
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    std::string source = dir.File("source");
    ASSERT_TRUE(c.write(source));
    PdfDoc doc;
    doc.NewDoc();
    std::unique_ptr<PdfImage> image = Load(doc, c.format, source);
    ASSERT_TRUE(image->IsLoaded());
    EXPECT_EQ(image->GetWidth(), c.width);
    EXPECT_EQ(image->GetHeight(), c.height);
    EXPECT_EQ(image->GetBitsPerComponent(), c.bits);
    EXPECT_EQ(image->GetColorSpaceKind(), c.kind);
    EXPECT_EQ(image->GetXResolution(), c.xDpi);
    EXPECT_EQ(image->GetYResolution(), c.yDpi);
    // PdfStream::GetFilter is named explicitly because PdfTiffImage has a GetFilter of its own,
    // which answers from the compression it holds.
    EXPECT_EQ(image->PdfStream::GetFilter(), c.filter);
    EXPECT_EQ(ObjectText(image->GetElement("Decode")), c.decode);
    std::string data;
    // The stream data may be split into blocks, which are joined in order before the comparison.
    for (int i = 0; i < image->GetData()->GetBlockCount(); ++i) {
      int length = 0;
      const char* block = image->GetData()->GetBlock(i, &length);
      data.append(block, static_cast<std::size_t>(length));
    }
    if (c.name == "tiff g4 noise") {
      // More bytes than the 384 of the packed samples, so the strip that is carried really is
      // larger than the image.
      ASSERT_GT(data.size(), 64u / 8 * 48);
    }
    // Carried data: the whole file, or for a TIFF its one strip.
    EXPECT_EQ(data == (c.format == kTiff ? pdftest::TiffRawStrip(source) : pdftest::ReadFile(source)),
              c.unchanged);
    // For non-RGB TIFFs stored for Flate, the stream must hold exactly the samples that libtiff
    // decodes; RGB cases are not compared here.
    if (c.format == kTiff && c.filter == kPdfFilterFlateEncode && c.kind != kCsDeviceRGB) {
      // Samples stored as libtiff decodes them, row after row.
      EXPECT_TRUE(data == [&] {
        auto s = pdftest::TiffSamples(source);
        return std::string(s.begin(), s.end());
      }());
    }
    PdfImage* shown = image.get();
    std::string pdf = dir.File("page.pdf");
    WriteImagePage(doc, std::move(image), pdf);
    auto check = RunCommand("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // An indexed space is written as [/Indexed /DeviceRGB hival <hex> ], with hival = 2^bits − 1
    // and six hex digits per entry; for 4 bits that is hival 15 and 96 digits, so the length is
    // the 26 fixed characters plus 2 plus 96, which is 124.
    if (c.colorSpace == "indexed") {
      std::string space = ObjectText(shown->GetElement("ColorSpace"));
      int entries = 1 << c.bits;
      EXPECT_EQ(space.rfind("[/Indexed /DeviceRGB " + std::to_string(entries - 1) + " <", 0), 0u) << space;
      EXPECT_EQ(space.size(), std::string("[/Indexed /DeviceRGB  <> ]").size() +
                                  std::to_string(entries - 1).size() + static_cast<std::size_t>(entries) * 6);
    } else if (!c.colorSpace.empty()) {
      EXPECT_EQ(ObjectText(shown->GetElement("ColorSpace")), c.colorSpace);
    }
    // ExtractImage takes the stored image out of the PDF, and no difference at all is allowed;
    // CMYK JPEGs are not compared this way.
    if (c.format == kJpeg && c.kind != kCsDeviceCMYK) {
      // pdftoppm smooths JPEG images as it draws them; the stream itself must decode to the file's pixels.
      EXPECT_EQ(pdftest::MaxDifference(pdftest::ExtractImage(pdf, dir.path()), Decode(c.format, source)), 0);
    }
    // A tolerance of -1 skips the render; every compared case allows 0, and rendering at 72 dpi
    // makes one point exactly one pixel.
    if (c.tolerance >= 0) {
      EXPECT_LE(pdftest::MaxDifference(pdftest::RenderPage(pdf, 72, dir.path()), Decode(c.format, source)),
                c.tolerance);
    }
  }
}

// Carried CCITT data are described as Group 4 with the image's size.
TEST(PdfImageLoad, FaxDataWriteGroup4Parameters) {
  TempDir dir;
  std::string source = dir.File("g3.tif");
  pdftest::TiffSpec spec = Tiff(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3);
  ASSERT_TRUE(pdftest::WriteTiff(source, spec));
  PdfDoc doc;
  doc.NewDoc();
  auto image = Load(doc, kTiff, source);
  PdfImage* shown = image.get();
  WriteImagePage(doc, std::move(image), dir.File("page.pdf"));
  EXPECT_EQ(ObjectText(shown->GetElement("Filter")), "/CCITTFaxDecode");
  // K -1 selects pure two-dimensional (Group 4) coding, although the source file is Group 3, whose
  // strip is not carried as it is (the "tiff g3" case expects unchanged false).
  EXPECT_EQ(ObjectText(shown->GetElement("DecodeParms")), "<<\r\n/K -1\r\n/Columns 64\r\n/Rows 48\r\n>>");
}

// A file that a loader must refuse, with the code and message expected.
struct RefusalCase {
  std::string name;
  Format format;
  std::function<bool(const std::string&)> write;  // null: no file
  int code;                                       // 0: no exception, the image stays not loaded
  std::string message;  // "%s" stands for the path; a message ending in "..." is compared as a prefix
};

std::vector<RefusalCase> RefusalCases() {
  using namespace pdftest;
  // Writes the given bytes as the whole file.
  auto bytes = [](std::string content) {
    return [content](const std::string& p) {
      std::FILE* f = std::fopen(p.c_str(), "wb");
      std::fwrite(content.data(), 1, content.size(), f);
      return std::fclose(f) == 0;
    };
  };
  // A file written by a writer, then cut to a share of its bytes.
  auto cut = [](std::function<bool(const std::string&)> write, double share) {
    // Keeps the first share of the bytes, rounded down: 0.6 of a 1000-byte file keeps 600 bytes.
    return [write, share](const std::string& p) {
      if (!write(p)) return false;
      std::string all = ReadFile(p);
      std::FILE* f = std::fopen(p.c_str(), "wb");
      std::fwrite(all.data(), 1, static_cast<std::size_t>(all.size() * share), f);
      return std::fclose(f) == 0;
    };
  };
  // A TIFF written by a writer whose image data (after the 8-byte header) are overwritten with a pattern
  // no decoder accepts.
  auto spoil = [](std::function<bool(const std::string&)> write) {
    return [write](const std::string& p) {
      if (!write(p)) return false;
      std::string all = ReadFile(p);
      // Only the first half is overwritten, starting after the header: every third byte becomes
      // 0x00 and the others 0xFF.
      for (std::size_t i = 8; i < all.size() / 2; ++i) all[i] = static_cast<char>(i % 3 == 0 ? 0x00 : 0xFF);
      std::FILE* f = std::fopen(p.c_str(), "wb");
      std::fwrite(all.data(), 1, all.size(), f);
      return std::fclose(f) == 0;
    };
  };
  JpegSpec rgb;
  rgb.colorSpace = JCS_RGB;
  JpegSpec cmyk;
  cmyk.components = 4;
  cmyk.colorSpace = JCS_CMYK;
  JpegSpec big;
  big.width = 300;
  big.height = 200;
  PngSpec crc;
  crc.badAncillaryCrc = true;
  PngSpec bigPng;
  bigPng.width = 300;
  bigPng.height = 200;
  auto packBits = Tiff(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS);
  auto sixteen = Tiff(16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE);
  auto ycbcr = Tiff(8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_NONE);
  auto rgba = Tiff(8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE);
  auto planar = Tiff(8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE);
  planar.planar = PLANARCONFIG_SEPARATE;
  auto g4 = Tiff(1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4);
  g4.width = 600;
  g4.height = 400;
  auto greyStrips = Tiff(8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW);
  greyStrips.width = 300;
  greyStrips.height = 200;
  // Ten rows per strip give 20 strips for the 200 rows.
  greyStrips.rowsPerStrip = 10;
  // A CMYK image of 2^31 x 2^31 pixels in strips of 2^20 rows: each strip's size is sound, the image's
  // 2^65 bytes are not. Only the first strip holds (meaningless) data.
  auto huge = [](const std::string& p) {
    TIFF* tif = TIFFOpen(p.c_str(), "w");
    if (tif == nullptr) return false;
    uint32_t side = 1u << 31;
    unsigned char raw[4] = {0x80, 0, 0, 0};
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_PREDICTOR, 2) && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u << 20) &&
              TIFFWriteRawStrip(tif, 0, raw, 4) == 4;
    TIFFClose(tif);
    return ok;
  };
  // One message for every TIFF variant that the loader does not take, with %s replaced by the
  // path.
  const std::string unsupported = "ERROR: PdfTiffImage::LoadFromFile --unsupported image[%s].";
  return {
      {"jpeg missing", kJpeg, nullptr, -3, "ERROR: cannot open(%s)."},
      {"jpeg rgb", kJpeg, [rgb](const std::string& p) { return WriteJpeg(p, rgb); }, -5,
       "error: unsupported format."},
      {"jpeg cmyk", kJpeg, [cmyk](const std::string& p) { return WriteJpeg(p, cmyk); }, -5,
       "error: unsupported format."},
      {"jpeg not jpeg", kJpeg, bytes("GIF89a not a jpeg"), -5,
       "ERROR: PdfJpegImage[Not a JPEG file: starts with 0x47 0x49]."},
      {"jpeg cut", kJpeg, cut([big](const std::string& p) { return WriteJpeg(p, big); }, 0.6), -5,
       "ERROR: PdfJpegImage[Premature end of JPEG file]."},
      {"jp2 missing", kJp2, nullptr, -3, "ERROR: open Error.(%s)."},
      {"jp2 cut", kJp2, cut([](const std::string& p) { return WriteJp2(p, 40, 24, 3, true, 0); }, 0.7), -3,
       "ERROR: open Error.(%s)."},
      {"png missing", kPng, nullptr, -3, "ERROR: cannot open %s."},
      {"png not png", kPng, bytes("\x89PNX\r\n\x1a\n...."), -5,
       "ERROR: PdfPdfImage::OpenImageFile -- %s is not a valid PNG file.\n"},
      {"png cut", kPng, cut([bigPng](const std::string& p) { return WritePng(p, bigPng); }, 0.5), -3,
       "ERROR: PdfPngImage fread failed."},
      {"png bad ancillary crc", kPng, [crc](const std::string& p) { return WritePng(p, crc); }, -5,
       "ERROR: PdfPngImage[tEXt: CRC error]."},
      {"tiff packbits", kTiff, [packBits](const std::string& p) { return WriteTiff(p, packBits); }, -5,
       unsupported},
      {"tiff 16 bits", kTiff, [sixteen](const std::string& p) { return WriteTiff(p, sixteen); }, -5,
       unsupported},
      {"tiff ycbcr uncompressed", kTiff, [ycbcr](const std::string& p) { return WriteTiff(p, ycbcr); }, -5,
       unsupported},
      {"tiff rgb with alpha", kTiff, [rgba](const std::string& p) { return WriteTiff(p, rgba); }, -5,
       unsupported},
      {"tiff planes", kTiff, [planar](const std::string& p) { return WriteTiff(p, planar); }, -5,
       unsupported},
      {"tiff size beyond memory", kTiff, huge, -5, unsupported},
      {"tiff cut", kTiff, cut([g4](const std::string& p) { return WriteTiff(p, g4); }, 0.3), 0, ""},
      {"tiff g4 spoiled", kTiff, spoil([g4](const std::string& p) { return WriteTiff(p, g4); }), -3,
       "ERROR: PdfTiffImage::LoadFromFile --cannot read image data..."},
      {"tiff lzw strips spoiled", kTiff,
       spoil([greyStrips](const std::string& p) { return WriteTiff(p, greyStrips); }), -3,
       "ERROR: PdfTiffImage::LoadFromFile --cannot read image data..."},
  };
}

// For each case: write the file unless the writer is null, put the path in place of %s, and load;
// an exception must carry the expected code and message, while code 0 expects the load to return
// with the image not loaded.
TEST(PdfImageLoad, RefusedFilesThrowAndLeaveTheImageNotLoaded) {
  TempDir dir;
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File(c.name);
    if (c.write) {
      ASSERT_TRUE(c.write(path));
    }
    std::string expected = c.message;
    // Only the first %s is replaced.
    if (auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
    PdfDoc doc;
    doc.NewDoc();
    try {
      auto image = Load(doc, c.format, path);
      EXPECT_FALSE(image->IsLoaded());
      EXPECT_EQ(c.code, 0) << "no exception";
    } catch (const PdfException& e) {
      EXPECT_EQ(e.GetCode(), c.code);
      std::string message = e.what();
      // A trailing "..." frees the rest of the message: only the text before the dots has to
      // match.
      if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << message;
      } else {
        EXPECT_EQ(message, expected);
      }
    }
  }
}

// A TIFF that cannot be opened leaves the image not loaded without an exception; the registry then
// refuses it and it stays the caller's.
TEST(PdfImageLoad, UnreadableTiffIsNotLoadedAndCannotBeRegistered) {
  TempDir dir;
  std::string garbage = dir.File("garbage.tif");
  std::FILE* f = std::fopen(garbage.c_str(), "wb");
  std::fputs("II*\0garbage", f);
  std::fclose(f);
  // Runs once for the unreadable file and once for a path that does not exist, and both must
  // behave alike.
  for (const std::string& path : {garbage, dir.File("missing.tif")}) {
    PdfDoc doc;
    doc.NewDoc();
    PdfTiffImage image(&doc);
    image.LoadFromFile(path.c_str());
    EXPECT_FALSE(image.IsLoaded());
    // Registering an image that is not loaded throws -5, and its object id stays 0, so no object
    // number was given to it.
    ExpectThrow([&] { doc.AddXObject(&image, nullptr); }, -5,
                "ERROR: PdfXObjectMgr::RegisterXObject --Invalid XObject.");
    EXPECT_EQ(image.GetObjectId(), 0);
  }
}

TEST(PdfImageLoad, TiffFilterFollowsTheCompressionHeld) {
  PdfDoc doc;
  doc.NewDoc();
  PdfTiffImage image(&doc);
  // A fresh TIFF image holds compression 1, libtiff's value for no compression, and answers Flate
  // for it.
  EXPECT_EQ(image.GetCompression(), 1);
  EXPECT_EQ(image.GetFilter(), kPdfFilterFlateEncode);
}

// A second load replaces the first: data, size and palette.
TEST(PdfImageLoad, SecondLoadReplacesTheFirst) {
  TempDir dir;
  pdftest::PngSpec palette;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.bits = 4;
  palette.paletteEntries = 16;
  pdftest::PngSpec grey;
  grey.width = 7;
  grey.height = 3;
  ASSERT_TRUE(pdftest::WritePng(dir.File("a.png"), palette));
  ASSERT_TRUE(pdftest::WritePng(dir.File("b.png"), grey));
  PdfDoc doc;
  doc.NewDoc();
  PdfPngImage image(&doc);
  image.LoadFromFile(dir.File("a.png").c_str());
  EXPECT_EQ(image.GetPaletteEntries(), 16);
  image.LoadFromFile(dir.File("b.png").c_str());
  // The second load clears the palette and the indexed colour space and replaces the data: 7 × 3
  // one-byte grey samples give 21 bytes.
  EXPECT_EQ(image.GetPaletteEntries(), 0);
  EXPECT_EQ(image.GetColorSpaceKind(), kCsDeviceGray);
  EXPECT_EQ(image.GetElement("ColorSpace"), nullptr);
  EXPECT_EQ(image.GetData()->GetSize(), 21);
}

}  // namespace
