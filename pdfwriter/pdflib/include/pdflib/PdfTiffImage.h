// PdfTiffImage: an image XObject made from the first image of a TIFF file through libtiff. Strip data that
// a PDF filter can decode as they are (one strip in the usual bit order, uncompressed, CCITT Group 4 or LZW
// of TIFF revision 5 onwards without predictor) are carried unchanged; CCITT data in several strips, in
// reverse bit order or in Group 3 are re-encoded into one Group 4 strip; every other supported image is
// decoded and stored as samples that are compressed with Flate when written.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "pdflib/PdfImage.h"

struct tiff;

class PdfTiffImage : public PdfImage {
 public:
  // What GetFilter throws for a compression that has no PDF filter. Not a PdfException.
  class UnsupportedCompression : public std::exception {
   public:
    const char* what() const noexcept override { return "PdfTiffImage: unsupported compression"; }
  };

  // An empty image on the document's table: size and bits 0, not loaded, compression 1.
  explicit PdfTiffImage(PdfDoc* document);
  // Reset, then Close.
  ~PdfTiffImage() override;

  bool IsLoaded() const override { return loaded_; }

  // Loads the first image of the TIFF file at path (Reset and Close first). Sets size, bits per
  // component, resolution (XResolution and YResolution, converted from centimetres when ResolutionUnit is
  // 3, truncated; 96 when absent) and the colour space:
  //  - black-and-white and grey (photometric 0 and 1): DeviceGray; white-is-zero samples get Decode [1 0],
  //    and so do black-is-zero CCITT data, whose decoded bits say the opposite;
  //  - RGB (2, three samples): DeviceRGB; palette (3): Indexed over DeviceRGB from the ColorMap;
  //    CMYK (5, four samples): DeviceCMYK; YCbCr (6) only with JPEG compression, decoded to RGB.
  // A file that cannot be opened, or whose first directory cannot be read, leaves the image not loaded
  // and throws nothing. Otherwise a failure throws a PdfException and leaves the image not loaded:
  //  - code -5 "ERROR: PdfTiffImage::LoadFromFile --unsupported image[%s]." for a colour kind, sample
  //    layout, bit depth or compression that cannot be shown right (compressions other than none,
  //    CCITT Group 3 and 4, LZW and JPEG among them);
  //  - code -3 "ERROR: PdfTiffImage::LoadFromFile --cannot read image data[%s]." when the strips cannot be
  //    read or decoded whole, or re-encoding fails (with libtiff's message).
  //  - code -1 when memory runs out.
  void LoadFromFile(const char* path);

  // The filter flag that fits the data held (PdfFilterFlag): 2 for uncompressed samples, 0x10 for CCITT
  // Group 4, 0x20 for LZW. (The stream's own flags stay reachable as PdfStream::GetFilter.) Any other
  // compression throws UnsupportedCompression.
  int GetFilter() const;
  // The compression of the data held: 1 none, 4 CCITT Group 4, 5 LZW (1 before loading).
  uint16_t GetCompression() const { return compression_; }

  // When loaded: empties the data, size and bits 0, not loaded, no palette or Decode. Otherwise nothing.
  void Reset();
  // Closes the open file, if any.
  void Close();

 private:
  struct Facts;  // what LoadFromFile reads of the first image's tags (PdfTiffImage.cpp)
  static Facts ReadFacts(tiff* file);
  void StoreImageData(const char* path, const Facts& facts);
  void ApplyFacts(const Facts& facts);
  void ReadRawStrip(const char* path, uint64_t minimum);
  void DecodeStrips(const char* path, std::vector<unsigned char>& samples);
  void ReencodeGroup4(const char* path, std::vector<unsigned char>& samples);
  void SetPalette(const uint16_t* red, const uint16_t* green, const uint16_t* blue, int entries);
  void SetDecodeInverted();

  uint16_t compression_ = 1;
  bool loaded_ = false;
  tiff* file_ = nullptr;
  std::vector<unsigned char> palette_;  // red, green, blue per entry; the ColorSpace array borrows it
  char message_[256] = {};              // libtiff's first error message of the current load
};
