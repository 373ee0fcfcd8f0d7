// Pieces of a table's rules left in its cells: formstrip removes a ruling by its long straight runs of ink,
// and where a scan's blur, noise or slight turn broke a rule into dashes (or left a rule of one row out of
// the grid), the dashes stay and the recognisers read them as characters ("|", "1", "」", "：").
#pragma once

#include "CTable.h"
#include "PageBits.h"

namespace kvsdk {

// How far a piece of a rule may lie from where the grid puts the rule, per inch of the page: a fiftieth of
// an inch (0.5 mm; 4 pixels at 200 dpi, 6 at 300). A scan's remaining turn and blur move a rule's dashes
// that far; a cell's text is set further in (a word processor pads a cell by 1 mm or more).
constexpr int kRuleReachPerInch = 50;

// Clears from `page` (the pixels formstrip handed back, rulings removed) every connected piece of ink in a
// text cell of `table` that lies wholly within the reach of one of the grid's rules (across it): on a
// cell's edge, or on the line of a rule that other rows draw through a cell that spans it. Distances are
// measured in pixels of a page of `dpi` dots per inch. A table without a grid is left as it is.
void ClearRuleRemnants(const CTable& table, const PageBits& page, int dpi);

}  // namespace kvsdk
