// The rules that tell a digit by its ink where the recognisers' models misread a face's own drawing of it.
#pragma once

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// A slashed zero (IPA Gothic's, a typewriter face's) is a ring cut by one stroke from corner to corner: its
// ink holds two holes side by side, whose rows meet (some row holds both, or the one's last row is the
// other's first), each at least kLeastHolePercentOfHeight of the ink's height. The line models read it as
// 9 or 6 ("1250" as "1259"). An 8's or a B's two holes lie one above the other with the waist, a stroke
// thick, between them; a 6's, 9's or 0's ring holds one; a speck of blank inside a scan's thickened stroke
// is no hole.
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

// A slashed zero whose slash a scan drew faint is cut to a spur, or to nothing, where the page is made
// black and white: its ink is a ring with one hole from near its top to near its bottom, which the line
// models still read as 9 or 6. A 9's or 6's one hole is its bowl, in one half of its height; a zero's
// reaches over at least this share of the ink's height.
constexpr int kZeroHoleLeastPercentOfHeight = 60;

// Whether the ink of `area` (as for IsSlashedZero) is a ring: no wider than tall, and its one hole at
// least kLeastHolePercentOfHeight of the ink's height is at least kZeroHoleLeastPercentOfHeight of it.
bool IsZeroRing(const InkPicture& picture, const Box& area);

}  // namespace pagerules
