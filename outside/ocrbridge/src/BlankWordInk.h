// Text hidden in a word Tesseract read as blanks. Tesseract reads a table's rule as a word of one blank,
// and a piece of rule and the cell word beside it (a turned scan straightened, its rules ragged) may come
// out as one such word: the cell's text is then lost with the rule. The ink of each blank word, without
// its rules and without the characters read elsewhere, is read again on an image of its own.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstddef>
#include <vector>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

// Ink left over in a blank word is read again when one of its pieces is at least this share of the page's
// character size tall (the median height of the characters read): a letter of the smallest cell word is,
// while specks of a scan's noise and the ragged edges of a rule are not.
inline constexpr double kUnreadInkLeastHeightInCharacterSizes = 0.5;
// Around a rule's stroke this much of the character size is rule too: the blur and noise of a scan leave
// its edges ragged, pieces of them no stroke of its own runs through.
inline constexpr double kRuleEdgeInCharacterSizes = 0.1;
// Of the ink left, a piece shorter than kUnreadInkLeastHeightInCharacterSizes is read only when it lies
// within this share of the character size of a taller one: a period, an accent or the dot of an "i" does,
// while the dots a faint rule leaves after thresholding, a cell's padding from its text, were read as marks
// ("'" before a cell's word).
inline constexpr double kMarkReachInCharacterSizes = 0.2;

// A line read from such ink is taken when it holds a word of at least this many letters or digits other
// than strokes: pieces of a rule broken off by a scan's noise read as single letters ("j", "i", "L").
inline constexpr size_t kLeastLettersOfAWord = 2;

// A word Tesseract read as blanks: its box in page pixels (right and bottom exclusive) and where in the
// page's lines a line read from it goes (before the line of that index).
struct BlankWord {
  int left = 0, top = 0, right = 0, bottom = 0;
  size_t lineIndex = 0;
};

// Reads with `api` (initialised, its page done with) the ink of each of `blanks` that is not a rule (a
// stroke at least kRuleLengthInCharacterSizes of the page's character size long, and
// kRuleEdgeInCharacterSizes around it) nor inside the box of a character of `lines`, when a piece of it is
// kUnreadInkLeastHeightInCharacterSizes tall: that ink alone, from the page (grey, or the 1-bit `binary`
// for a 1-bit page), on a blank image. Each line read that holds a word of kLeastLettersOfAWord letters or
// digits other than strokes (IsStrokeCharacter) is put into `lines` at its blank word's place, its characters
// fitted to the ink of `binary` (1 bit per pixel, 1 for ink).
void ReadInkOfBlankWords(tesseract::TessBaseAPI& api, const imaging::Image& page, PIX* binary,
                         const std::vector<BlankWord>& blanks, std::vector<TextLine>& lines);

}  // namespace ocrbridge
