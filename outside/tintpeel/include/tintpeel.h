// tintpeel: removes the coloured or grey background of a scanned page, leaving its black plane: dark
// marks on white.
#pragma once

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Reads the BMP at `inPath` (UTF-16), evens out its background to white and writes the page as an 8-bit
// grey BMP to `outPath` (UTF-16; it may name the input). `strength` (0 to 100, others are limited to that
// range) is how far below the background level a level may lie and still turn white. The output is written
// beside its target and renamed over it, so on failure the target is left as it was.
// Returns 0 on success, 1 for a null or empty path, 2 when the input cannot be read, 3 when the page
// cannot be cleaned or the output cannot be written.
__attribute__((visibility("default"))) int TransFormatCMYK_K(const char16_t* inPath, const char16_t* outPath,
                                                             int strength);

#ifdef __cplusplus
}
#endif
