// The work of imgframe on a page already in memory.
#pragma once

#include "imaging/Image.h"

namespace imgframe {

// Paints the form and table lines of `page` in `fill`: runs of dark pixels at least about a third of an
// inch long (at the page's resolution, and at least 30 pixels), horizontal or vertical, found by
// morphological opening of the page's two-level form. Where a character stroke crosses a line the stroke
// is bridged across it and those pixels are kept. False for an empty page or when Leptonica fails (page
// unchanged).
bool RemoveFormLines(imaging::Image& page, imaging::Rgb fill);

}  // namespace imgframe
