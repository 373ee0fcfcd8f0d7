// The rules that tell a digit by its ink where the recognisers' models misread a face's own drawing of it.
#pragma once

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// A slashed zero (IPA Gothic's, a typewriter face's) is a ring cut by one stroke from corner to corner: its
// ink holds two holes side by side, whose rows overlap by at least kSlashedZeroHolesOverlapPercent of the
// shorter one's, each at least kLeastHolePercentOfHeight of the ink's height. The line models read it as
// 9 or 6 ("1250" as "1259"). An 8's or a B's two holes lie one above the other; a 6's, 9's or 0's ring
// holds one; a speck of blank inside a scan's thickened stroke is no hole.
constexpr int kSlashedZeroHolesOverlapPercent = 25;
constexpr int kLeastHolePercentOfHeight = 20;
// A blurred scan at 200 dpi thickens the slash until its holes are slivers set diagonally, one above the
// other, their rows barely overlapping: two holes each at least this share of its width tall are a slashed
// zero's too. An 8's holes, above and below its waist, are about as wide as tall or wider.
constexpr int kSliverHolePercentOfWidth = 200;

// Whether the ink of `area` (one character's run of inked columns, clipped to the picture) is a slashed
// zero: no wider than tall (a zero is narrow; a zero touching the digit beside it, as a fax's small print
// does, makes ink wider than tall) with exactly two holes as above. A hole is blank that does not reach the
// edge of the ink's bounds.
bool IsSlashedZero(const InkPicture& picture, const Box& area);

}  // namespace pagerules
