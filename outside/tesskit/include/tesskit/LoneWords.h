// A line of one short word read again beside the line before it.
//
// Tesseract scales each text line to the height of its own ink before reading it. A paragraph's last line
// of one short word without ascenders ("so.", "up.") then fills the height that capitals take on every
// other line, and is read as capitals or digits ("SO.", "50."); a period after it, a speck on a line of
// three blobs, is often left out of the line ("ya." read as "ya"). Set after the line above it, on the
// same baseline, the word is read at its paragraph's scale. The OCR bridge and the SDK's Latin recogniser
// (`alpha20`) both read their lines through this rule.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tesskit {

// The room searched right of a lone word for a mark its line left out, in heights of the line above.
inline constexpr double kLoneWordTrailInLineHeights = 0.5;
// A lone word whose ink starts a line height or more below the line above's still belongs to its paragraph
// when its baseline lies no more than this many of the paragraph's line pitches below the line above's (a
// paragraph's line pitch is the same down to its last line; the next paragraph's first line may stand a
// little further down, where reading it beside the line above does no harm)...
inline constexpr double kLoneWordMostLinePitches = 1.25;
// ...and that pitch, measured between the line above and the line before it, is a paragraph's at most this
// many heights of the line above (lines set at twice their size; a heading or a block further up is not
// the line before in the paragraph). A line before of one word, no larger than the line above, is the last
// line of the paragraph over it: the pitch across the space between the two is no less than a paragraph's
// own and is taken whatever its length (a paragraph of one line and a lone word has no other).
inline constexpr double kLoneWordMostPitchInLineHeights = 3.5;
// Read beside the line above, a word of the lone word's band whose box (which holds its ink) starts more
// than this share of the line above's height before the lone word's own ink read ink beside the word (a
// table's rule, read "|"), and the reading is not taken; the copy read is thresholded by Tesseract itself,
// so the word's own ink may start a pixel or two sooner there than on the page's binary ink.
inline constexpr double kLoneWordInkStartSlackInLineHeights = 0.1;
// A line no taller than this share of the word under it is a mark of the word (an accent) when it stands
// just over it.
inline constexpr double kLoneWordMarkMostHeight = 0.5;
// A lone word whose ink rises over its baseline higher than this share of the line above's is no part of
// its paragraph (a heading). The rise, not the height, is compared: a descender and the dot of a "j" make
// "ja." taller than a line above without descenders, though it is of the paragraph's size.
inline constexpr double kLoneWordMostAscentOfLineAbove = 1.15;

// Capitals and digits rise over the baseline as high as ascenders; a lone word's character whose ink rises
// less than this share of its paragraph's ascent (the line above's) stands at the height of small letters
// and is none of them: a fax's "s", its gaps closed, was read "8" ("so." as "80."), even beside the line
// above. Such a word is read there again with capitals and digits ruled out.
inline constexpr double kCapitalLeastShareOfAscent = 0.8;
// On a fax or a low resolution scan the small letters of some faces rise more than that share of the line
// above's ascent ("so." on a DejaVu Sans fax, 18 pixels under an ascent of 22, read "50." beside the line
// above). The paragraph's own letters tell the two heights apart: a capital or digit rises at least this
// share of the way from the ink height of its small letters ("a", "e", "o") to that of its tall ones ("b",
// "d", "l", capitals, digits); a character read as one that rises less stands at the height of small
// letters.
inline constexpr double kCapitalLeastShareFromSmallToTallLetters = 0.5;
// Signs that stand as tall as capitals and, like them, are read for small letters scaled to that height: a
// fax's "so." was read "$0.". A lone word's sign at the height of small letters is such a letter, and the
// sign is ruled out where the word is read again.
inline constexpr std::u16string_view kSignsAsTallAsCapitals = u"$";
// A comma's tail reaches under the baseline; a period sits on it. A lone word's mark read "," whose ink
// reaches less than this share of its paragraph's line height under the word's baseline is a period: a
// fax's period, two rows of pixels taller than wide, was read "," ("sí," for "sí.").
inline constexpr double kCommaLeastDepthInLineHeights = 0.08;
// A hyphen stands at half the height of small letters; a lone word's mark read "-" whose ink's foot rises
// less than this share of its paragraph's line height over the word's baseline is a period: a scan's "ja."
// at 150 dpi was read "ja-" beside the line above.
inline constexpr double kHyphenLeastRiseInLineHeights = 0.08;

// Letters such as "q", "p" and "g" reach under the baseline; a reading beside the line above that gives the
// word more of them than its reading alone, one whose ink reaches less than this share of its paragraph's
// line height under the baseline of its other letters, is not taken: a fax's "o" beside a line was read "q"
// ("oui." as "qui."), where alone it was read right.
inline constexpr double kDescenderLeastDepthInLineHeights = 0.1;

// A character Tesseract read, in pixels of the image it read (right and bottom exclusive).
struct ReadGlyph {
  std::u16string text;
  int left = 0, top = 0, right = 0, bottom = 0;
  int baseline = 0;
  bool startsWord = false;  // the first character of a word
  bool vertical = false;    // set in vertical writing: such a line is never read again
  float confidence = 0;     // Tesseract's (0 to 100), set on the characters read again
};

// A line's characters in reading order.
using ReadLine = std::vector<ReadGlyph>;

// Reads again, with `api` (initialised, its page done with), each line of `lines` that holds one word
// under a line of several words that it does not outgrow, less than a line height below its ink or no
// further than the paragraph's line pitch allows (a line above of one word counts when it stands so under a
// line of several, which is then the line set beside the word): the line above and the word, with the room
// right of it, are copied from the page (the image Tesseract read, grey or 1 bit as it is, at `dpi`; asked
// of `page` at the first such word only, none stops the search) onto one line of a blank image, on a shared
// baseline, and read as a single line. The words read right of the middle of the space between the two
// (none when a word reaches across it) are the lone word's; when they do more than make its small letters
// capitals or leave out its marks (a period), they replace it, their boxes taken back to the page and fitted
// to the ink of `binary` (1 bit per pixel, 1 for ink). Where the word then holds a capital or digit no taller
// than small letters (kCapitalLeastShareOfAscent, kCapitalLeastShareFromSmallToTallLetters; a sign as tall
// as capitals too, kSignsAsTallAsCapitals), it is read there again without capitals and digits (and alone,
// with no line beside it, where that reading has fewer letters and digits than the word); a comma of it that
// reaches no lower than a period (kCommaLeastDepthInLineHeights), or a hyphen that stands as low as one
// (kHyphenLeastRiseInLineHeights), is a period. A mark of the word that was
// read as a line of its own just over it (the accent of "sí.") is read as part of the word, and its line left
// empty. Returns the indexes of the lines replaced, those left empty among them.
std::vector<size_t> ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const std::function<PIX*()>& page,
                                           int dpi, PIX* binary, std::vector<ReadLine>& lines);

}  // namespace tesskit
