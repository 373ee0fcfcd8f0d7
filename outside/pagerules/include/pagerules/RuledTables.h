// Ruled tables: the clusters of long horizontal and vertical strokes on a 1-bit page.
#pragma once

#include <leptonica/allheaders.h>

#include <vector>

#include "pagerules/Measures.h"

namespace pagerules {

// A stroke this long (a third of an inch) is a table's rule; print is shorter.
inline constexpr Inches kShortestRule{1, 3};

// A stroke down shorter than kShortestRule is a table's rule when it closes two rules across at the same
// end (left or right), running from one to the other: the sides of a table of one row, which are only as
// long as that row (a line of print and its margins, shorter than kShortestRule for print of 12 pt and
// less). A stroke of print touches no rule, or one; the strokes that join two strokes of a large character
// between their ends (書) close none. Strokes shorter than kShortestRowRule (a row of 6 pt print) are not
// looked at.
inline constexpr Inches kShortestRowRule{1, 12};

// Rules this close (a 5 x 5 dilation at 300 dpi: 2 pixels on either side) belong to one table, so that
// a rule drawn with a small break or a corner left open does not cut the table in two.
inline constexpr Inches kRuleJoin{1, 60};

// A table holds at least this many rules each way.
inline constexpr int kLeastRulesEachWay = 2;

// A cluster of rules that is a large character of a line rather than a table: the enclosure of 圖, 国 or 回
// in a heading of 26 pt or more has strokes kShortestRule long both ways. Such a cluster is about square
// (its width and height within kCharacterSquareTolerance of its side) and stands in a line or a column of
// print: beside it (left or right, above or below), no further than kCharacterGap of its side, lies ink
// at least kNeighbourHeight of its side long both ways (a character, not a caption's line) that stays
// within its band widened by kLineClearance of its side each way, with as much blank beyond that (a line
// of its own, not a column of text beside a table). Shares of the cluster's side, which is the
// character's size.
struct ShareOfSide {
  int numerator = 0, denominator = 1;
  constexpr int Of(int side) const { return static_cast<int>(int64_t{side} * numerator / denominator); }
};
inline constexpr ShareOfSide kCharacterSquareTolerance{1, 4};
inline constexpr ShareOfSide kCharacterGap{1, 4};  // a heading's characters stand 0.05 to 0.16 apart
inline constexpr ShareOfSide kNeighbourHeight{1, 2};
inline constexpr ShareOfSide kLineClearance{1, 8};

// Whether `cluster` of the 1-bit `page` is a large character of a line (see above).
bool IsCharacterOfALine(PIX* page, const Box& cluster);

// The boxes of the connected components (8-connected) of the 1-bit `pix`; empty for a null `pix`.
std::vector<Box> ComponentBoxes(PIX* pix);

// The ruled tables of the 1-bit `page` at `resolution` dpi, in Leptonica's order of connected components
// (by their first pixel, top to bottom): clusters of strokes at least kShortestRule long, horizontal and
// vertical (or a row's rules down, kShortestRowRule), joined at kRuleJoin, that hold kLeastRulesEachWay of
// each and are no character of a line (IsCharacterOfALine). Empty when there is none or Leptonica fails.
std::vector<Box> FindRuledTables(PIX* page, int resolution);

}  // namespace pagerules
