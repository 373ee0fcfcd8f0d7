// Faint print told from the page's grey levels: the ink is the darker class of the page's Otsu split.
#include "FaintInk.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ocrbridge {
namespace {

using Histogram = std::array<uint64_t, 256>;

struct NumaDeleter {
  void operator()(NUMA* numa) const { numaDestroy(&numa); }
};

// The grey levels of every pixel of the 8-bit `grey`.
Histogram LevelsOf(PIX* grey) {
  Histogram levels{};
  const l_int32 width = pixGetWidth(grey), height = pixGetHeight(grey), words = pixGetWpl(grey);
  const l_uint32* data = pixGetData(grey);
  for (l_int32 y = 0; y < height; ++y) {
    const l_uint32* row = data + static_cast<size_t>(y) * static_cast<size_t>(words);
    for (l_int32 x = 0; x < width; ++x) ++levels[GET_DATA_BYTE(row, x)];
  }
  return levels;
}

// The last level of the darker class of Otsu's split of `levels` (Leptonica's), or nothing.
std::optional<int> InkEnd(const Histogram& levels) {
  std::unique_ptr<NUMA, NumaDeleter> numa(numaCreate(256));
  if (!numa) return std::nullopt;
  for (const uint64_t count : levels) numaAddNumber(numa.get(), static_cast<l_float32>(count));
  l_int32 split = 0;
  if (numaSplitDistribution(numa.get(), 0.0f, &split, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    return std::nullopt;
  return split;
}

// The level below which (inclusive) `share` of the pixels of levels first..last lie.
int LevelAtShare(const Histogram& levels, int first, int last, double share) {
  uint64_t total = 0;
  for (int v = first; v <= last; ++v) total += levels[v];
  const double wanted = share * static_cast<double>(total);
  uint64_t seen = 0;
  for (int v = first; v <= last; ++v) {
    seen += levels[v];
    if (static_cast<double>(seen) >= wanted) return v;
  }
  return last;
}

}  // namespace

std::optional<int> FaintInkCut(PIX* grey) {
  if (grey == nullptr || pixGetDepth(grey) != 8 || pixGetColormap(grey) != nullptr) return std::nullopt;
  const Histogram levels = LevelsOf(grey);
  const std::optional<int> inkEnd = InkEnd(levels);
  if (!inkEnd || *inkEnd >= 255) return std::nullopt;
  uint64_t ink = 0;
  for (int v = 0; v <= *inkEnd; ++v) ink += levels[v];
  uint64_t total = 0;
  for (const uint64_t count : levels) total += count;
  if (ink == 0 || ink * 100 > total * kMostInkPercentOfPage) return std::nullopt;
  const int cores = LevelAtShare(levels, 0, *inkEnd, 0.1);
  const int paper = LevelAtShare(levels, *inkEnd + 1, 255, 0.5);
  if (cores * 100 < paper * kFaintInkCoresPercentOfPaper) return std::nullopt;
  return (cores + paper + 1) / 2;
}

}  // namespace ocrbridge
