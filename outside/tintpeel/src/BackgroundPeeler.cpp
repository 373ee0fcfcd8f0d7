#include "BackgroundPeeler.h"

#include <algorithm>

#include "leptpix/LeptonicaPix.h"

namespace tintpeel {

namespace {

// The level Leptonica brings the background to, and the tile and smoothing sizes of its background map.
constexpr int kBackgroundLevel = 200;
constexpr int kTileWidth = 10, kTileHeight = 15;
constexpr int kForegroundThreshold = 100, kMinimumCount = 50;
constexpr int kSmoothX = 2, kSmoothY = 1;

}  // namespace

bool PeelBackground(const imaging::Image& page, int strength, imaging::Image& cleaned) {
  leptpix::SilenceLeptonica();
  leptpix::PixPtr grey = leptpix::GreyPixOf(page);
  if (!grey) return false;
  // Very small pages have no room for a background map; they are only stretched.
  leptpix::PixPtr normalised;
  if (page.Width() >= 2 * kTileWidth && page.Height() >= 2 * kTileHeight)
    normalised.reset(pixBackgroundNorm(grey.get(), nullptr, nullptr, kTileWidth, kTileHeight,
                                       kForegroundThreshold, kMinimumCount, kBackgroundLevel, kSmoothX,
                                       kSmoothY));
  if (!normalised) normalised.reset(pixCopy(nullptr, grey.get()));
  if (!normalised) return false;
  const int white = kBackgroundLevel - std::clamp(strength, 0, 100);
  if (!pixGammaTRC(normalised.get(), normalised.get(), 1.0f, 0, white)) return false;
  pixSetResolution(normalised.get(), page.XDpi(), page.YDpi());
  return leptpix::GreyImageOf(normalised.get(), cleaned);
}

}  // namespace tintpeel
