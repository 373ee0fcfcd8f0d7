// Faint print (light grey ink, as a pale photocopy or a toner-saving printout) told from the page's own
// grey levels, and the level that parts its ink from its paper.
#pragma once

#include <leptonica/allheaders.h>

#include <optional>

namespace ocrbridge {

// The ink's cores are its darkest tenth: the pixels in the middle of its strokes, which blur and the
// scanner's smoothing leave alone. Print is faint when those cores are lighter than this share (in per
// cent) of the paper's level. Black print keeps cores near black; small black print scanned at 150 dpi,
// whose thin strokes come out grey, keeps its darkest tenth near a third of the paper (35 %); ink at 60 %
// of the paper's level and lighter, as faint print is, keeps none below it.
inline constexpr int kFaintInkCoresPercentOfPaper = 50;

// Print covers a small part of a page: a darker class of more than this share (in per cent) of the page's
// pixels is the darker half of the paper's own grain (a blank scan's noise), not ink.
inline constexpr int kMostInkPercentOfPage = 30;

// The grey level halfway between the ink's cores and the paper of the 8-bit `grey` page, measured at the
// page's own resolution, when its print is faint (kFaintInkCoresPercentOfPaper); nothing for print that is
// not, for a page without ink (kMostInkPercentOfPage) and for another depth or a colour map.
std::optional<int> FaintInkCut(PIX* grey);

}  // namespace ocrbridge
