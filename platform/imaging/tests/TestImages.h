// Helpers for the imaging kit's tests: random images of every depth, temporary files, and pixel
// comparisons that name the first difference.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "imaging/Image.h"

namespace imaging::test {

// The depths the kit holds.
inline constexpr int kDepths[] = {1, 4, 8, 24, 32};

// A width x height image of bpp bits with random pixels; indexed images get a random palette unless
// grey is set (then the grey ramp). Resolution 300 x 200 dpi.
Image RandomImage(int width, int height, int bpp, uint32_t seed, bool grey = false);

// A smooth colour gradient (lossy codecs keep it close), 24 bits.
Image GradientImage(int width, int height);

// A fresh empty folder for one test, removed by the next run of the same test.
std::filesystem::path TempDir();

// Empty when both images have the same size and the same colour at every pixel (alpha compared when
// compare_alpha is set); otherwise a description of the first difference.
std::string CompareColours(const Image& a, const Image& b, bool compare_alpha = false);

}  // namespace imaging::test
