// Conversions and transforms of the DIB image store: negative, colour functions, 24-bit colour and 8-bit
// grey copies, quarter turns and flips. Every result is a new image the caller frees with DibFree;
// DibInvert and DibTransformColors can also work in place. Types 4 and 7 (RLE) are refused.
//
// Grey values are made from colour with (77 R + 150 G + 29 B) >> 8; 16-bit channels are widened to
// 8 bits by shifting (type 8: 5-5-5, type 9: 5-6-5).
#pragma once

#include <cstdint>

#include "images/DibStore.h"

namespace kvsdk {

// The photographic negative. With onCopy the work is done on a whole copy in the source's memory kind
// and the copy is returned; else the image is changed and returned. Type 6 complements the pixel bytes,
// type 1 the pixel bits (padding stays as it was, the palette too), every other type its colours.
DibImage* DibInvert(DibImage* image, int onCopy);

// Calls fn(rgb, userData) on the red, green, blue triple of every palette entry (types 1 to 7) or every
// pixel (types 8 to 11) and stores the triple it leaves. With onCopy works on a copy, as DibInvert.
using DibColorFunction = void (*)(uint8_t* rgb, void* userData);
DibImage* DibTransformColors(DibImage* image, DibColorFunction fn, void* userData, int onCopy);
DibImage* DibInvertColors(DibImage* image, int onCopy);
// Replaces each of the three channels by 255 minus itself.
void ComplementRGB(uint8_t* rgb, void* userData);

// A type-10 (24-bit) copy of the same size and resolution; null for RLE types or no memory.
DibImage* DibToRGB24(const DibImage* image);
// A type-6 (256 greys) copy of the same size and resolution; null for RLE types or no memory.
DibImage* DibToGray8(const DibImage* image);

// A quarter turn: direction 0 clockwise, any other value counter-clockwise. Width and height swap; type,
// palette and resolution (not swapped) are the source's. 1-bit padding bits come out 0.
DibImage* DibRotate90(const DibImage* image, int direction);

// mode 0 mirrors every row, mode 1 turns the picture upside down, any other mode does both.
DibImage* DibFlip(const DibImage* image, int mode);

// Copies pixels x0..x1-1 of row y (counted from the top) to `out` from its first bit; the bits of a
// last partial byte beyond the pixels are cleared. DibCopyRowMirrored writes them in reverse order.
void DibCopyRow(uint8_t* out, const DibImage* image, uint32_t x0, uint32_t x1, uint32_t y);
void DibCopyRowMirrored(uint8_t* out, const DibImage* image, uint32_t x0, uint32_t x1, uint32_t y);

// Copies `bitCount` bits of `src` (`srcBytes` long) from bit `bitOffset` on to `out` from its first bit,
// clearing the bits of the last partial byte beyond them.
void ShiftRowBits(uint8_t* out, const uint8_t* src, size_t srcBytes, uint64_t bitOffset, uint64_t bitCount);
// Bit-reversed bytes: table[b] holds the bits of b in reverse order.
const uint8_t* ReverseBitsTable();
// Fills every pixel of a 24-bit image with one colour (blue, green, red bytes).
void FillRows24(DibImage* image, const uint8_t* bgr);

}  // namespace kvsdk
