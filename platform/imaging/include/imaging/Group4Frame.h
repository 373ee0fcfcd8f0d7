// A TIFF frame's Group 4 data as a one-page TIFF of its own, byte for byte: the image a black-and-white page
// that needed no turn is carried with into a PDF, instead of its pixels encoded again.
#pragma once

#include <string>

namespace imaging {

// Writes to `target` a one-page TIFF whose image is the encoded strip of frame `frame` (0-based) of the TIFF
// file `tiff`, unchanged, at `xDpi` x `yDpi`. Only a frame that is one strip of CCITT Group 4 data, 1 bit
// of one sample, `width` x `height` pixels, in the usual bit order, white or black as zero, without
// uncompressed mode is copied; false for any other and for a file that cannot be read or written (a
// `target` left behind is removed).
bool CopyGroup4Frame(const std::string& tiff, int frame, int width, int height, int xDpi, int yDpi,
                     const std::string& target);

}  // namespace imaging
