// Measurements over the pixels of one component of a glyph: runs along a row or a column, empty
// rectangles, outline notches (profile tests), bars, strokes, corners and a path out of an inner gap.
// An "L pixel" is a position whose GetLabel is the label L; positions off the page are never L pixels.
// None of them writes anything but its output arguments, which are always written.
#pragma once

#include <cstdint>

#include "LayoutBox.h"
#include "PageImage.h"

namespace textmill {

// Runs of L pixels along `row` from box.x1 while x < box.x2 + 4: a run counts when a non-L pixel follows
// it. `first` is the first L pixel met (0 when none), `end` the non-L pixel that closed the last run (0
// when none).
int RowRuns(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t row, int32_t& first,
            int32_t& end);

// The same along `column` from box.y1 while y < box.y2 + 3.
int ColumnRuns(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t column, int32_t& first,
               int32_t& end);

// 1 when no L pixel has xa <= x < xb and ya <= y < yb, else 0.
int RectFree(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// 1 when every column from xa to xb - 1 holds at least two non-L pixels among rows ya to yb - 1.
int ColumnsHaveGaps(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// 0 when some row from ya to yb - 1 is all L pixels from xa to xb - 1 (an empty row never is), else 1.
int NoFullRow(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// Profile tests: 1 when the outline, walked line by line from one edge of the rectangle, comes back
// toward that edge (see each walk in ShapePredicates.cpp), else 0.
int RightNotchDown(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int RightNotchDownSlight(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int LeftNotchDown(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int LeftNotchUp(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int RightNotchUp(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int TopNotchLeftward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int TopNotchRightward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int BottomNotchLeftward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
int BottomNotchRightward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// 1 when the L run met first in the middle column of the box is shorter than 4 (or there is none).
int MiddleRunShort(const PageImage& page, uint32_t L, const LayoutBox& box);

// 1 when a path leads from the gap inside the glyph, on its middle row, out to its left side.
int LeftOutlet(const PageImage& page, uint32_t L, const LayoutBox& box);

// 1 when a bar runs across the top (bottom) of the glyph; first and end are the columns of its row run.
int TopBar(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end);
int BottomBar(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end);

// 1 when a stroke runs down the left (right) side of the glyph; first and end are its rows.
int LeftStroke(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end);
int RightStroke(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end);

// 1 when at least 3 L pixels lie in the triangle (x2 - i, y2 - k), i + k <= 5.
int BottomRightCorner(const PageImage& page, uint32_t L, const LayoutBox& box);

// 1 when at least 1 L pixel lies in the triangle (x1 + i, y2 - k), i + k <= 3.
int BottomLeftCorner(const PageImage& page, uint32_t L, const LayoutBox& box);

}  // namespace textmill
