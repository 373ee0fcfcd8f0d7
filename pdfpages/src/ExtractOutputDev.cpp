#include "ExtractOutputDev.h"

#include <GfxState.h>
#include <Stream.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace pagesift {
namespace {

// JPEG data copied from a stream beyond this size is not decoded.
constexpr size_t kMaxJpegBytes = size_t{1} << 30;

bool IsGrey(GfxImageColorMap* colorMap) {
  GfxColorSpace* space = colorMap != nullptr ? colorMap->getColorSpace() : nullptr;
  return space != nullptr && (space->getMode() == csDeviceGray || space->getMode() == csCalGray);
}

// A colour value of the reader (65536 stands for 1.0) as a byte.
uint8_t ToByte(GfxColorComp c) {
  long long v = (static_cast<long long>(c) * 255 + 0x8000) >> 16;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Whether a reader shows the samples as they stand: grey or RGB samples with the default Decode array.
bool ShowsSamplesAsTheyAre(GfxImageColorMap* colorMap) {
  GfxColorSpace* space = colorMap->getColorSpace();
  if (space == nullptr || (space->getMode() != csDeviceGray && space->getMode() != csDeviceRGB)) return false;
  for (int i = 0; i < colorMap->getNumPixelComps(); ++i) {
    if (colorMap->getDecodeLow(i) != 0 || colorMap->getDecodeHigh(i) != 1) return false;
  }
  return true;
}

// The resolution that `pixels` spread over `extent` points give, rounded, or 0 when it is not above 10 dpi
// or does not fit an int.
int ResolutionOf(int pixels, double extent) {
  if (!(extent > 0)) return 0;
  const double dpi = pixels * 72.0 / extent;
  if (!(dpi > 10) || dpi >= static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(std::lround(dpi));
}

}  // namespace

ExtractOptions ExtractOptions::From(const int32_t* options) {
  ExtractOptions o;
  if (options != nullptr) {
    o.firstPage = options[0];
    o.lastPage = options[1];
    o.monoFormat = options[2];
    o.greyFormat = options[3];
    o.greyQuality = options[4];
    o.colourFormat = options[5];
    o.colourQuality = options[6];
  }
  return o;
}

ExtractOutputDev::ExtractOutputDev(const std::string& prefix, const std::string& folder,
                                   const ExtractOptions& options)
    : namer_(prefix, folder), options_(options) {
  if (options_.monoFormat == 0 || options_.monoFormat == 2 || options_.monoFormat == 5)
    options_.monoFormat = 4;
  ApplyFormatDefaults(options_.greyFormat, options_.greyQuality);
  ApplyFormatDefaults(options_.colourFormat, options_.colourQuality);
}

void ExtractOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                     bool invert, bool interpolate, bool inlineImg) {
  if (inlineImg) OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void ExtractOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                                 bool inlineImg) {
  const bool usable =
      str != nullptr && colorMap != nullptr && colorMap->isOk() && width > 0 && height > 0 &&
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= imaging::Image::DecodePixelLimit();
  if (!usable) {
    // Too large or unreadable: the base reads an inline image's data past.
    if (colorMap != nullptr)
      OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    return;
  }
  if (state != nullptr) std::memcpy(matrix_, state->getCTM(), sizeof matrix_);
  imaging::Image image;
  // The data of an inline image lies inside the content stream, with no end the copy could stop at, so
  // inline JPEG images are taken from the decoded pixels; so are those whose samples a reader does not show
  // as they stand.
  if (str->getKind() == strDCT && !inlineImg && ShowsSamplesAsTheyAre(colorMap))
    image = DecodeJpegSource(str);
  if (!image.IsValid() && colorMap->getNumPixelComps() == 1 && colorMap->getBits() == 1) {
    image = ReadMonoImage(str, width, height, colorMap);
    if (image.IsValid()) SaveMonoImage(image);
    return;
  }
  if (!image.IsValid()) image = ReadPixels(str, width, height, colorMap);
  if (!image.IsValid()) return;
  if (IsGrey(colorMap))
    SaveGrayImage(image);
  else
    SaveColorImage(image);
}

imaging::Image ExtractOutputDev::DecodeJpegSource(Stream* str) {
  imaging::Image image;
  Stream* source = str->getNextStream();
  if (source == nullptr) return image;
  std::vector<uint8_t> bytes;
  source->reset();
  unsigned char chunk[16384];
  int n = 0;
  while ((n = source->doGetChars(sizeof chunk, chunk)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kMaxJpegBytes) break;
  }
  source->close();
  if (bytes.size() <= kMaxJpegBytes) image.Decode(bytes, imaging::ImageFormat::Jpeg);
  return image;
}

imaging::Image ExtractOutputDev::ReadMonoImage(Stream* str, int width, int height,
                                               GfxImageColorMap* colorMap) {
  imaging::Image image;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  if (!image.Create(width, height, 1) || image.Stride() < rowBytes) return {};
  // Samples are stored so that 0 is black; a colour map that shows sample 0 as white (Decode [1 0], an
  // inverted palette) has its samples flipped.
  const unsigned char zero = 0;
  GfxGray grey = 0;
  colorMap->getGray(&zero, &grey);
  const uint8_t flip = grey > 0x8000 ? 0xFF : 0x00;
  std::vector<unsigned char> row(rowBytes);
  str->reset();
  for (int y = 0; y < height; ++y) {
    int got = str->doGetChars(static_cast<int>(rowBytes), row.data());
    if (got < 0) got = 0;
    std::memset(row.data() + got, 0xFF, rowBytes - static_cast<size_t>(got));
    uint8_t* out = image.Row(height - 1 - y);
    for (size_t i = 0; i < rowBytes; ++i) out[i] = row[i] ^ flip;
  }
  str->close();
  return image;
}

imaging::Image ExtractOutputDev::ReadPixels(Stream* str, int width, int height, GfxImageColorMap* colorMap) {
  GfxColorSpace* space = colorMap->getColorSpace();
  const bool grey = space != nullptr && space->getMode() == csDeviceGray;
  const int comps = colorMap->getNumPixelComps();
  imaging::Image image;
  if (comps < 1 || !image.Create(width, height, grey ? 8 : 24)) return {};
  ImageStream pixels(str, width, comps, colorMap->getBits());
  pixels.reset();
  for (int y = 0; y < height; ++y) {
    unsigned char* line = pixels.getLine();
    if (line == nullptr) break;
    uint8_t* out = image.Row(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const unsigned char* px = line + static_cast<size_t>(x) * static_cast<size_t>(comps);
      if (grey) {
        GfxGray g = 0;
        colorMap->getGray(px, &g);
        out[x] = ToByte(g);
      } else {
        GfxRGB rgb = {0, 0, 0};
        colorMap->getRGB(px, &rgb);
        out[3 * x] = ToByte(rgb.b);
        out[3 * x + 1] = ToByte(rgb.g);
        out[3 * x + 2] = ToByte(rgb.r);
      }
    }
  }
  pixels.close();
  return image;
}

void ExtractOutputDev::ApplyImageResolution(imaging::Image& image) const {
  // The lengths of the image's edges on the page, whatever the rotation or mirroring.
  const double across = std::hypot(matrix_[0], matrix_[1]);
  const double down = std::hypot(matrix_[2], matrix_[3]);
  if (int x = ResolutionOf(image.Width(), across); x > 0) image.SetXDpi(x);
  if (int y = ResolutionOf(image.Height(), down); y > 0) image.SetYDpi(y);
}

void ExtractOutputDev::Save(imaging::Image& image, int format, int tiffCodec, int quality) {
  ApplyImageResolution(image);
  if (format == 4) image.SetTiffCodec(tiffCodec);
  image.SetJpegQuality(quality);
  namer_.SaveImage(image, format);
}

void ExtractOutputDev::SaveMonoImage(imaging::Image& image) {
  const int f = options_.monoFormat;
  Save(image, f == 1 || f == 3 ? f : 4, imaging::kTiffCodecGroup4, image.JpegQuality());
}

void ExtractOutputDev::SaveGrayImage(imaging::Image& image) {
  const int f = options_.greyFormat;
  Save(image, f >= 1 && f <= 5 ? f : 2, imaging::kTiffCodecDefault, options_.greyQuality);
}

void ExtractOutputDev::SaveColorImage(imaging::Image& image) {
  const int f = options_.colourFormat;
  Save(image, f >= 1 && f <= 5 ? f : 2, imaging::kTiffCodecDefault, options_.colourQuality);
}

}  // namespace pagesift
