// Checks of a PDF's text layer against the printed page, for the tests and the benchmark: the words that
// Poppler's pdftotext finds in the layer, the words Tesseract finds printed on the page image, and the
// share of printed words that a word of the layer covers.
#pragma once

#include <string>
#include <vector>

#include "imaging/Image.h"

namespace ocrbridge::testing {

// A word and its box in image pixels (rows counted from the top).
struct WordBox {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The words of page `page` as pdftotext -bbox finds them, scaled from points to pixels at `dpi`;
// `workFile` takes pdftotext's output.
std::vector<WordBox> PdfWords(const std::string& pdf, int page, int dpi, const std::string& workFile);

// The printed words of the image: the word boxes of the tesseract command (`language` data from
// `tessdata`, or from Tesseract's own folder when it is empty).
std::vector<WordBox> PrintedWords(const std::string& image, const std::string& tessdata = {},
                                  const std::string& language = "eng");

// The share of `printed` words that a word of `layer` covers: one whose vertical middle lies within the
// printed word's rows and whose horizontal overlap with it (intersection over union) is at least 0.7.
double ShareOfWordsInPlace(const std::vector<WordBox>& printed, const std::vector<WordBox>& layer);

// The lines of page `page` as pdftotext -bbox-layout finds them (its <line> boxes, the text of their words
// joined by spaces), scaled from points to pixels at `dpi`.
std::vector<WordBox> PdfLines(const std::string& pdf, int page, int dpi, const std::string& workFile);

// The printed lines of a page image: the bands of rows that hold ink (dark below mid-grey), or of columns
// in vertical writing, with gaps of less than a quarter of the widest band closed (the parts of a glyph
// such as 三 stay in one line), each band's box reaching from its first to its last ink along the line.
std::vector<WordBox> InkLines(const imaging::Image& page, bool vertical);

// The share of `printed` lines that a line of `layer` covers: one whose middle across the line lies within
// the printed line's band and whose overlap with it along the line (intersection over union) is at least
// `least`.
double ShareOfLinesInPlace(const std::vector<WordBox>& printed, const std::vector<WordBox>& layer,
                           bool vertical, double least = 0.7);

}  // namespace ocrbridge::testing
