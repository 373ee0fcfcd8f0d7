// The rules by which a block of writing is cut into its lines, on a 1-bit picture of the block. The lines
// of a word processor's page stand apart between blank rows and are taken as they are; otherwise a layout
// analysis (Tesseract's, in rowsplit) gives the lines, which these rules mend: ink it left out, lines it
// merged, boxes that reach into the line beside. Every size is a share of the block's line thickness.
// In vertical writing rows and columns trade places, and lines run right to left.
#pragma once

#include <vector>

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// A run of inked rows between blank ones counts as a line of a block whose lines stand apart when it is at
// least this share of the median run thick (thinner: specks, a rule, the dots of a leader) and not much
// thicker (two lines that touch, a heading).
constexpr int kThinnestLineShareOfMedian = 3;  // a third
// A run of inked rows that no line of the layout reaches is a line of its own when at least this share of
// the lines' median thickness (a paragraph's last line of two characters): thinner ink is a speck.
constexpr int kLeftOutLineShareOfMedian = 3;  // a third
// A much thicker line (two lines merged) is split when both parts are at least this share of the median
// line thick.
constexpr int kMergedPartShareOfMedian = 2;  // half
// The one line of a block of one line has no other line to be measured against: it is split when both
// parts are at least this share of its own thickness (a paragraph of a full line and a short one).
constexpr int kLoneLinePartShare = 3;  // a third

// The lines of a block whose lines stand apart: its runs of inked rows between blank ones, when none is much
// thicker than the median run nor thinner than kThinnestLineShareOfMedian of it; else nothing. Such runs
// are a word processor's lines exactly, where a layout analysis cuts off the feet of a tightly set
// paragraph's short last line and gives the two lines after it one box. In reading order.
std::vector<Box> BlankSeparatedLines(const InkPicture& block, bool vertical);

// The lines of a block from the lines of its layout (`layoutLines`, in any order, of the block's pixels):
// each cut to its ink; ink the layout left out of every line added as lines of its own; much thicker
// lines split; overlapping lines cut apart; each line drawn in to its ink again. A layout without lines
// gives the runs of inked rows. In reading order: top to bottom, or right to left.
std::vector<Box> LinesFromLayout(const InkPicture& block, bool vertical, const std::vector<Box>& layoutLines);

// The passes LinesFromLayout makes, in its order, for tests and for callers that make their own.

// The runs of inked rows of the whole block between blank ones, each drawn in to its ink, top to bottom
// (left to right).
std::vector<Box> InkedRuns(const InkPicture& block, bool vertical);

// Each run of the block's inked rows that no line reaches, at least kLeftOutLineShareOfMedian of the
// lines' median thickness, added as a line of its own, drawn in to its ink.
void AddLinesLeftOut(const InkPicture& block, bool vertical, std::vector<Box>& lines);

// The bands of `area` between its nearly blank rows (FaintLimit: lines set a few pixels apart touch here
// and there), each drawn in to its ink.
std::vector<Box> BandsOf(const InkPicture& block, const Box& area, bool vertical);

// `line` split in two at the widest run of nearly blank rows between its bands, when both sides are at
// least `least` pixels thick; else `line` alone. Only the widest run counts: beside the rows of a full
// line, those of a short one hold so little ink that it falls into bands itself.
std::vector<Box> SplitAtWidestGap(const InkPicture& block, const Box& line, bool vertical, int least);

// A layout analysis sometimes gives two tightly set lines as one beside one of them: a line much thicker
// than the lines' median is split at its widest gap (parts of kMergedPartShareOfMedian of the median or
// more), the one line of a block of one line when its parts are kLoneLinePartShare of it or more; a line
// more than half covered by one taken before is left out, so that no line is read twice.
std::vector<Box> SplitMergedLines(const InkPicture& block, std::vector<Box> lines, bool vertical);

// A layout's boxes of tightly set lines overlap: a line's box reaches into the line beside it, whose edge
// is then read as characters of its own (the tops of 会 and 計 as "ーー"). Where two lines overlap both
// along and across, they are cut apart at the widest run of the emptiest rows between their middles along
// the stretch they share, when those rows are nearly blank (FaintLimit); lines on a slant overlap without
// such rows and stay as they are.
void SeparateOverlappingLines(const InkPicture& block, std::vector<Box>& lines, bool vertical);

}  // namespace pagerules
