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
#include <vector>

namespace tesskit {

// The room searched right of a lone word for a mark its line left out, in heights of the line above.
inline constexpr double kLoneWordTrailInLineHeights = 0.5;
// A lone word taller than this share of the line above is no part of its paragraph (a heading).
inline constexpr double kLoneWordMostHeightOfLineAbove = 1.15;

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
// just under a line of several words that it does not outgrow: the line above and the word, with the room
// right of it, are copied from the page (the image Tesseract read, grey or 1 bit as it is, at `dpi`; asked
// of `page` at the first such word only, none stops the search) onto one line of a blank image, on a shared
// baseline, and read as a single line. When that reading gives the line above as many words as it had, and
// does more than make small letters capitals, the words after them replace the lone word, their boxes taken
// back to the page and fitted to the ink of `binary` (1 bit per pixel, 1 for ink). Returns the indexes of
// the lines replaced.
std::vector<size_t> ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const std::function<PIX*()>& page,
                                           int dpi, PIX* binary, std::vector<ReadLine>& lines);

}  // namespace tesskit
