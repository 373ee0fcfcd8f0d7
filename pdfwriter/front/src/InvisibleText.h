// The recognised characters of an export as invisible text: each CharItem placed on a page of W x H points
// from its place in an image of imageWidth x imageHeight pixels, all in one text object. Write2Pdf and
// Append2Pdf place their items by this one rule.
#pragma once

#include <cstdint>
#include <vector>

#include "folioforge.h"

class PdfWriter;

// A one-page searchable PDF: the image file as the page, the count items as invisible text in the font of
// `fontName` and script `encodingKind` (EncodingKind of PdfFontCache.h), each line at the size of its
// printed text (TextSize::kPerLine). Write2Pdf writes with Helvetica; a caller whose items hold CJK codes
// names a CJK font, whose CMap lets readers map the codes back to characters. 1 when the file was written, 0
// (no file) when the image cannot be made into a page or writing fails; no exception leaves it.
// `vertical`, when not null, holds a byte per item: nonzero sets the item in vertical writing
// (DrawInvisibleItems).
int WriteSearchablePage(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                        int count, const char* outputPath, const char* fontName, int encodingKind,
                        const uint8_t* vertical = nullptr);

// One item's place on the page, y growing upward: the product in 64 bits, then the division truncating
// toward zero.
void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y);

// How DrawInvisibleItems sizes the text: at the current font's size throughout, or each line at a size of
// its own that follows the printed text (TextSize::kPerLine).
enum class TextSize { kFontSize, kPerLine };

// A line of the text layer: the items first..last, its baseline and its extent along the line in points,
// and the size of its text in points. A horizontal line's places are x along and y across (growing
// upward); a vertical line's are the distance down the page along and x across (its baseline is the
// middle of its column).
struct LayerLine {
  int first = 0, last = 0;  // the items first..last (inclusive)
  int64_t baseline = 0, left = 0, right = 0;
  double size = 0;
  bool vertical = false;
};

// The items split into lines: runs of consecutive items of one writing direction (`vertical`, a flag per
// item, or none for all horizontal) whose places across (`ys`) differ by at most `tolerance` points, each
// at or after the one before along the line (`xs`).
std::vector<LayerLine> SplitIntoLines(const std::vector<int64_t>& xs, const std::vector<int64_t>& ys,
                                      int64_t tolerance, const std::vector<bool>& vertical = {});

// Gives each line its text size: the size that sets the line's baseline 1.2 sizes from its nearest
// neighbour in the same column (the leading of print), but at most 1.6 times the size at which the layer
// font's glyphs (`widths`, thousandths of the size per item, 0 for none) span the line's steps from item
// to item (the median over the line). A line with a step of more than its glyph and two ems (a table row)
// takes the width-based size, but at most its neighbour's distance over 1.8, so that the rows of a table
// stand apart and read row by row. A line without a neighbour takes the width-based size, one with
// neither `fallback`. Neighbours are lines of the same writing direction. Sizes are kept within a quarter of
// `fallback` and 8 times it, rounded to a tenth of a point and kept within 1 to 3000 points. Lines of nearly
// the same size (each within 12 % of the next smaller, all within 30 % of the smallest) then take one size,
// their median, so that the lines of one column, whose distances differ by a point where places are rounded
// to whole points, keep one size. Last, the horizontal lines that follow one another down a column in the
// items' order take one size that joins them into one block in a text extractor, as far as the room beside
// them allows (the extent of a line's last item counts nothing where `blank`, a flag per item, marks it as
// showing no glyph), and so do the vertical columns that stand side by side, grouped by their places. A
// line too short to be sized by its steps (TooShortToSize in the source) joins the lines it follows down a
// column whatever its size.
void SizeLines(std::vector<LayerLine>& lines, const std::vector<int64_t>& xs, const std::vector<int>& widths,
               const std::vector<bool>& blank, double fallback);

// Writes count items with the current font in one text object ("BT", "Tr" 3, the items, "ET"): each item a
// "Td" from the place of the item before (the first from the origin), and, when it has text, a horizontal
// scaling ("Tz", written only when it changes) that makes the glyph end where the next item begins when
// that stands on the same line no more than the glyph's width and two ems on, else gives it its own width,
// and "Tj". With TextSize::kPerLine each line is written at its own size (SizeLines; a "Tf" where the size
// changes): text of the printed size reads as one line per printed line, and the lines of one column join
// into one block in a text extractor's reading order, whatever the page's scale; lines are told apart with a
// baseline tolerance of 2 points at 300 pixels per inch, scaled with the page. With TextSize::kFontSize
// the current font size serves every line and the tolerance is 2 points. A move beyond the largest PDF
// number written (32767) ends the text object, and a new one starts at the item's own place. Within a
// line, a glyph starts more than a tenth of the line's size after the glyph before it in its word, and a
// word's first glyph as far after the space before it (items are moved on where they stand closer), so
// that a text extractor neither takes a thin letter for a doubled glyph nor loses a word break. Nothing is
// written for no item. An item's text is read up to its four bytes even without a NUL. Failures of the
// facade pass on.
// Items flagged in `vertical` (a byte per item, nonzero for vertical writing; null for none) are set down
// the page: the item's x is the middle of its column and its y the top of its character, and a run of
// such items, each below the one before in one column, is one line. Its text is turned a quarter turn
// clockwise ("0 -1 1 0 x y Tm"), so that it runs down the page and its glyphs' boxes (the font's ascent and
// descent across the column) are centred on the column: text extractors read the column top to bottom as
// one line, columns from right to left, with the characters of the code page unchanged, and place each
// glyph where it is printed (a vertical CMap's writing mode would make Poppler read punctuation as its
// vertical forms and put every glyph's box a character higher than it is drawn). With TextSize::kPerLine,
// a vertical line alone among lines across, on a page mostly set across, is set across character by
// character where it is printed (a text extractor orders a page's blocks by its main writing direction).
void DrawInvisibleItems(PdfWriter& writer, const CharItem* items, int count, int imageWidth, int imageHeight,
                        int W, int H, TextSize sizing = TextSize::kFontSize,
                        const uint8_t* vertical = nullptr);
