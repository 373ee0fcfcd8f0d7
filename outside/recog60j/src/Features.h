// The feature vector of a 64 x 64 glyph grid: the directions of the glyph's outline (horizontal,
// vertical and the two diagonals) counted over a 5 x 5 array of zones with soft zone borders, each of
// the 100 values the square root of its share of the whole outline, quantised to 5 bits and packed into
// the 64 bytes the caller hands over.
#pragma once

#include <array>
#include <cstdint>

#include "recog60j.h"

namespace recog60j {

inline constexpr int kZones = 5;
inline constexpr int kDirections = 4;
inline constexpr int kFeatureValues = kZones * kZones * kDirections;  // 100
inline constexpr int kValueBits = 5;
inline constexpr int kValueMax = (1 << kValueBits) - 1;
static_assert(kFeatureValues * kValueBits <= kFeatureBytes * 8, "the values must fit the feature bytes");

using FeatureValues = std::array<uint8_t, kFeatureValues>;

// The values of a grid (64 rows of 64 bytes, non-zero ink; only rows and columns 1-62 are read). An empty
// grid gives all zeros.
FeatureValues ComputeFeatureValues(const uint8_t* grid);

// Packs the values into kFeatureBytes bytes (bit stream, low bits first; unused bits 0), and back.
void PackFeatureValues(const FeatureValues& values, uint8_t* features);
FeatureValues UnpackFeatureValues(const uint8_t* features);

}  // namespace recog60j
