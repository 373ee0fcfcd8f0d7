// PdfImage: the base of image XObjects: size, bits per component, colour-space kind and resolution, and
// the image dictionary entries written from them. The image classes of the file formats derive from it.
#pragma once

#include <cstdio>

#include "pdflib/PdfXObject.h"

// Colour-space kinds; each indexes a PDF colour-space family name (ColorSpaceName). 11 is unset.
enum ColorSpaceKind {
  kCsDeviceGray = 0,
  kCsDeviceRGB = 1,
  kCsDeviceCMYK = 2,
  kCsCalGray = 3,
  kCsCalRGB = 4,
  kCsLab = 5,
  kCsICCBased = 6,
  kCsSeparation = 7,
  kCsDeviceN = 8,
  kCsIndexed = 9,
  kCsPattern = 10,
  kCsUnset = 11,
};

// The family name of a kind 0 to 10, null for any other value.
const char* ColorSpaceName(int kind);

class PdfImage : public PdfXObject {
 public:
  // The XObject with Subtype /Image, resolution 96 by 96, kind unset, size and bits 0.
  explicit PdfImage(PdfDoc* document);
  ~PdfImage() override;

  // The resolution becomes dpi when it is above 0, else 96.
  void SetXResolution(int dpi);
  void SetYResolution(int dpi);

  unsigned int GetWidth() const { return width_; }
  unsigned int GetHeight() const { return height_; }
  int GetBitsPerComponent() const { return bitsPerComponent_; }
  int GetColorSpaceKind() const { return colorSpaceKind_; }
  int GetXResolution() const { return xResolution_; }
  int GetYResolution() const { return yResolution_; }

  // Sets Width, Height, BitsPerComponent and (except for Indexed, which sets its own array) ColorSpace,
  // then writes the stream.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 protected:
  void SetWidth(unsigned int width) { width_ = width; }
  void SetHeight(unsigned int height) { height_ = height; }
  void SetBitsPerComponent(int bits) { bitsPerComponent_ = bits; }
  void SetColorSpaceKind(int kind) { colorSpaceKind_ = kind; }
  // Empties the stream data and sets width, height and bits to 0: what every image class's Reset does.
  void ClearImage();
  // Sets ColorSpace to [/Indexed /DeviceRGB entries-1 <palette>] and the kind to Indexed. The binary
  // string borrows the palette (red, green, blue per entry), which the caller keeps alive and unchanged
  // until the document is written or freed.
  void SetIndexedColorSpace(const unsigned char* rgb, int entries);
  // Appends every byte of the open file, from its start, to the stream data (the file is not closed).
  // False when the file cannot be read to its end; errors of the data buffer pass on.
  bool CopyFileToData(std::FILE* file);

 private:
  unsigned int width_ = 0;
  unsigned int height_ = 0;
  int bitsPerComponent_ = 0;
  int colorSpaceKind_ = kCsUnset;
  int xResolution_ = 96;
  int yResolution_ = 96;
};
