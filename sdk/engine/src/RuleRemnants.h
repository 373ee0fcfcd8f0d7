// Pieces of a table's rules left after formstrip: formstrip removes a ruling by its long straight runs of
// ink, and where a scan's blur, noise or slight turn broke a rule into dashes (or left a rule of one row out
// of the grid), the dashes stay and the recognisers read them as characters ("|", "1", "」", "：").
#pragma once

#include <vector>

#include "CRect.h"
#include "CTable.h"
#include "PageBits.h"

namespace kvsdk {

// How far a piece of a rule may lie from where the grid puts the rule, per inch of the page: a fiftieth of
// an inch (0.5 mm; 4 pixels at 200 dpi, 6 at 300). A scan's remaining turn and blur move a rule's dashes
// that far; a cell's text is set further in (a word processor pads a cell by 1 mm or more).
constexpr int kRuleReachPerInch = 50;

// The bands of the page that the grid of `table` rules, each widened by the reach (kRuleReachPerInch of a
// page of `dpi` dots per inch) on every side: the columns (rows) between a cell and its neighbour to the
// left (above), and those between the outer cells and the table's edge rules (as thick as formstrip found
// them; up to the table's edge when the grid does not say). Every row's rules are taken, so that a cell
// spanning two columns also meets the rule the other rows draw through it; a cell that continues the one
// above has no rule between them. No band for a table without a grid.
std::vector<CRect> RuleBandsOf(const CTable& table, int dpi);

// Clears from `page` (the pixels formstrip handed back, rulings removed) every connected piece of ink of
// the table (within its rectangle widened by the reach) that lies on the grid's rules: a piece inside a cell
// whose box lies wholly within the reach of one rule across it (on a cell's edge, or on the line of a rule
// that other rows draw through a cell that spans it), or a piece each of whose pixels lies in a band of
// RuleBandsOf (the dashes between the cells, and where a dash of a row's rule meets a dash of a column's, as
// on a rule a scan left turned by a fraction of a degree, the corner they make in a cell). Distances are
// measured in pixels of a page of `dpi` dots per inch. A table without a grid is left as it is.
void ClearRuleRemnants(const CTable& table, const PageBits& page, int dpi);

}  // namespace kvsdk
