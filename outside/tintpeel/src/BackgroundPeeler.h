// The work of tintpeel on a page already in memory.
#pragma once

#include "imaging/Image.h"

namespace tintpeel {

// Fills `cleaned` with the grey plane of `page` with its background evened out to white: Leptonica's
// background normalisation brings the background to one level, and every level within `strength` of it
// (and above) becomes white while the darker levels are stretched over 0..255. False for an empty page or
// when Leptonica fails.
bool PeelBackground(const imaging::Image& page, int strength, imaging::Image& cleaned);

}  // namespace tintpeel
