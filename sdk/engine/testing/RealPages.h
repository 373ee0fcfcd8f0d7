// Rendered pages for running the SDK with its real recognisers, shared by the end-to-end tests and the
// benchmark: one sample page per SDK language drawn with Debian's CJK fonts at 300 dpi, the character
// error rate, and the tesseract command on the same page.
#pragma once

#include <string>
#include <vector>

namespace kvsdk::realpages {

struct Language {
  const char* name;
  int outputCode;  // KVOCRInit's values
  int language;
  const char* font;
  int face;
  bool vertical;
  const char* tesseract;                        // the tesseract command's language
  std::vector<std::vector<std::string>> pages;  // the lines of each sample page (UTF-8)
};

// Simplified and Traditional Chinese, Japanese (horizontal and vertical), Korean and English.
const std::vector<Language>& Languages();

// Draws the page's lines and saves it as an 8-bit BMP at `path`; false when the font is missing.
bool RenderPage(const Language& language, const std::vector<std::string>& lines, const std::string& path);

// Character error rate in per cent: edit distance over code points, white space left out, against the
// reference's length.
double CharacterErrorRate(const std::string& reference, const std::string& read);

// Character error rate in per cent with white space kept: every run of white space (line ends too) counts
// as one space, none at either end. For scripts that space their words (Korean).
double CollapsedErrorRate(const std::string& reference, const std::string& read);

// The spaces that stand inside runs of Chinese or Japanese writing: white space runs within a line with a
// CJK character on either side. Chinese and Japanese set none.
int SpacesInsideCjkRuns(const std::string& read);

// Lines read twice: lines of `read` (white space left out, two characters or more) that `read` holds more
// often, as lines or parts of lines, than the page's text `reference` does (and more than once).
int DuplicatedLines(const std::string& reference, const std::string& read);

// The lines of `referenceLines` (one a line, as printed) of which `read` holds no stretch with at least
// half their characters (white space left out): lines lost or garbled beyond use.
int LinesHalfMissing(const std::string& referenceLines, const std::string& read);

// The word spaces of `read` against those of `reference` (white space collapsed), over the characters the
// two share in order: a space after a character in both is found, in `read` only extra, in `reference`
// only missed.
struct WordSpaces {
  int found = 0, extra = 0, missed = 0;
  double Precision() const { return found + extra == 0 ? 1.0 : double(found) / (found + extra); }
  double Recall() const { return found + missed == 0 ? 1.0 : double(found) / (found + missed); }
};
WordSpaces WordSpacesOf(const std::string& reference, const std::string& read);

// The characters of `read` that are neither in `page` (the page's own text) nor white space nor box-drawing
// characters (U+2500 to U+257F, a table's rules), in the order read.
std::u16string CharactersNotOnThePage(const std::string& page, const std::string& read);

// The text of `path` as the tesseract command reads it with `language`; empty when it fails.
std::string TesseractText(const std::string& path, const std::string& language);

// A UTF-8 file's text without its byte-order mark.
std::string ReadUtf8File(const std::string& path);

}  // namespace kvsdk::realpages
