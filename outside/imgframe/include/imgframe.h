// imgframe: removes the form and table lines of a scanned page, keeping the characters that touch them.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Reads the image at `inPath` (UTF-16; any format the imaging kit reads), paints every pixel of its long
// horizontal and vertical lines in the colour (`red`, `green`, `blue`), except where a character stroke
// crosses or touches a line, and writes the page to `outPath` (UTF-16) as BMP, beside the target first and
// renamed over it. `reserved1` and `reserved2` are ignored (callers pass 0).
// Returns 0 on success, 1 for a null or empty path, 2 when the input cannot be read, 3 when the output
// cannot be written.
__attribute__((visibility("default"))) int32_t ImageGetFrame(const char16_t* inPath, const char16_t* outPath,
                                                             int red, int green, int blue, int reserved1,
                                                             int reserved2);

#ifdef __cplusplus
}
#endif
