// A table's rule that a recogniser read as a character: Tesseract reads a rule beside a table's cells as
// "|" (a horizontal one as "_" or "—"), with a box cut to the text line it stands in. The text outputs keep
// what was read, but the text layer leaves it out: its item would stand where no letter is printed, its tall
// place would put the row's words out of their order, and a rule is no text. A character is taken for a
// rule when it is one a stroke of ink reads as and the stroke it stands on runs on, in the page's ink, far
// beyond the size of the line's characters, which a printed "|" never does.
#pragma once

#include <leptonica/allheaders.h>

#include <string_view>
#include <vector>

#include "PageText.h"

namespace ocrbridge {

// A rule is a stroke at least this many times as long as its line's characters are tall (the median
// height of its other characters; in vertical writing their width). A printed "|" reaches from the
// descenders to the ascenders of its font, under twice that size, and no letter reaches further.
inline constexpr double kRuleLengthInCharacterSizes = 2.5;

// A line's character size is taken from its glyphs of at least this share of the page's character size:
// a mark (a full stop, a comma) sizes no line. On a paragraph's last line "là." the median of the à and
// the full stop was the stop's height, and the l, a stroke more than 2.5 such sizes long, was taken for a
// rule and left out of the layer.
inline constexpr int kLeastCharacterPercentOfPageSize = 50;

// Whether `character` is one a recogniser reads a stroke of ink as.
bool IsStrokeCharacter(std::u16string_view character);

// The length of the stroke of ink that the box (left, top, right, bottom, right and bottom exclusive) of
// `binary` (1 bit per pixel, 1 for ink) stands on, along the box's longer side: the run of rows (or
// columns) from the box on either side whose ink meets the stroke's ink of the row before, which may drift
// by a pixel per row (a rule of a page turned a few degrees); at most `limit` pixels.
int InkStrokeLength(PIX* binary, int left, int top, int right, int bottom, int limit);

// The page's character size: the median size across their lines (height; in vertical writing width) of the
// characters of `lines` other than strokes and blanks; 0 without any.
int PageCharacterSize(const std::vector<TextLine>& lines);

// Takes the glyphs read from rules out of `lines`: a stroke character on a stroke of ink at least
// kRuleLengthInCharacterSizes times its line's character size (of its glyphs of at least
// kLeastCharacterPercentOfPageSize of the page's; on a line of strokes and marks alone, the page's) that is a
// word of its own or begins or ends one (a rule read into the word beside it: "|5" as "15"). The lines' texts
// stay as they are. Every line is marked placed: its glyphs are all that a text layer shows of it.
void LeaveRulesOutOfLayer(PIX* binary, std::vector<TextLine>& lines);

}  // namespace ocrbridge
