// The rules that cut a line into its character cells and set a line's characters on its ink. CJK
// characters are square: every size is a share of the line's thickness. In vertical writing rows and
// columns trade places.
#pragma once

#include <optional>
#include <vector>

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// The runs of inked columns of a line are joined into one cell while the cell stays within this share of
// the line's thickness long (a character's parts lie apart: 川, 八) ...
constexpr int kLongestCellPercentOfThickness = 115;
// ... and the blank between two runs is no wider than this share of it (the blank between characters is
// wider).
constexpr int kWidestGapInCellPercentOfThickness = 40;

// The character cells of `line`: its runs of inked columns, joined as above, each drawn in to its ink; in
// order along the line.
std::vector<Box> CellsOf(const InkPicture& picture, const Box& line, bool vertical);

// The character cells of a vertical column (`column`), top to bottom: its cells (CellsOf), and a cell longer
// than a character (kLongestCellPercentOfThickness of the column's thickness; characters that touch down
// the column, as a fax's small print does) cut into as many as it holds characters (its length over the
// thickness, rounded), each cut at the faintest row within kColumnCutReachShareOfThickness of the thickness
// from its even share.
constexpr int kColumnCutReachShareOfThickness = 4;  // a quarter
std::vector<Box> CharacterCellsOfColumn(const InkPicture& picture, const Box& column);

// `count` boxes, each an even share of `span` along the writing, in order: the places of characters that
// stand an em apart down a column when nothing better tells them apart. Empty for a count below one.
std::vector<Box> EvenShares(const Box& span, int count, bool vertical);

// One box for each of `weights`, in order along `span`, each a share of its length in proportion to its
// weight: the places of characters of unlike widths (full-width and half-width) set one after another.
// Empty without weights or when they add up to less than one.
std::vector<Box> WeightedShares(const Box& span, const std::vector<int>& weights, bool vertical);

// The places of a line's `count` characters on its ink: its cells in order when there are as many; else,
// for a vertical line, even shares of the length from its first cell to its last (a recogniser's boxes for
// vertical text lie across the column at its foot); else nothing (the caller keeps what it has).
std::vector<Box> PlacesOnInk(const InkPicture& picture, const Box& line, bool vertical, int count);

// A piece of ink (a connected component) that touches one side of a line's box without reaching into the
// middle third of its thickness belongs to the line beside it, set a few pixels away.
constexpr int kMiddleShareOfThickness = 3;  // the middle third

// Which columns of a line (from its start, `length` of them) hold ink of the line itself, from the boxes
// of the pieces of ink of the line's box (`pieces`, of a picture of the line alone, `thickness` pixels
// across): a piece covers every column from its first to its last; a piece of the line beside is passed
// over (kMiddleShareOfThickness).
std::vector<bool> OwnInkAlong(const std::vector<Box>& pieces, int length, int thickness, bool vertical);

// The widest run of columns from `from` to `to` of `inked` without ink: the blank printed between two
// characters.
int BlankBetween(const std::vector<bool>& inked, int from, int to);

// Whether the blank printed between two characters of a spaced script (Korean), `gap` pixels wide, is a
// word space on a line whose characters are `size` pixels across and whose strokes are `stroke` pixels
// thick (StrokeWidth). A space leaves more than kWordSpacePercentOfSize of the size blank: the syllables
// of a word stand up to 0.26 apart, its words (Gothic or serif) 0.28 and more.
constexpr int kWordSpacePercentOfSize = 27;
// ... measured as printed: print keeps its strokes within this share of the character size (Gothic 0.09,
// Noto Sans 0.11 at 300 dpi). A blurred scan made 1-bit comes out with every stroke fattened by as many
// pixels on each side, so every blank narrowed by twice that and the size grown by as much (NanumBarun
// Gothic's words 0.23-0.26 apart on a 200 dpi scan whose strokes measure 0.14 of the size): the stroke
// thickness beyond this share is given back to the blank and taken off the size.
constexpr int kThickestPrintedStrokePerMilleOfSize = 115;
bool IsWordSpace(int gap, int size, double stroke);

// The blanks of one page judged against each other: the blanks at the places a recogniser may begin a
// word (Tesseract's Korean model begins one at nearly every syllable), each a share of its line's character
// size, fall into the page's own syllable gaps and its word spaces, and the split between the two suits its
// face, size and scan where a fixed share does not (Nanum Myeongjo's syllables stand up to 0.30 of the
// size apart on a scan, NanumBarunGothic's words 0.23 on another). `WordSpaceSplit` answers the share of
// the size above which a blank is a word space: the split that sets the two kinds furthest apart (Otsu's;
// blanks over kLargestBlankShare, wide in any face, taken as that), moved to the middle of the widest
// stretch that reaches within kValleyReachPercentOfSize of it and holds at most kValleyStraysPerMilleOfBlanks
// of the page's blanks (on a blurred 150 dpi scan a few blanks, a misplaced box's or a sign's, stray between
// the syllable gaps and the word spaces and left no stretch without a blank). Nothing when the page has
// fewer than kLeastBlanksToSplit blanks, when the two kinds' means lie less than
// kLeastKindsApartPercentOfSize apart (one kind only), when that stretch is narrower than
// kLeastValleyPercentOfSize (the page's blanks do not fall into two kinds), or when the split falls outside
// kLeastSplitPercentOfSize..kMostSplitPercentOfSize (no face sets its words or syllables so): IsWordSpace
// then judges each blank alone. Blanks are whole pixels of the copy they were measured on, in steps of a
// page pixel on a copy enlarged from a page of low resolution (a 150 dpi page brought to 300 dpi): a stretch
// no wider than kLeastValleySteps of those steps (the lower median, over the blanks, of the distance from
// each to the next larger one) is no valley, and such blanks split half a step above the one near the split
// that the fewest blanks lie within half a step of.
constexpr size_t kLeastBlanksToSplit = 16;
constexpr double kLargestBlankShare = 0.5;
constexpr int kValleyReachPercentOfSize = 5;
constexpr size_t kValleyStraysPerMilleOfBlanks = 10;
constexpr int kLeastKindsApartPercentOfSize = 12;
constexpr int kLeastValleyPercentOfSize = 4;
constexpr double kLeastValleySteps = 1.5;
constexpr int kLeastSplitPercentOfSize = 15;
constexpr int kMostSplitPercentOfSize = 40;
std::optional<double> WordSpaceSplit(std::vector<double> shares);

}  // namespace pagerules
