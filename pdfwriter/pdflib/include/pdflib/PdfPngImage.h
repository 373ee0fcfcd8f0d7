// PdfPngImage: an image XObject made from a PNG file through libpng. The file is decoded into rows of
// samples (16-bit samples cut to 8 bits, alpha dropped, interlaced images put together), which the caller
// has compressed with Flate when the document is written; palette images keep their palette as an
// Indexed colour space.
#pragma once

#include <cstdio>
#include <vector>

#include "pdflib/PdfImage.h"

class PdfPngImage : public PdfImage {
 public:
  // An empty image on the document's table: size and bits 0, not loaded, no palette.
  explicit PdfPngImage(PdfDoc* document);
  // Reset.
  ~PdfPngImage() override;

  bool IsLoaded() const override { return loaded_; }

  // Loads the PNG file at path (Reset first): size, bits per component (1, 2, 4 or 8), the colour space
  // (DeviceGray for grey, DeviceRGB for colour, Indexed over DeviceRGB for palette images) and the
  // resolution from pHYs in pixels per metre (rounded to dots per inch; otherwise 96). The samples go to the
  // stream data; the caller sets the filter. Throws a PdfException, leaving the image not loaded:
  //  - OpenImageFile's failures;
  //  - code -1 "ERROR: PdfPdfImage::LoadFromFile --png_create_read_struct.\n" or
  //    "ERROR: PdfPdfImage::LoadFromFile --png_create_info_struct.\n" when libpng cannot start, and
  //    "ERROR: PdfPdfImage::LoadFromFile --malloc failed." when the rows cannot be held;
  //  - code -5 "ERROR: PdfPngImage[%s]." with libpng's message for an error or a warning of libpng;
  //  - the error number (code -3 when there is none) and "ERROR: PdfPngImage fread failed." when the file
  //    ends early.
  void LoadFromFile(const char* path);
  // Opens path for binary reading and checks the 8-byte PNG signature; returns the file positioned after
  // it, owned by the caller (fclose). Throws code -3 "ERROR: cannot open %s." or code -5
  // "ERROR: PdfPdfImage::OpenImageFile -- %s is not a valid PNG file.\n" (the file is closed then).
  std::FILE* OpenImageFile(const char* path);
  // When loaded: empties the data, size and bits 0, not loaded, no palette. Otherwise nothing.
  void Reset();

  // The palette entries (0 when none).
  int GetPaletteEntries() const { return static_cast<int>(palette_.size() / 3); }

 private:
  void SetPalette(const unsigned char* rgb, int entries);

  bool loaded_ = false;
  std::vector<unsigned char> palette_;  // red, green, blue per entry; the ColorSpace array borrows it
};
