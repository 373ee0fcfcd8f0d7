// The rules by which a block of writing is cut into its lines, on a 1-bit picture of the block. The lines
// of a word processor's page stand apart between blank rows and are taken as they are; otherwise a layout
// analysis (Tesseract's, in rowsplit) gives the lines, cut to their ink, and ink it left out of every line
// is added. Every size is a share of the block's line thickness.
// In vertical writing rows and columns trade places, and lines run right to left.
#pragma once

#include <cstddef>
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
// A syllable or character stacked of parts (끝: ㄲ and ㅡ over ㅌ) can leave a blank row between them in
// small print; runs of inked rows at most this share of the median run apart, together not much thicker
// than it, are parts of one line. Lines stand further apart than that even when set solid.
constexpr int kPartsGapShareOfMedian = 6;  // a sixth
// Such parts lie along the same stretch of the line: neither reaches past the other, at either end, by more
// than this share of their joined thickness (a character's size; a full stop in the middle of the em after
// its character reaches past the character's lower strokes by two thirds of it). A run reaching further is
// a line of its own: on a scan left turned by a fraction of a degree, the top strokes of a short last
// line's syllable lay a blank row or two under the slanting line above, were joined to it, and the rest was
// read alone as "|".
constexpr int kPartsReachPastEachOtherPercentOfLine = 100;

// The lines of a block whose lines stand apart: its runs of inked rows between blank ones, when none is much
// thicker than the median run nor thinner than kThinnestLineShareOfMedian of it; else nothing. Such runs
// are a word processor's lines exactly, where a layout analysis cuts off the feet of a tightly set
// paragraph's short last line and gives the two lines after it one box. Runs within
// kPartsGapShareOfMedian of the median of each other whose union is not much thicker, along the same
// stretch of the line (kPartsReachPastEachOtherPercentOfLine), are one horizontal line (the parts of a
// stacked syllable alone on a short last line). A vertical block's runs of inked columns are joined as a
// character's cells are (kLongestCellPercentOfThickness and kWidestGapInCellPercentOfThickness of the
// length of its characters, measured down its runs): the strokes of a column of one character that a
// blank column parts (り, 川) are one column, read alone as ")" and "" or as "Te". In reading order.
std::vector<Box> BlankSeparatedLines(const InkPicture& block, bool vertical);

// The lines of a block from the lines of its layout (`layoutLines`, in any order, of the block's pixels):
// each cut to its ink, and ink the layout left out of every line added as lines of its own. A layout
// without lines gives the runs of inked rows. In reading order: top to bottom, or right to left.
std::vector<Box> LinesFromLayout(const InkPicture& block, bool vertical, const std::vector<Box>& layoutLines);

// Lines that are parts of one line joined: the layout, or the blank rows of a block that holds one line,
// give a line of one or two characters whose parts lie one above the other (끝, 三) as a line for each
// part, or a second line inside a heading's. Two lines that lie over one another along the writing are
// one when one lies inside the other (kInsidePercent of the smaller one's box; neighbour lines of a
// turned scan overlap by half) and is at least half as thick (not a line of a paragraph the layout also
// drew one box round) or the larger is one line of square characters (as below: a bold heading whose
// characters' top half the layout took for a line of its own, read twice), or when they lie at most
// kGapInsideLineShareOfLine of their joined thickness apart and the widest character of the joined line (its
// longest run of inked columns, rows in vertical writing) is as long as the joined line is thick, within
// kSquareTolerancePercent: CJK characters are square, and two lines of print make a line twice as thick as
// its characters are long, or characters that run into one another along it. Only a short line (at most
// kLongestLineOfPartsInCharacters times as long as thick) falls apart so: in a longer one other
// characters fill the blank rows. In reading order.
// In vertical writing a mark that the layout set apart below a column's last character (a paragraph's last
// column "走。" read as "走" and a line "O") is the column's, when it lies inside the column across and at
// most kMarkApartShareOfThickness of the column's thickness below it: a mark stands in the upper right or
// the middle of the em after the character.
constexpr int kMarkApartShareOfThickness = 2;  // a half
constexpr int kGapInsideLineShareOfLine = 4;   // a quarter
constexpr int kSquareTolerancePercent = 25;
constexpr int kInsidePercent = 90;
constexpr int kLongestLineOfPartsInCharacters = 3;
std::vector<Box> JoinPartsOfOneLine(const InkPicture& block, std::vector<Box> lines, bool vertical);

// Vertical columns set side by side without a blank between them (a word processor's single spacing sets
// them an em apart, as close as the characters down a column) make one run of inked columns. A vertical
// line at least kSideBySideThicknessPercentOfCharacter as thick as its characters are long holds such
// columns: it is cut across into as many columns as its thickness holds characters, each cut at the
// faintest column within kCutReachShareOfCharacter of a character's length from its even share. A
// character's length is the lower median length of the line's runs of inked rows, not joined, each run
// counted by its length: CJK characters are square and most fill every row of their cell; in columns side by
// side the characters beside one another fill each other's blank rows, while a single column's characters
// with blank rows of their own (二, 章) measure short, down to about 0.6 of their width, and the hairlines of
// light small print (a Ming face at 7 pt and 200 dpi) stand alone, so that counted one each, the runs
// measured a character at under half its length and a column was cut into three. A line's characters are at
// least as long as the block's, the median over the runs of all its lines: a paragraph's short last column
// whose few characters fall apart into parts one over another (亮起来。 of a sans face) measures them by
// their parts and was cut lengthwise into lines of strokes. A line of kLeastCharactersToCut runs or more
// measures its characters no longer than they are wide (the lower median of its runs' widths) by more than
// kSquareTolerancePercent: down a fax's columns (100 rows an inch) two characters run together, and measured
// by such runs a layout's line of a full column and the short last columns beside its top was too thin to
// cut and was read as one (its top as made-up characters, the short columns lost, its last character taken
// for a full stop). `lines` in reading order (right to left); so is
// the answer. A line that lies inside a part of a line cut apart (kInsidePercent of it) is that part's
// column, which the layout gave twice (a paragraph's short last column alone and inside the line of it and
// the full column it touches), and is left out: read twice, once alone, it came out as made-up characters.
// A line to be cut is first parted at its blank columns, its runs of inked columns joined as a character's
// cells are (kLongestCellPercentOfThickness and kWidestGapInCellPercentOfThickness of a character's length:
// the strokes of a short column's 川 stand apart), and each part is cut as above: a layout's line that took
// in, beside a full column, a paragraph's one-character column and the full stop of a short column whose
// character lay above the block holds columns of uneven thickness, and its even shares cut through the full
// column, whose slices were read as lines of signs. A part no longer and no wider than a mark
// (kLongestMarkPercentOfThickness of a character) is no column (a mark follows its character down its
// column) and is left out: read alone, the full stop came out as "ロロ".
// A line's characters are measured by the block's, not by its own runs, when its cut at the block's
// characters gives columns whose characters measure the block's (within kSquareTolerancePercent): down two
// columns that touch, one column's characters fill the blank rows between the other's, and the runs of the
// pair reach over two or three characters. First, a line thicker than kWiderThanAColumnPercentOfCharacter
// of the block's character but thinner than two columns is joined to the line that touches it across (no
// blank column between them; of several, the one sharing the most rows) when together they hold columns of
// the block's characters: where columns set an em apart touch, the layout's side between two lines ran
// through a short last column's character (明, between 日 and 月), each half read with another line, and
// the two are cut again between their columns. Last, two parts that touch across, share half of the
// shorter one's rows and together are no thicker than a character's cell (kLongestCellPercentOfThickness)
// are one column: where the block's characters measure short by their runs (IPA Mincho's thin strokes
// stand apart), the two halves of a short column's character the layout cut apart were each cut from the
// full column beside them as a column of their own.
std::vector<Box> SplitColumnsSetSideBySide(const InkPicture& block, const std::vector<Box>& lines);
constexpr int kSideBySideThicknessPercentOfCharacter = 175;
constexpr int kWiderThanAColumnPercentOfCharacter = 125;
// A line of fewer runs than this is never cut: the lower median of a few runs is thrown by a full stop and a
// character that falls apart into two (a paragraph's last column "た。" measures its full stop as long as its
// character; "小路走。" with its full stop in the middle of its em measures 走's lower half, half an em);
// but for a line that holds columns of the block's characters (two paragraphs' last columns of a character
// each, side by side: read as one line, a sliver of it was read again as a made-up line "ii").
constexpr size_t kLeastCharactersToCut = 6;
constexpr int kCutReachShareOfCharacter = 4;  // a quarter
// A line with a character as long as it is thick (its longest run of inked rows within
// kSquareTolerancePercent of its thickness) whose every cut would go through a column holding at least
// kThroughCharactersPercentOfMedian of the ink of the line's median column is one column of large characters
// and stays whole: a bold heading set down the page in a column of its own, twice the body's size, whose
// characters fall apart into parts one over another (会 and 告 of 会議の報告 in a sans face) measured its
// characters by their parts and was cut down its middle, through every character, into two columns of
// strokes read as lines of made-up characters. Columns side by side touch only where their characters
// reach out to one another, and the cut between them is faint even where a few of their characters run
// together into a run as long as the line is thick (small print on a fax).
constexpr int kThroughCharactersPercentOfMedian = 50;

// The passes LinesFromLayout makes, for tests and for callers that make their own.
// Horizontal lines (`lines` of `block`, put top to bottom) kept out of the line below or above: where two
// lines, each with rows of its own, share rows along the same stretch and one is thicker than the lines'
// median thickness by at least the rows they share while the other is not, the thicker one ends where the
// other begins, drawn in to its ink, when what is left of it is no thicker than a line of the usual size
// (not MuchThicker: a larger heading keeps its own rows). Set solid (a line pitch of the body size) lines
// stand a few pixels apart, and the layout gave some a box reaching a quarter of a line into the tops of the
// line below; read so, a line of Korean came out as made-up syllables over half its length.
void KeepLinesOutOfTheLinesBeside(const InkPicture& block, std::vector<Box>& lines);

// The runs of inked rows of the whole block between blank ones, each drawn in to its ink, top to bottom
// (left to right).
std::vector<Box> InkedRuns(const InkPicture& block, bool vertical);

// Each run of the block's inked rows that no line reaches, at least kLeftOutLineShareOfMedian of the
// lines' median thickness, added as a line of its own, drawn in to its ink; across, such runs at most
// kPartsGapShareOfMedian of the median apart, with only blank rows between and together not much thicker
// than the median, are one run (the parts of a short last line's stacked character, 끝, or the top strokes
// of 讀 in small print, each too thin for a line: left out, 끝. was lost and 讀 read as 讚). In vertical
// writing a thinner run beside a column (sharing at least half of its rows with it, at most
// kPartBesideColumnShareOfMedian of the median thickness across from it) is the part of the column's
// characters that the layout's box cut off, and the column takes it in: read apart, the strokes right of
// a short column's た came out as "【[" or "co".
void AddLinesLeftOut(const InkPicture& block, bool vertical, std::vector<Box>& lines);
constexpr int kPartBesideColumnShareOfMedian = 8;  // an eighth

}  // namespace pagerules
