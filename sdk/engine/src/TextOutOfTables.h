// Text columns kept out of the tables: the layout may take a table's rows into the text block above or
// beside it (a paragraph and the table under it as one block), and the table's words were then read twice,
// as lines of that block and as the table's cells.
#pragma once

#include <vector>

#include "CRect.h"

namespace kvsdk {

class CRectRoot;

// The parts of `text` that lie outside `table` (edges inclusive): `text` itself when they share no pixel;
// otherwise the bands above and below the table across the text's width, or, when more of the text lies
// left and right of the table than above and below it, the bands beside it down the text's height; none
// when the table holds the text whole.
std::vector<CRect> PartsOutside(const CRect& text, const CRect& table);

// Cuts every horizontal or vertical text column of `root` that reaches into a table with a grid down to
// its parts outside the table, in place and in order, each part a column of the same kind. A table without
// a grid is read as nothing but its text, so the columns over it stay whole.
void CutTextOutOfTables(CRectRoot& root);

}  // namespace kvsdk
