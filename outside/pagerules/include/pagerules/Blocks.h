// The block rules: how the blocks a page layout analysis reports on a 1-bit page become the page's blocks
// in reading order (ruled tables in place, blocks inside others dropped, the ends of lines taken in, the
// direction of each block's lines told from its ink). Nothing here calls the layout analysis itself, so
// tests give the rules blocks and small drawn pages.
#pragma once

#include <leptonica/allheaders.h>

#include <vector>

#include "leptpix/LeptonicaPix.h"
#include "pagerules/Measures.h"

namespace pagerules {

enum class BlockKind { kText, kPicture, kVertical, kTable };

// A block of the page (edges inclusive) and its kind.
struct Block {
  Box box;
  BlockKind kind = BlockKind::kText;
  friend bool operator==(const Block&, const Block&) = default;
};

inline bool IsTextKind(BlockKind kind) { return kind == BlockKind::kText || kind == BlockKind::kVertical; }

// Strokes this close join before the layout analysis sees the page (a 3 x 3 closing at 300 dpi): the
// parts of a Hangul syllable, a pixel or two apart, then make one blob and small print reads as text.
inline constexpr Inches kStrokeJoin{1, 100};

// A block whose edges lie within this of a ruled table's (5 pixels at 300 dpi) is part of the table.
inline constexpr Inches kTableMargin{1, 60};

// A word gap is a fraction of an em: a sixth of an inch holds it at any print size up to 24 pt.
inline constexpr Inches kWidestWordGap{1, 6};

// CJK print set on a grid leaves blank rivers down a paragraph, no wider than a twenty-fourth of an inch.
inline constexpr Inches kWidestRiver{1, 24};

// A block stands within the rows of a line when it reaches at most this far above or below them (5
// pixels at 300 dpi): the first words of a line are reported a little taller or shorter than the line.
inline constexpr Inches kRowSlack{1, 60};

// A block that has this share of its area (nine tenths) inside a larger text block lies in it.
inline constexpr int kInsideTenths = 9;

// How much more one direction's line score (see DirectionOfLines) must be than the other's: clearly
// better turns a block Tesseract calls vertical back across when it is wider than tall; better beyond
// doubt turns a taller-than-wide block Tesseract calls horizontal vertical on the scores alone.
inline constexpr double kClearlyBetterScore = 1.5;
inline constexpr double kBetterBeyondDoubt = 3.0;

// The ends of a block's lines (see DirectionOfLines): a tall block Tesseract calls horizontal turns
// vertical when the blank after its columns' ends, on the mean a share of the height of at least
// kLeastRaggedEnds (a tenth), is more than kClearlyMoreRagged times that after its rows' ends as a share of
// the width.
inline constexpr double kLeastRaggedEnds = 0.1;
inline constexpr double kClearlyMoreRagged = 3.0;

// Where a block's full stops sit in their character squares tells its writing direction when the lines'
// shapes do not (lines set as tightly as their characters line up in a grid both ways): a full stop of
// horizontal writing follows its character on the line, in the lower left of its square, blank to its
// right, above and above right; in vertical writing it follows its character down the column, in the upper
// right of its square, blank to its left, below and below left. A full stop is a ring (blank in its middle)
// at most kMarkShare of the block's character size both ways and more than kSpeckShare; blank means no ink
// for kMarkBlankShare of the size beside it. The character it follows is the ink wholly before it (left of
// it on a line, above it in a column) that reaches within kMarkBlankShare of it, with the strokes that
// overlap that ink: at least kFollowedShare of the size long along the writing, its foot (its right side in
// a column) within kMarkCornerShare of the size of the mark's, and reaching kMarkRiseShare of the size
// beyond the mark's top (left side). Only a mark in a corner of its square speaks: a full stop set in the
// middle of its square (Traditional Chinese) stands above its character's foot and left of its right side;
// a Latin full stop of Korean is a solid dot; the closed strokes of a Hangul syllable or a kanji (ㅇ, ㅁ, 口)
// under the rest of it follow no whole character set level with them. The full stops decide when at least
// kLeastDecidingMarks sit one way and kClearlyMoreMarks times as many as the other way (down only for a
// block taller than wide).
inline constexpr double kMarkShare = 0.4;
inline constexpr double kSpeckShare = 0.1;
inline constexpr double kMarkBlankShare = 0.3;
inline constexpr double kFollowedShare = 0.7;
inline constexpr double kMarkCornerShare = 0.15;
inline constexpr double kMarkRiseShare = 0.4;
inline constexpr int kLeastDecidingMarks = 2;
inline constexpr int kClearlyMoreMarks = 3;

// A band of ink is scored as at most this many times as long as it is thick, so that a rule or a long
// line of text cannot outweigh the rest of a block.
inline constexpr double kMostElongation = 40.0;

// The analysis gives the tops of vertical columns (the short last columns of paragraphs, a character or
// two at the top of the page, beside the first characters of full columns) as a line across, and the rest
// of the columns below it as vertical blocks that start within its rows. Such a row is at most a
// kColumnsPerTopRow-th (a quarter) as high as the columns it heads.
inline constexpr int kColumnsPerTopRow = 4;
// The analysis may also cut the columns at the row's foot: where every full column of the row is the first
// of a paragraph, set a character lower than the short last columns beside it, the columns start right
// under the row. Columns that start below the row by at most this share of its height (about the blank
// between two characters down a column) are headed by it too; a line across set above columns leaves a
// wider blank.
inline constexpr int kMostBlankUnderTopRowPercent = 25;
// The columns a row heads lie under at least this share of its width (half): a row of column tops spans
// its columns, while the ends of horizontal lines set flush in a grid, which the analysis gives as a
// column a character wide under the first line of a paragraph, lie under a sliver of it. The row's own
// inked columns under which the ink ends within a kColumnsPerTopRow-th of the columns' height count as
// columns it heads: they are the tops of paragraphs' short last columns, a character or two and a full
// stop, set between the full columns (at single spacing every other column), while the lines under the
// first line of a paragraph run on down beside its line ends.
inline constexpr double kLeastColumnsUnderTopRow = 0.5;

// Returns the page as the layout analysis is to be given it: `page` (1 bit) with strokes up to
// kStrokeJoin apart joined; null when Leptonica fails (the caller then gives the page as it is).
leptpix::PixPtr JoinStrokes(PIX* page, int resolution);

// Blocks that lie inside a text block are read with it: Tesseract sometimes also reports a part of a
// block (the first words of its last line) as a block of its own, and reading both would give that part
// twice. A block that lies mostly (kInsideTenths of it) inside a larger text block is dropped; two text
// blocks that share more than half of the smaller one are merged into the larger, which grows to cover
// both. Of two equal blocks the first stays. The order of the blocks that stay is kept.
void DropNestedBlocks(std::vector<Block>& blocks);

// A text block whose ink lies inside two or more larger text blocks taken together (kInsideTenths of its
// inked pixels on the 1-bit `page`: its box may reach over the blank between them) is read with them:
// reading it too would read its ink twice. The analysis gave a narrow column over a word of the last line
// of one paragraph and the first of the next as a vertical block, whose reading down was a made-up line.
// The order of the blocks that stay is kept.
void DropBlocksInsideTextAround(PIX* page, std::vector<Block>& blocks);

// Takes the ends of lines into horizontal text blocks of the 1-bit `page` at `resolution` dpi. The
// analysis sometimes leaves the end of a block's lines out of every block, or gives it as a block of its
// own after a word space: a text block that lies within the rows of a horizontal text block (kRowSlack),
// at most kWidestWordGap beside it, joins it; then each horizontal text block grows to the right and to
// the left over the ink of its rows that continues with gaps of at most kWidestWordGap, up to the next
// block, and the joining is done again. Horizontal text blocks at most kWidestRiver apart that share more
// than half the rows of the shorter one join as well (the halves of a CJK paragraph cut at a river), and
// horizontal text blocks that overlap become one.
void ExtendOverLineEnds(PIX* page, int resolution, std::vector<Block>& blocks);

// The columns of print a text block of the 1-bit `page` holds side by side: its pieces between bands of
// columns blank over all its rows that are at least kGutterLeastWidthInLines as wide as its lines (measured
// on its pieces between every blank) are thick, when two or more of them hold two lines or more; else the
// block itself. The analysis gave a page of two columns it took for a table whole as one block: the lines of
// the two columns need not stand level, and over the rows of both the lines of the one fill the blanks
// between the lines of the other (two columns of Japanese set solid, headings and paragraph gaps at their
// own places, measured 148 pixels a line at 300 dpi, four of their lines, and the gutter went uncut).
std::vector<Box> ColumnsOfPrintIn(PIX* page, const Box& box);

// The thickness of the lines of the horizontal text blocks of the page (each inside it), each block measured
// on its columns of print (ColumnsOfPrintIn): that of the band of inked rows the (lower) median inked row of
// those columns lies in. The slivers of lines a block's edge cuts and the pieces of short lines given as
// blocks of their own are many bands but few rows. 0 without such blocks.
int LineThickness(PIX* page, const std::vector<Block>& blocks);

// The analysis may give the lines of two columns of print side by side as one block across the gutter
// between them (paragraphs set at double spacing, a heading in one column beside the lines of the next),
// and read so, each line ran on into the one beside it: a heading was lost, and a ruled table's cells
// taken into such a block were read again as made-up lines. A gutter is a band of blank columns running
// down the page between two columns of print: at least kGutterLeastWidthInLines of the page's line
// thickness (see LineThickness) wide, wider than any word space, and blank from the top of the page's rows it
// crosses to their foot over at least kGutterLeastHeightInLines of that thickness, while the blank between
// the words of a line ends at the lines above and below, and the blank between the columns of a table
// without rules (four rows of cells set two ems apart, inside a column of print) at the paragraphs above and
// below the table, some eight to fifteen line thicknesses apart: cut there, its cells were read a column at a
// time. Each horizontal text block (as the analysis calls it, and as its ink shows: DirectionOfLines; the
// columns of a vertical page stand a blank apart too; told on the widest of the block's columns of
// print, ColumnsOfPrintIn, as over both the gutter is the widest blank down the block) whose rows hold ink on
// both sides of such a band is cut at it into blocks of the same rows, each from ink to ink, in order from
// left to right in the place of the block.
inline constexpr double kGutterLeastWidthInLines = 1.0;
inline constexpr double kGutterLeastHeightInLines = 20.0;
void CutAtGutters(PIX* page, std::vector<Block>& blocks);

// A horizontal text block's top or bottom edge may run through a line: the analysis took a paragraph's short
// last line ("兴。", "た。") only from its lower strokes up, or ended a block inside its last line, and the
// strokes outside the block were read apart or not at all ("兴。" came out as "NA"). Each horizontal text
// block grows up and down over the ink of its own columns that lies in no other block, across blanks of at
// most kWidestBlankInLineShare of the page's line thickness (the thickness of the band of inked rows the
// median inked row of its horizontal text blocks lies in, a short line's piece being thinner than a line: the
// blank between the parts of a character stacked one over another is a fraction of it, while paragraphs
// stand a line's blank apart), up to the rows of the next block or ruled table over its columns; a horizontal
// text block it so reaches through the strokes of a line (the rows on either side of the edge inked, each
// over its block's columns, which overlap) holds the rest of the line, and the two join, in the place of the
// first; so do two whose inked edges stand at most that blank apart over shared columns when one is thinner
// than a line (the part of a short line's characters below the blank between their parts, the legs of 兴 or
// the foot of 끝, given as a block of its own, which the other cannot grow into).
inline constexpr double kWidestBlankInLineShare = 0.25;
void TakeInLinesCutAcross(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables);

// The analysis may leave a paragraph's last line out of every block, or give it as a block of its own ("끝."
// or "네." of Nanum Gothic 15 pt at 150 dpi, under the block of the paragraph's other lines): read alone, it
// had no line above it to be read after (a line of one word gives the line model no context), and 끝 came
// out as 곧. Each horizontal text block grows down over the next band of inked rows of its columns (its
// parts joined across blanks of at most kWidestBlankInLineShare of the block's line thickness, the lower
// median of its bands of inked rows) when that band stands below the block's last inked row by a blank of
// at most kLastLineBlankInThicknesses of that thickness (a paragraph's lines stand evenly apart, at double
// spacing a thickness; the blank before the next paragraph is wider), is as thick as a line (a third of
// the thickness or more, as a line left out of the layout's lines is, and not much thicker: a heading),
// begins within kLastLineIndentInThicknesses of that thickness of the block's left side, where the
// paragraph's lines begin, and lies in no ruled table and in no other block but a horizontal text block
// of its own (reaching neither the block's lines nor past the blank under the band), which joins it.
inline constexpr double kLastLineBlankInThicknesses = 1.0;
inline constexpr double kLastLineIndentInThicknesses = 1.0;
void TakeInLastLinesLeftOut(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables);

// A vertical block's top or bottom edge may cut through the first or last characters of its columns: the
// analysis began a short column's block inside its first character (the top strokes of 讀 above the rest),
// or the block of a turned scan's columns under the first characters of some of them, and the pieces left
// out, read alone, came out as made-up lines ("已" of the top of 讀). Each vertical block's edge moves over
// the pieces of its columns' characters it cut off: the ink beyond the edge over one of its columns (a run
// of its columns within kColumnEndBand of the edge whose ink is above the faint limit; its width is the
// character size), across blanks of at most kWidestBlankInColumnShare of that size (the blank between two
// characters down a column), in no other block or ruled table, that ends within kLongestCutPieceInSizes of
// the size from the edge and lies inside the column's width but for kCutPieceSlackInSizes of the size on
// either side. Ink that runs on further along the column, or out to the side (a line across, a heading set
// over the columns, the next column's characters), is no such piece, and an edge whose gained rows would hold
// other ink stays: grown over a column's whole run of characters that another reading had, the marks of a
// column were placed a character off.
inline constexpr double kWidestBlankInColumnShare = 0.5;
inline constexpr double kLongestCutPieceInSizes = 1.0;
inline constexpr double kCutPieceSlackInSizes = 0.25;
inline constexpr Inches kColumnEndBand{1, 2};
void TakeInColumnEndsCutAcross(PIX* page, int resolution, std::vector<Block>& blocks,
                               const std::vector<Box>& tables);

// Which way the lines of the text block `box` of the 1-bit `page` run, kText across or kVertical down:
// Tesseract's kind of the block, mended where the ink clearly says otherwise.
// Full stops set as down (see kLeastDecidingMarks) turn a block down when it is taller than wide, and keep a
// wide one Tesseract calls vertical down.
BlockKind DirectionOfLines(PIX* page, Box box, BlockKind tesseractKind);

// Whether the ink of `box` on the 1-bit `page` runs across beyond doubt: its line score across (see
// DirectionOfLines) more than kBetterBeyondDoubt times its score down.
bool RunsAcrossBeyondDoubt(PIX* page, Box box);

// Tesseract's analysis cuts the first syllables of a paragraph's lines, where they stand in columns, off
// as narrow vertical blocks of their own. A vertical block holds the starts of the lines of the horizontal
// text blocks beside it, and turns horizontal (ExtendOverLineEnds then joins it to them), when its rows
// line up with theirs: the blocks beside are those wider than it whose ink runs across beyond doubt
// (RunsAcrossBeyondDoubt), at most kWidestWordGap away or overlapping it, sharing rows with it (a block of
// columns round a few rows of their characters that the analysis gave as a block across holds them and
// stays down), taken together (the analysis gives the rest of a paragraph's lines beside one such block
// in blocks of a line or two each); each of the block's blanks between its bands of inked rows that lies
// within their rows holds a row blank across them too, at least kLeastLineGapsMatched of them, where the
// block's bands that lie within one band of inked rows of the blocks beside count as one (the parts of a
// syllable stacked over a blank row, 긴: ㄱ and ㅣ over ㄴ, which the line's other syllables fill); again
// while one turns. The characters of a column run down at their own pitch, so their blanks do not all fall
// between the lines of a paragraph beside it. Lines set at single spacing leave a blank between them only
// where their tallest characters do not reach: the blank between two of the column's lines, of a few
// characters, is wider and holds it.
inline constexpr int kLeastLineGapsMatched = 2;
void TurnLineStartsAcross(PIX* page, int resolution, std::vector<Block>& blocks);

// Joins each horizontal text block wider than high to the vertical blocks that start within its rows,
// below its top, or under it within kMostBlankUnderTopRowPercent of its height, and are more than
// kColumnsPerTopRow times as high, when they and the short columns it heads on the 1-bit `page` lie under
// kLeastColumnsUnderTopRow of its width: the row is the tops of their columns, and the joined block, in the
// place of the first of its parts, is vertical. The blocks taken in leave the list.
void JoinColumnTops(PIX* page, std::vector<Block>& blocks);

// The analysis cuts columns set on a grid (single spacing, paragraphs of ragged lengths) into rows as well
// as columns, and a row of their characters, wider than high, reads as a line across: read so, it ran
// across the columns and made up a line of their characters ("すすすたすす"). A horizontal text block that
// overlaps a vertical block more than kColumnsPerTopRow times as high is a slice of its columns when the
// ink of the two together runs down (DirectionOfLines of their joined box, Tesseract's word taken as
// across): it turns vertical, and vertical blocks that overlap join. A paragraph across whose line ends
// the analysis gave as a narrow vertical block runs across, joined with them, and stays.
// A horizontal text block is the ends of columns as well when vertical blocks under most of its width start
// right under it (or end right over it), the blank between at most kMostBlankAtColumnEndPercentOfCharacter
// of its characters' size (its bands of inked rows; about the blank between two characters down a column),
// or the boxes overlapping by no more than that (the analysis's boxes reach a row or two into each other),
// and the ink of the two together runs down: columns set touching at single spacing line their characters
// up in rows across the page, the analysis cut the top rows off as a block of their own, and read across
// they made up lines of one character from each column while every column lost its top. It turns vertical
// and takes in the columns it ends. Again while one turns: a row of the columns' tops may end them only once
// a slice under it has joined them (a page of columns cut into a block of its top rows, a slice across and
// the rest down was read across whole).
inline constexpr int kMostBlankAtColumnEndPercentOfCharacter = 25;
void JoinSlicesOfColumns(PIX* page, std::vector<Block>& blocks);

// The analysis may give one column of print (a heading set down the page beside its body) as two blocks, one
// over the other, cut between two of its characters or through one, and call a piece a line across: read
// apart, the heading's end came after the body as lines of one character each, and where the column is cut
// depends on where the page's margins set it. Two text blocks, at least one of them vertical, are pieces of
// one column when their boxes stand one over the other, sharing most of the narrower one's width, together
// taller than wide, their ink taken together is one column (its inked columns from the first to the last,
// over the two boxes and the rows between, not MuchThicker than the lower median of its runs of inked columns
// parted at faint ink: a character's width, as CJK characters are square), the rows between the boxes over
// that width lie in no other block or ruled table, and the blank between the ink of the two (the longest run
// of blank rows from the upper one's last inked row to the lower one's first) is at most
// kMostBlankInAColumnPercentOfCharacter of a character's width: the blank between two characters down a
// column, up to half a character where a character is flat (つ, 一). They join as one vertical block in the
// place of the first; again while two join.
inline constexpr int kMostBlankInAColumnPercentOfCharacter = 60;
void JoinPiecesOfOneColumn(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables);

// Columns set touching (an em apart) are one run of ink across, and the analysis may cut such a band into
// pieces: vertical blocks of a few columns each holding part of their length, the rest of those columns in
// no block (the tops of a page's left columns left out, read alone as lines of a few characters each, and a
// column lost). Two vertical blocks that share rows and stand side by side, no blank wider than
// kWidestBlankBetweenColumnPiecesPercentOfCharacter of their characters' size (the lower median of the
// bands of inked rows of each of their columns, the smaller of the two blocks') between their ink over the
// rows they share, are pieces of one band of columns and join, in the place of the first, when the joined
// block overlaps no block of another kind and no ruled table, and no block of another kind stands in the
// blank between their ink within a character over or under the joined block (a short column's top given as
// a block across, which would be read after all the joined block's columns); again while two join. A column
// left empty between the two (a paragraph's short last column, set at the top) leaves a blank of an em and
// the blanks beside a column, at most some 1.4 times a character's height; a title set down before the
// columns (a quarter of its own size and an em off, 1.2 times their size or more) stands about 1.5 times it
// off or more, and joined to them its larger characters took the cutting of the block's columns off their
// blanks.
inline constexpr int kWidestBlankBetweenColumnPiecesPercentOfCharacter = 145;
void JoinPiecesOfTouchingColumns(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables);

// The analysis may give a heading set down the page whole as one block and call it across: read across, it
// came out as lines of one character each (會議報告 as 會, 議, 報, 告). A horizontal text block whose ink is
// one column of characters (see JoinPiecesOfOneColumn: its inked columns not MuchThicker than its characters'
// width) at least kLeastCharactersDownASingleColumn characters tall, the blanks between its bands of inked
// rows on the (lower) median at most kMostBlankDownASingleColumnPercentOfCharacter of a character's width
// (the blank between two characters set down a column, their squares touching), is a column: it turns
// vertical. Lines of one character each set across stand a line's spacing apart (at least a fifth of an em
// beyond the characters' own blank), and a list's digits are narrower than the blank between their lines.
inline constexpr int kLeastCharactersDownASingleColumn = 3;
inline constexpr int kMostBlankDownASingleColumnPercentOfCharacter = 25;
void TurnSingleColumnsDown(PIX* page, std::vector<Block>& blocks);

// Columns set touching on a grid look alike both ways, and a tall block of them whose paragraphs end near
// its foot on both sides (small print, 8 pt at single spacing) leaves its direction in doubt. A horizontal
// text block taller than wide whose ink does not run across beyond doubt (RunsAcrossBeyondDoubt), beside a
// vertical block (at most kWidestWordGap apart) that shares more than half its rows, is more of the page's
// columns: it turns vertical; again while one turns.
void TurnDoubtfulBlocksBesideColumnsDown(PIX* page, int resolution, std::vector<Block>& blocks);

// The analysis calls a short line across vertical where its characters' strokes stand in columns (a
// Korean paragraph's last line "네.", whose ㄴ, ㅓ and ㅣ are bands of inked columns each as high as the
// line): read down, its full stop was lost, or its syllables fell apart into made-up lines ("|ㄴ"). A
// vertical block whose ink is one line high (from its first inked row to its last, at most
// kMostOneLineHighPercent of the page's line thickness, see TakeInLinesCutAcross) holds at most one
// character down each column, whatever the shape of its box: on a page without a block of columns (a
// vertical block taller than wide whose ink is more than a line high) it turns horizontal. A block's ink is
// measured outside the horizontal text blocks, which hold their own lines: the analysis gave the foot of a
// short last line's 끝 with the first syllable of the next paragraph's line under it as a block taller than
// wide, read down as "끝 이" before the page's other column, and gave pieces of lines as vertical blocks
// inside their paragraph's block. A page without horizontal text blocks has no line thickness and keeps its
// blocks.
inline constexpr int kMostOneLineHighPercent = 150;
void TurnLinesOneLineHighAcross(PIX* page, std::vector<Block>& blocks);

// The analysis gives a paragraph's short last column (a character or two and a full stop, at the top of the
// page beside the columns) as a block of its own and calls it horizontal: read across, its full stop became
// a line of its own ("O"). A horizontal text block taller than wide whose side lies at most
// kShortColumnReachPercentOfWidth of its width (a character) from a vertical block's, its top as near to
// that block's top, and that is at most a kColumnsPerTopRow-th as high as that block, is a column: it
// turns vertical.
inline constexpr int kShortColumnReachPercentOfWidth = 100;
void TurnShortColumnsDown(std::vector<Block>& blocks);

// A vertical block's side may run through a column of print: the analysis cut the column between two blocks
// of columns in two, each block taking a sliver of it (and the SDK's blocks, mapped from a fax's working copy
// to its pixels and back, grow by a pixel). Read with the block, the sliver left the block's columns uneven,
// and it was read with the column beside it as a column of its own. Returns the box of the vertical block
// `block` of the 1-bit `page` (clipped to it) with each side that runs through a run of inked columns
// (within the block's rows) no thicker than a column (not MuchThicker than the median of the block's runs
// that lie wholly inside it: columns set touching make one wider run, which a side rightly cuts) moved: out
// over the whole column when more than half of it lies in the block, else back to the blank before it,
// leaving the column to the block that holds most of it. A block that holds no whole run, all of its ink one
// run that reaches past a side, is that column when it holds more than half of it, else nothing (empty): a
// sliver of a column the block beside reads (a block across took 点 and most of 明, a vertical one the left
// strokes of 明, read alone as "oh"). The block as it is when it holds no whole run otherwise, or would be
// left with nothing.
Box WithWholeColumns(PIX* page, const Box& block);

// Whether pixel column `x` of the 1-bit `page` holds ink between rows `top` and `bottom`; off the page is
// blank.
bool ColumnInkedOnPage(PIX* page, int x, int top, int bottom);

// The box around the ink of the 1-bit `page`; empty when it holds none.
Box InkBox(PIX* page);

// Places each of the ruled `tables` (in their order) before the first block that starts below its top.
void PlaceTables(std::vector<Block>& blocks, const std::vector<Box>& tables);

// The page's blocks in reading order, from the blocks of the layout analysis of the 1-bit `page` at
// `resolution` dpi (in its reading order; text, vertical text and pictures) and the page's ruled tables:
// horizontal text blocks across a gutter cut there (CutAtGutters), blocks within kTableMargin of a table's
// edges are left out, each text block's direction told from its ink, single columns called across turned
// down, vertical blocks one line high on a page
// without columns turned across, rows of column tops joined to their columns, tall blocks in doubt beside
// columns turned down, rows of a grid of columns joined to them, lines cut across taken in, the ends of lines
// taken in, short columns beside columns turned down (once the pieces of their characters joined across), the
// ends of columns a vertical block's edge cut off taken in,
// nested blocks dropped (once, after the blocks have grown), and the tables placed. A page where the analysis
// found nothing, but ink, gets one text block around the ink.
std::vector<Block> ArrangeBlocks(PIX* page, int resolution, const std::vector<Block>& layout,
                                 const std::vector<Box>& tables);

}  // namespace pagerules
