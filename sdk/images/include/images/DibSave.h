// Writers of the DIB image store: BMP, JPEG, TIFF, PNG and PNM files from a DibImage, which is only read.
// TIFF, JPEG and PNG go through libtiff, libjpeg and libpng; BMP and PNM are written directly. Every
// writer writes a new file beside the target and puts it in place only when all of it was written, so a
// failed write reports 0 and leaves no partial file (a device target such as /dev/full is written in
// place and its failure reported).
#pragma once

#include <cstdint>

#include "images/DibStore.h"

namespace kvsdk {

// Format codes of DibSave.
inline constexpr int kDibSaveBmp = 1;
inline constexpr int kDibSaveJpeg = 2;
inline constexpr int kDibSaveTiff = 4;
inline constexpr int kDibSavePng = 5;
inline constexpr int kDibSavePnm = 7;

struct DibJpegOptions {
  int32_t colourMode;  // 0 automatic, 2 grey, anything else colour
  uint32_t quality;    // 0-100; above 100 counts as 75
};

struct DibTiffOptions {
  uint32_t rowsPerStrip;  // 0: libtiff's default strip size
};

struct DibPnmOptions {
  int32_t format;       // 3 plain "P3", anything else binary "P6"
  const char* comment;  // a comment line, or null
};

// Writes `image` to `path` in the format of `formatCode` with the format's options (null: defaults).
// Returns 1 on success, 0 for a null image or path, an unknown code (3 and 6 included), an image the
// format cannot hold, or a failed write.
int DibSave(const DibImage* image, const char* path, int formatCode, const void* options);

int DibSaveBMP(const DibImage* image, const char* path, const void* options);
int DibSaveJPEG(const DibImage* image, const char* path, const DibJpegOptions* options);
int DibSaveTIFF(const DibImage* image, const char* path, const DibTiffOptions* options);
int DibSavePNG(const DibImage* image, const char* path, const void* options);
int DibSavePNM(const DibImage* image, const char* path, const DibPnmOptions* options);

// The red, green and blue bytes of pixel (x, y), y counted from the top; rgb is left unchanged for RLE
// types.
void DibGetPixelRGB(const DibImage* image, uint8_t* rgb, uint32_t x, uint32_t y);

// The writers show one message: libjpeg's fatal error, under the caption "JPEG Fatal Error". The hook
// receives it (caption, text); without a hook nothing is shown. Returns the previous hook.
using DibMessageHook = void (*)(const char* caption, const char* text);
DibMessageHook DibSetMessageHook(DibMessageHook hook);

}  // namespace kvsdk
