// Test images made with the imaging kit, shared by the tests of every module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace testkit {

// A width x height image of bpp bits with random pixels; indexed images get a random palette unless
// grey is set (then the grey ramp). Resolution 300 x 200 dpi. Invalid when the kit cannot create it.
imaging::Image RandomImage(int width, int height, int bpp, uint32_t seed, bool grey = false);

// A smooth colour gradient (lossy codecs keep it close), 24 bits.
imaging::Image GradientImage(int width, int height);

// A w x h image of `bpp` bits whose pixel (x, y), rows from the bottom, has red x, green y and blue 7 at 24
// bits (grey x at 8 bits, alternating columns at 1 bit), at `dpi`.
imaging::Image PatternImage(int w, int h, int bpp, int dpi);

// A white 8-bit grey page at 300 dpi holding `lines` (UTF-8) in black in the kit's DejaVu Sans, 12-point
// type, one line every 80 pixels from 100 pixels below the top, 100 pixels from the left edge.
imaging::Image TextPage(const std::vector<std::string>& lines, int width, int height);

// Draws `lines` as TextPage does on `page`, the first line's top `top` pixels below the top of the page and
// `left` pixels from its left edge (a column of a page with several).
void DrawTextLines(imaging::Image& page, const std::vector<std::string>& lines, int left, int top);

// A white 8-bit grey page at 300 dpi holding `lines` (UTF-8) in black, drawn with face `faceIndex` of the
// font file `fontPath` at `pixelHeight` pixels per em, starting 100 pixels in from the top-left corner.
// Horizontal lines run down the page 1.5 em apart; vertical lines (each character below the one before,
// one em apart) run from 100 pixels in from the right edge leftwards. Invalid when the font cannot be
// read.
imaging::Image FontTextPage(const std::vector<std::string>& lines, int width, int height,
                            const std::string& fontPath, int faceIndex, int pixelHeight, bool vertical);

// The 1-bit page bits of `page` that kvsdk hands its recognisers: top row first, rows of (width + 7) / 8
// bytes, most significant bit leftmost, a set bit where the pixel is darker than mid-grey.
std::vector<uint8_t> PageBitsOf(const imaging::Image& page);

}  // namespace testkit
