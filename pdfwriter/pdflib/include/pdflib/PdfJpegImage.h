// PdfJpegImage: an image XObject that carries a JPEG file unchanged (DCTDecode). Loading reads the file's
// header through libjpeg for the size, resolution and colour space, makes sure the file is whole (its
// end-of-image marker follows the scan data; the pixels are never decoded), and copies the file's bytes
// into the stream data.
#pragma once

#include "pdflib/PdfImage.h"

class PdfJpegImage : public PdfImage {
 public:
  // An empty image on the document's table: size and bits 0, not loaded.
  explicit PdfJpegImage(PdfDoc* document);
  // Reset.
  ~PdfJpegImage() override;

  bool IsLoaded() const override { return loaded_; }

  // Loads the JPEG file at path (Reset first). Sets the size, 8 bits per component, the resolution from
  // the JFIF density (dots per centimetre converted and rounded; no unit, or no density, gives 96), the
  // filter DCTDecode and the colour-space kind: grey gives DeviceGray, YCbCr DeviceRGB, YCCK DeviceCMYK
  // with Decode [1 0 1 0 1 0 1 0]. Throws, leaving the image not loaded:
  //  - code -3 "ERROR: cannot open(%s)." when the file cannot be opened or read;
  //  - code -5 "ERROR: PdfJpegImage[%s]." with libjpeg's message when libjpeg refuses the file, and for a
  //    file whose data end before the image is complete;
  //  - code -5 "error: unsupported format." for RGB, CMYK or other colour spaces.
  void LoadFromFile(const char* path);
  // When loaded: empties the data, size and bits 0, not loaded. Otherwise nothing.
  void Reset();

 private:
  bool loaded_ = false;
};
