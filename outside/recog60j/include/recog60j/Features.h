// The feature vector of a 64 x 64 glyph grid. First the raw features: the directions of the glyph's
// outline (horizontal, vertical and the two diagonals) counted over an 8 x 8 array of zones with soft zone
// borders, each of the 256 values the square root of its share of the whole outline. Then a linear
// projection made with the class data (discriminant analysis: the directions along which the classes lie
// far apart compared with the spread of one class over fonts and sizes) brings them down to the 64 signed
// bytes that the caller hands over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "recog60j.h"

namespace recog60j {

inline constexpr int kZones = 8;
inline constexpr int kDirections = 4;
inline constexpr int kRawFeatures = kZones * kZones * kDirections;  // 256
inline constexpr int kComponents = kFeatureBytes;                   // 64 signed bytes

using RawFeatures = std::array<float, kRawFeatures>;
using Components = std::array<int8_t, kComponents>;

// The raw features of a grid (64 rows of 64 bytes, non-zero ink; only rows and columns 1-62 are read).
// An empty grid gives all zeros.
RawFeatures ComputeRawFeatures(const uint8_t* grid);

// The projection: component k = round(factor * sum over j of matrix[k * kRawFeatures + j] * (raw[j] -
// mean[j])), clamped to -127 ... 127.
struct Projection {
  std::vector<float> mean;    // kRawFeatures
  std::vector<float> matrix;  // kComponents rows of kRawFeatures
  float factor = 0;

  bool Valid() const;
};

Components Project(const Projection& projection, const RawFeatures& raw);

}  // namespace recog60j
