// Helpers for the imaging kit's tests: random images of every depth, temporary files, and pixel
// comparisons that name the first difference.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "imaging/Image.h"
#include "testkit/TestImages.h"

namespace imaging::test {

// The depths the kit holds.
inline constexpr int kDepths[] = {1, 4, 8, 24, 32};

// Random images and gradients: testkit's.
using testkit::GradientImage;
using testkit::RandomImage;

// A fresh empty folder for one test, removed by the next run of the same test.
std::filesystem::path TempDir();

// Empty when both images have the same size and the same colour at every pixel (alpha compared when
// compare_alpha is set); otherwise a description of the first difference.
std::string CompareColours(const Image& a, const Image& b, bool compare_alpha = false);

}  // namespace imaging::test
