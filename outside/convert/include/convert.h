// convert: loads BMP, TIFF (first page), JPEG and PNG files into a packed DIB in a global-memory block,
// as the OCR SDK's image-file classes expect of the outside library "convert.dll".
#pragma once

#ifdef __cplusplus
#include "win/globalmem.h"  // the allocator of the blocks, for C++ callers
extern "C" {
#endif

// A global-memory block of the suite's allocator (win::HGLOBAL of win/globalmem.h, which is a void*).
typedef void* ConvertGlobal;

// Loads the image file at `path` (UTF-8). Returns a moveable global block holding a packed DIB (info
// header, palette, bottom-up rows) that the caller owns, with the resolution in pixels per metre; a 1-bit
// image stays 1-bit. Null when the file cannot be read or decoded. `window` and `options` are unused
// (callers pass 0).
__attribute__((visibility("default"))) ConvertGlobal Bmp2HDIB(int window, const char* path, int options);

#ifdef __cplusplus
}
#endif
