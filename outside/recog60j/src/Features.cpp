// Outline direction features and their projection.
#include "recog60j/Features.h"

#include <algorithm>
#include <cmath>

namespace recog60j {
namespace {

constexpr int kFirst = 1;
constexpr int kLast = kGridSide - 2;
// Rows and columns 0 and 63 are never visited, so the neighbour reads at r±1 and c±1 stay inside
// the grid.
constexpr int kSpan = kLast - kFirst + 1;  // 62 cells of glyph

// The two zones a cell's centre falls between, and the weight of the second.
struct ZoneSplit {
  int first;
  int second;
  float weight;
};

// Maps a cell centre to a continuous zone coordinate. For cell 32, u = 31.5 * 8 / 62 - 0.5 ≈ 3.56,
// so zones 3 and 4 are used and zone 4 gets weight 0.56. For cell 1, u ≈ -0.44 gives z = -1, and
// both zones clamp to 0, so the whole weight lands there.
ZoneSplit SplitCell(int cell) {
  const float u = (cell - kFirst + 0.5f) * kZones / kSpan - 0.5f;
  const int z = static_cast<int>(std::floor(u));
  return {std::clamp(z, 0, kZones - 1), std::clamp(z + 1, 0, kZones - 1), u - static_cast<float>(z)};
}

}  // namespace

RawFeatures ComputeRawFeatures(const uint8_t* grid) {
  const auto ink = [grid](int r, int c) { return grid[r * kGridSide + c] != 0; };
  RawFeatures sums{};
  float total = 0;
  for (int r = kFirst; r <= kLast; ++r) {
    const ZoneSplit zr = SplitCell(r);
    for (int c = kFirst; c <= kLast; ++c) {
      if (!ink(r, c)) continue;
      const bool up = ink(r - 1, c), down = ink(r + 1, c), left = ink(r, c - 1), right = ink(r, c + 1);
      // A pixel with ink on all four sides adds nothing.
      if (up && down && left && right) continue;  // inside a stroke: not on the outline
      // A direction counts when ink continues on either side along it: horizontal, vertical,
      // up-right/down-left, then up-left/down-right.
      const bool directions[kDirections] = {left || right, up || down, ink(r - 1, c + 1) || ink(r + 1, c - 1),
                                            ink(r - 1, c - 1) || ink(r + 1, c + 1)};
      const ZoneSplit zc = SplitCell(c);
      const int rows[2] = {zr.first, zr.second};
      const int cols[2] = {zc.first, zc.second};
      const float rowWeights[2] = {1 - zr.weight, zr.weight};
      const float colWeights[2] = {1 - zc.weight, zc.weight};
      for (int d = 0; d < kDirections; ++d) {
        if (!directions[d]) continue;
        // total gains 1 per direction present, while that unit is spread over up to four zones
        // with weights summing to 1. The 256 shares therefore add up to 1 before the square root.
        total += 1;
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j)
            sums[(rows[i] * kZones + cols[j]) * kDirections + d] += rowWeights[i] * colWeights[j];
      }
    }
  }
  // A grid with no outline pixels returns all zeros and avoids a division by zero.
  if (total == 0) return sums;
  for (float& v : sums) v = std::sqrt(v / total);
  return sums;
}

// Checks both sizes and that every value is finite, with a positive factor. ParseClassData refuses
// a file when this fails.
bool Projection::Valid() const {
  const auto finite = [](float v) { return std::isfinite(v); };
  return mean.size() == kRawFeatures && matrix.size() == static_cast<size_t>(kComponents) * kRawFeatures &&
         std::isfinite(factor) && factor > 0 && std::all_of(mean.begin(), mean.end(), finite) &&
         std::all_of(matrix.begin(), matrix.end(), finite);
}

Components Project(const Projection& projection, const RawFeatures& raw) {
  Components out{};
  // Wrong sizes give all-zero components instead of reads past the vectors.
  if (projection.mean.size() != kRawFeatures ||
      projection.matrix.size() != static_cast<size_t>(kComponents) * kRawFeatures)
    return out;
  std::array<float, kRawFeatures> centred;
  for (int j = 0; j < kRawFeatures; ++j) centred[j] = raw[j] - projection.mean[j];
  for (int k = 0; k < kComponents; ++k) {
    const float* row = projection.matrix.data() + static_cast<size_t>(k) * kRawFeatures;
    double y = 0;
    for (int j = 0; j < kRawFeatures; ++j) y += static_cast<double>(row[j]) * centred[j];
    // If y * factor = 130.4, it rounds to 130 and clamps to 127. lround rounds halves away from
    // zero, so -0.5 gives -1.
    out[k] = static_cast<int8_t>(std::clamp(std::lround(y * projection.factor), -127L, 127L));
  }
  return out;
}

}  // namespace recog60j
