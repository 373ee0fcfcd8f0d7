// Pass-through images: image XObjects whose data are the still-encoded bytes of an image of another PDF,
// written unchanged under the matching filter. PdfRawImage holds the bytes, the size, the colour space
// (with the palette of an Indexed image) and the source's Decode array; one small subclass per source
// filter writes its Filter and decode parameters.
#pragma once

#include <vector>

#include "pdflib/PdfImage.h"

// Flate and LZW predictor parameters of the source; -1 where absent.
struct DecodeParms {
  int predictor = -1;
  int colors = -1;
  int bitsPerComponent = -1;
  int columns = -1;
};

// CCITT fax parameters of the source, with the PDF defaults.
struct FaxParms {
  int k = 0;
  bool encodedByteAlign = false;
  bool endOfLine = false;
  bool endOfBlock = true;
  bool blackIs1 = false;
  int damagedRowsBeforeError = 0;
};

class PdfRawImage : public PdfImage {
 public:
  // Size and bits 0, not loaded, on the document's table.
  explicit PdfRawImage(PdfDoc* document);
  ~PdfRawImage() override;

  bool IsLoaded() const override { return loaded_; }

  // The palette of an Indexed image: entries colours of 3 bytes (red, green, blue), copied. Set it before
  // SetParams. Up to 256 entries; a larger or empty palette is refused (false).
  bool SetPalette(const unsigned char* rgb, int entries);
  // The source's Decode array, written as given; none when empty.
  void SetDecode(std::vector<double> decode) { decode_ = std::move(decode); }
  // Size, bits per component, the variant's filter, the colour-space kind and, for Indexed (kind 9), the
  // palette's colour space. Indexed without a palette throws code -5
  // "ERROR: PdfRawImage::SetParams --Indexed image without palette.".
  void SetParams(int width, int height, int bitsPerComponent, int kind);
  // Appends size bytes to the data; the image is loaded.
  void SetData(const void* data, int size);
  // Empties the data, size and palette; not loaded.
  virtual void Reset();

  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 protected:
  // Sets the variant's filter flags (the width and height are set already).
  virtual void ApplyFilter() = 0;
  // Replaces Filter by the one name and writes DecodeParms with the parameters when the predictor is above
  // 0; otherwise leaves the entries as the stream built them.
  void WritePredictorParms(const char* filter, const DecodeParms& parms);

 private:
  bool loaded_ = false;
  std::vector<unsigned char> palette_;
  std::vector<double> decode_;
};

// JPEG data: DCTDecode.
class PdfRawDctImage : public PdfRawImage {
 public:
  using PdfRawImage::PdfRawImage;

 protected:
  void ApplyFilter() override;
};

// JPEG 2000 data: JPXDecode.
class PdfRawJpxImage : public PdfRawImage {
 public:
  using PdfRawImage::PdfRawImage;

 protected:
  void ApplyFilter() override;
};

// CCITT fax data: CCITTFaxDecode with the source's parameters, Columns and Rows from the size.
class PdfRawFaxImage : public PdfRawImage {
 public:
  PdfRawFaxImage(PdfDoc* document, const FaxParms& parms);
  void PrepareDictionary(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 protected:
  void ApplyFilter() override;

 private:
  FaxParms parms_;
};

// LZW data: LZWDecode, with the predictor parameters.
class PdfRawLzwImage : public PdfRawImage {
 public:
  PdfRawLzwImage(PdfDoc* document, const DecodeParms& parms);
  void PrepareDictionary(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 protected:
  void ApplyFilter() override;

 private:
  DecodeParms parms_;
};

// Flate data: FlateDecode (written unchanged), with the predictor parameters.
class PdfRawFlateImage : public PdfRawImage {
 public:
  PdfRawFlateImage(PdfDoc* document, const DecodeParms& parms);
  void PrepareDictionary(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 protected:
  void ApplyFilter() override;

 private:
  DecodeParms parms_;
};
