// The full stops and commas of a vertical Chinese line, found on its ink. Set down a column they stand in
// the upper right of an em of their own (Traditional Chinese: in its middle), the rest of the em blank, and
// a mark that follows a character whose foot reaches the bottom of its em (上。) touches it. Tesseract's
// vertical Chinese models read them as nothing, and a mark that touches a character spoils that character's
// reading (久。 read as 义); the recogniser reads them here instead, on the line without them. Every size is
// a share of the line's thickness.
#pragma once

#include <vector>

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// A mark is at most this share of the line's thickness long and wide ...
constexpr int kLongestMarkPercentOfThickness = 50;
// ... and at least this share on its longer side and half of it on its shorter side (smaller ink is a speck).
constexpr int kShortestMarkPercentOfThickness = 20;
// Down a column, where a mark stands in an em of its own with a blank after it
// (kBlankAfterMarkPercentOfThickness), a smaller one is taken: small print at a low resolution loses a
// mark's edges, and a comma of Noto Serif 8.5 pt at 150 dpi is 11 % of its column's thickness wide and 17 %
// long, one of 8 pt at 200 dpi 9 % wide. Left on the column, such a mark was read as a sign (' or ~) and
// spoiled the characters beside it.
constexpr int kShortestMarkDownAColumnPercentOfThickness = 15;
// Small print at a low resolution also loses a mark's thin strokes and leaves it in pieces down the column (a
// full stop of Noto Serif 8.5 pt at 150 dpi as two arcs a tenth of the thickness apart, a comma at 200 dpi as
// its head and the tip of its tail): runs of ink one after the other that together fit in a mark
// (kLongestMarkPercentOfThickness) are taken as one before the marks are looked for. Left in pieces, no
// piece was a mark, or one was and the rest stayed with the column.
// The blank after a mark, down to the next ink of the line, is at least this share of the line's thickness
// (the rest of its em), unless the line ends with it: a dot that begins a character (主, 六) stands within
// a tenth or so of the rest, while a mark set in the middle of its em (Traditional Chinese) leaves about a
// third of it blank below.
constexpr int kBlankAfterMarkPercentOfThickness = 25;
// Print sets no mark right after another, so none touches a run of ink above a lone mark
// (EndsRightBeforeAMark), whatever the run's foot's shape. On a fax the foot of 來, its last stroke across
// lost, is its stem and its right leg side by side, two runs of ink in each row as a ring has: taken for a
// full stop touching the character, it gave 來。 as "座。。" (the character read without its foot, and two
// full stops).
// A mark that touches the character before it is the narrow foot of a run of ink longer than a cell
// (kLongestCellPercentOfThickness) and lies right of the line's middle by at least this share of the line's
// thickness (the hook of 了 or 子 lies in the middle).
constexpr int kMarkRightOfMiddlePercentOfThickness = 10;
// A full stop is a ring: at least this share of its rows cross its ink twice.
constexpr int kRingRowsPercent = 25;
// A mark taller than wide by at least this share of its width is a comma: its tail hangs below its head
// (Noto's commas are 1.6 to 2 times as tall as wide, its full stops round and its enumeration commas about
// square). Which way a small comma's tail leans is lost in a few pixels (a 9 pt comma at 150 dpi leans right
// on the 300 dpi copy).
constexpr int kCommaExcessHeightPercentOfWidth = 30;
// Otherwise a comma's tail, and the stroke of an enumeration comma, lean: the middle of the ink of the mark's
// lower half lies at least this share of its width left (comma) or right (enumeration comma) of that of its
// upper half. A mark that leans less is a full stop filled in (a blurred scan).
constexpr int kLeanPercentOfWidth = 15;

enum class MarkKind { kFullStop, kComma, kEnumerationComma };

struct Mark {
  // The mark's ink: a mark that touches the character before it reaches up as far as it is wide.
  Box box;
  MarkKind kind;
};

// The marks of a vertical `line` of `picture`, top to bottom. They are looked for on one column of the
// line's characters: a line wider than that column (kWiderThanAColumnPercentOfCharacter of the width between
// the medians of its runs' sides, when it has kLeastCharactersToCut runs or more: a layout's line that took
// in the short last columns beside a full column's top) is narrowed to it, and every size is a share of the
// column's thickness, not the line's: else a full character was the size of a mark alone.
std::vector<Mark> VerticalMarksOf(const InkPicture& picture, const Box& line);

// The kind of the mark whose ink is `box` of `picture`.
MarkKind KindOfMark(const InkPicture& picture, const Box& box);

// Whether `run` (a box drawn in to its ink) is the size of a mark alone on a line `thickness` thick: at most
// kLongestMarkPercentOfThickness of it long and wide, at least `shortestPercent` of it on its longer side
// and half of that on its shorter side.
bool IsLoneMark(const Box& run, int thickness, int shortestPercent = kShortestMarkPercentOfThickness);

// Whether the ink of `box` is a ring (kRingRowsPercent of its rows cross it twice).
bool IsRing(const InkPicture& picture, const Box& box);

}  // namespace pagerules
