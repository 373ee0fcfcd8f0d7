// Test images for the image classes and the writer front: writers that make each variant of TIFF, PNG,
// JPEG and JPEG 2000 files straight through libtiff, libpng, libjpeg and OpenJPEG, independent decoders
// that give a file's pixels as RGB, and the pixels that pdftoppm renders for a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdftest {

// Pixels as 8-bit red, green, blue, row after row from the top.
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Samples of a test pattern: rows of packed samples (bits x samples per pixel per pixel, rows padded to
// whole bytes, most significant bit first), from the top.
std::vector<uint8_t> PatternSamples(int width, int height, int bits, int samplesPerPixel);

struct TiffSpec {
  int width = 64;
  int height = 48;
  int bits = 8;
  int samplesPerPixel = 1;
  int photometric = 1;   // black is zero
  int compression = 1;   // none
  int rowsPerStrip = 0;  // 0: one strip
  int fillOrder = 1;
  int predictor = 1;
  int planar = 1;
  int resolutionUnit = 2;
  float xResolution = 300;
  float yResolution = 300;
  bool group3TwoD = false;
  std::vector<uint16_t> colorMap;  // red, then green, then blue entries, for palette images
  std::vector<uint8_t> samples;    // empty: PatternSamples
  std::string rawStrip;            // not empty: written as strip 0 as it is, in place of the samples
};
// Writes the TIFF; false when libtiff refuses.
bool WriteTiff(const std::string& path, const TiffSpec& spec);

struct PngSpec {
  int width = 40;
  int height = 30;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bits = 8;
  bool interlaced = false;
  int pixelsPerMetre = 0;  // 0: no pHYs
  int physUnit = 1;
  int paletteEntries = 0;  // palette images: entries made from a colour ramp
  bool badAncillaryCrc = false;
  std::vector<uint8_t> samples;  // empty: PatternSamples
};
bool WritePng(const std::string& path, const PngSpec& spec);

struct JpegSpec {
  int width = 48;
  int height = 32;
  int components = 3;  // 1 grey, 3 colour, 4 CMYK input
  int colorSpace = 3;  // J_COLOR_SPACE of the file: 1 grey, 2 RGB, 3 YCbCr, 4 CMYK, 5 YCCK
  int densityUnit = 1;
  int xDensity = 300;
  int yDensity = 300;
  int quality = 90;
};
bool WriteJpeg(const std::string& path, const JpegSpec& spec);

// A JPEG 2000 file of components 8-bit components: a JP2 file, or a bare code-stream. dpi > 0 writes a
// capture resolution box (JP2 files only).
bool WriteJp2(const std::string& path, int width, int height, int components, bool jp2, int dpi);

// The file's image as RGB by the format's own library: libtiff's RGBA reader, libpng with expansion,
// libjpeg, OpenJPEG. Empty pixels when it cannot be read.
RgbPixels DecodeTiff(const std::string& path);
RgbPixels DecodePng(const std::string& path);
RgbPixels DecodeJpeg(const std::string& path);
RgbPixels DecodeJp2(const std::string& path);
// The first directory's samples as libtiff decodes them, strip after strip.
std::vector<uint8_t> TiffSamples(const std::string& path);
// The raw bytes of the first strip of the first directory.
std::string TiffRawStrip(const std::string& path);

// Renders page 1 of a PDF with pdftoppm at dpi into RGB pixels; empty on failure. Poppler smooths images
// drawn at less than four times their size, so the page is rendered at four times dpi and the centre of
// each 4 x 4 block is taken: an image drawn at one pixel per output pixel comes back exactly.
RgbPixels RenderPage(const std::string& pdfPath, double dpi, const std::string& workDir);

// Renders the window of width x height output pixels whose top left corner is (x, y) pixels from the
// page's top left corner at dpi, the same way as RenderPage (four times dpi, block centres).
RgbPixels RenderWindow(const std::string& pdfPath, double dpi, int x, int y, int width, int height,
                       const std::string& workDir);

// The first image of page 1 of a PDF as pdfimages decodes it (its own decoding of the stream, without
// rendering), read back as RGB; empty on failure.
RgbPixels ExtractImage(const std::string& pdfPath, const std::string& workDir);

// The largest difference of any colour part between two images of the same size, or 256 when the sizes
// differ.
int MaxDifference(const RgbPixels& a, const RgbPixels& b);

}  // namespace pdftest
