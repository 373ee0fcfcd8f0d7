// Outline direction features.
#include "Features.h"

#include <algorithm>
#include <cmath>

namespace recog60j {
namespace {

constexpr int kFirst = 1;
constexpr int kLast = kGridSide - 2;
constexpr int kSpan = kLast - kFirst + 1;  // 62 cells of glyph
// sqrt(share) * kScale: a zone holding a quarter of the whole outline in one direction reaches the top.
constexpr double kScale = kValueMax / 0.5;

// The two zones a cell's centre falls between, and the weight of the second.
struct ZoneSplit {
  int first;
  int second;
  double weight;
};

ZoneSplit SplitCell(int cell) {
  const double u = (cell - kFirst + 0.5) * kZones / kSpan - 0.5;
  const int z = static_cast<int>(std::floor(u));
  const double w = u - z;
  return {std::clamp(z, 0, kZones - 1), std::clamp(z + 1, 0, kZones - 1), w};
}

}  // namespace

FeatureValues ComputeFeatureValues(const uint8_t* grid) {
  const auto ink = [grid](int r, int c) { return grid[r * kGridSide + c] != 0; };
  std::array<double, kFeatureValues> sums{};
  double total = 0;
  for (int r = kFirst; r <= kLast; ++r) {
    const ZoneSplit zr = SplitCell(r);
    for (int c = kFirst; c <= kLast; ++c) {
      if (!ink(r, c)) continue;
      const bool up = ink(r - 1, c), down = ink(r + 1, c), left = ink(r, c - 1), right = ink(r, c + 1);
      if (up && down && left && right) continue;  // inside a stroke: not on the outline
      const bool directions[kDirections] = {left || right, up || down, ink(r - 1, c + 1) || ink(r + 1, c - 1),
                                            ink(r - 1, c - 1) || ink(r + 1, c + 1)};
      const ZoneSplit zc = SplitCell(c);
      const int rows[2] = {zr.first, zr.second};
      const int cols[2] = {zc.first, zc.second};
      const double rowWeights[2] = {1 - zr.weight, zr.weight};
      const double colWeights[2] = {1 - zc.weight, zc.weight};
      for (int d = 0; d < kDirections; ++d) {
        if (!directions[d]) continue;
        total += 1;
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j)
            sums[(rows[i] * kZones + cols[j]) * kDirections + d] += rowWeights[i] * colWeights[j];
      }
    }
  }
  FeatureValues values{};
  if (total == 0) return values;
  for (int k = 0; k < kFeatureValues; ++k) {
    const double v = std::sqrt(sums[k] / total) * kScale + 0.5;
    values[k] = static_cast<uint8_t>(std::min<double>(v, kValueMax));
  }
  return values;
}

void PackFeatureValues(const FeatureValues& values, uint8_t* features) {
  std::fill(features, features + kFeatureBytes, 0);
  int bit = 0;
  for (uint8_t v : values) {
    for (int b = 0; b < kValueBits; ++b, ++bit)
      if (v >> b & 1) features[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
  }
}

FeatureValues UnpackFeatureValues(const uint8_t* features) {
  FeatureValues values{};
  int bit = 0;
  for (uint8_t& v : values) {
    for (int b = 0; b < kValueBits; ++b, ++bit)
      if (features[bit / 8] >> (bit % 8) & 1) v |= static_cast<uint8_t>(1 << b);
  }
  return values;
}

}  // namespace recog60j
