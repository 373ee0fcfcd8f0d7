// Ruled tables: the clusters of long horizontal and vertical strokes on a 1-bit page.
#pragma once

#include <leptonica/allheaders.h>

#include <vector>

#include "pagerules/Measures.h"

namespace pagerules {

// A stroke this long (a third of an inch) is a table's rule; print is shorter.
inline constexpr Inches kShortestRule{1, 3};

// Rules this close (a 5 x 5 dilation at 300 dpi: 2 pixels on either side) belong to one table, so that
// a rule drawn with a small break or a corner left open does not cut the table in two.
inline constexpr Inches kRuleJoin{1, 60};

// A table holds at least this many rules each way.
inline constexpr int kLeastRulesEachWay = 2;

// The boxes of the connected components (8-connected) of the 1-bit `pix`; empty for a null `pix`.
std::vector<Box> ComponentBoxes(PIX* pix);

// The ruled tables of the 1-bit `page` at `resolution` dpi, in Leptonica's order of connected components
// (by their first pixel, top to bottom): clusters of strokes at least kShortestRule long, horizontal and
// vertical, joined at kRuleJoin, that hold kLeastRulesEachWay of each. Empty when there is none or
// Leptonica fails.
std::vector<Box> FindRuledTables(PIX* page, int resolution);

}  // namespace pagerules
