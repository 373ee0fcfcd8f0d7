// A line of one short word read again beside the line before it: the OCR bridge's lines through the rule
// of `tesskit/LoneWords.h`, which tells why and how.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <vector>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

// Reads again, with `api` (initialised, its page done with), each line of `lines` that holds one word
// under a line of its paragraph (tesskit::ReadLoneWordsInContext), the line above and the word copied
// from `page` (the page Tesseract read: grey, or 1 bit as it is), the new words' boxes fitted to the ink
// of `binary` (1 bit per pixel, 1 for ink). A line that held only a mark of the word (an accent) is
// dropped.
void ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const imaging::Image& page, PIX* binary,
                            std::vector<TextLine>& lines);

}  // namespace ocrbridge
