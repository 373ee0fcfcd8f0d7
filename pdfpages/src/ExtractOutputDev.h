// The image-extracting output device: draws nothing, and saves each raster image a page draws as a file of
// its own, in the format the options give for 1-bit, grey and colour images.
#pragma once

#include <OutputDev.h>

#include <cstdint>
#include <string>

#include "OutputFileNamer.h"
#include "imaging/Image.h"

namespace pagesift {

// The seven integers of ts_pdf_extract's options, with the defaults applied by ExtractOutputDev.
struct ExtractOptions {
  int32_t firstPage = 0;
  int32_t lastPage = 0;
  int32_t monoFormat = 0;
  int32_t greyFormat = 0;
  int32_t greyQuality = 0;
  int32_t colourFormat = 0;
  int32_t colourQuality = 0;

  // Reads seven integers; null gives seven zeros.
  static ExtractOptions From(const int32_t* options);
};

class ExtractOutputDev : public OutputDev {
 public:
  ExtractOutputDev(const std::string& prefix, const std::string& folder, const ExtractOptions& options);

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  bool interpretType3Chars() override { return false; }

  // Stencil masks give no file; the data of an inline one is still read past, so the content that follows
  // it is read correctly.
  void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                     bool interpolate, bool inlineImg) override;

  // Converts the image and saves it, tagged with the resolution at which the page draws it: JPEG data in
  // DeviceGray or DeviceRGB without a Decode array as the kit decodes it, 1-bit one-component images bit
  // for bit (black where the colour map maps a sample to black), all others (JPEG data with a Decode
  // array or in other colour spaces too) through the colour map as 8-bit grey (DeviceGray) or 24-bit
  // colour, as a reader shows them.
  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interpolate, const int* maskColors, bool inlineImg) override;

  void SaveMonoImage(imaging::Image& image);
  void SaveGrayImage(imaging::Image& image);
  void SaveColorImage(imaging::Image& image);

  // Sets the resolution at which the page draws the image (the transformation in force when it was drawn)
  // in each direction where that gives more than 10 dpi; the image's own resolution stays otherwise.
  void ApplyImageResolution(imaging::Image& image) const;

  const ExtractOptions& options() const { return options_; }
  int FilesNamed() const { return namer_.Counter(); }

 private:
  // The colour image of a JPEG stream's data, decoded by the kit; empty when it cannot be decoded.
  static imaging::Image DecodeJpegSource(Stream* str);
  // The 1-bit image of the stream's rows, inverted where sample 0 means white.
  static imaging::Image ReadMonoImage(Stream* str, int width, int height, GfxImageColorMap* colorMap);
  // The image's pixels through the colour map: 8-bit grey for DeviceGray, else 24-bit colour.
  static imaging::Image ReadPixels(Stream* str, int width, int height, GfxImageColorMap* colorMap);
  // Saves with format (a format code), the TIFF codec for TIFF and the quality for JPEG.
  void Save(imaging::Image& image, int format, int tiffCodec, int quality);

  OutputFileNamer namer_;
  ExtractOptions options_;
  // The transformation of the image being saved: the unit square onto the page, in points.
  double matrix_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace pagesift
