// A line of one short word read again beside the line before it.
//
// Tesseract scales each text line to the height of its own ink before reading it. A paragraph's last line
// of one short word without ascenders ("so.", "up.") then fills the height that capitals take on every
// other line, and is read as capitals or digits ("SO.", "50."); a period after it, a speck on a line of
// three blobs, is often left out of the line ("ya." read as "ya"). Set after the line above it, on the
// same baseline, the word is read at its paragraph's scale.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <vector>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

// The room searched right of a lone word for a mark its line left out, in heights of the line above.
inline constexpr double kLoneWordTrailInLineHeights = 0.5;
// A lone word taller than this share of the line above is no part of its paragraph (a heading).
inline constexpr double kLoneWordMostHeightOfLineAbove = 1.15;

// Reads again, with `api` (initialised, its page done with), each line of `lines` that holds one word
// just under a line of several words that it does not outgrow: the line above and the word, with the room
// right of it, are copied from `page` (the page Tesseract read: grey, or 1 bit as it is) onto one line of
// a blank image, on a shared baseline, and read as a single line. When that reading gives the line above
// as many words as it had, the words after them replace the lone word, their boxes taken back to the
// page and fitted to the ink of `binary` (1 bit per pixel, 1 for ink).
void ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const imaging::Image& page, PIX* binary,
                            std::vector<TextLine>& lines);

}  // namespace ocrbridge
