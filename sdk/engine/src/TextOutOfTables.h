// Text columns kept out of the tables: the layout may take a table's rows into the text block above or
// beside it (a paragraph and the table under it as one block), and the table's words were then read twice,
// as lines of that block and as the table's cells.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CRect.h"
#include "PageBits.h"

namespace kvsdk {

class CRectRoot;

// The parts of `text` that lie outside `table` (edges inclusive): `text` itself when they share no pixel;
// otherwise the bands above and below the table across the text's width, or, when more of the text's ink
// lies left and right of the table than above and below it, the bands beside it down the text's height;
// none when the table holds the text whole. `inkIn` measures a part's ink; without it every pixel counts.
// The choice goes by ink, not area: lines printed under a narrow table lie in both bands beside it, and
// cut down to the wider of them (an empty band beside the table's rows and the lines' right halves) they
// lost their left halves to the table.
std::vector<CRect> PartsOutside(const CRect& text, const CRect& table,
                                const std::function<int64_t(const CRect&)>& inkIn = {});

// Cuts every horizontal or vertical text column of `root` that reaches into a table with a grid down to
// its parts outside the table, in place and in order, each part a column of the same kind. A table without
// a grid is read as nothing but its text, so the columns over it stay whole. `page` holds the ink that
// decides how a column is cut (PartsOutside).
void CutTextOutOfTables(CRectRoot& root, const PageBits& page);

}  // namespace kvsdk
