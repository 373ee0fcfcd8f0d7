// Scoring a recogniser's text against the lines printed on a page: line recall (the share of printed lines
// found in the text), lines made up, the character error rate and stand-in characters.
#pragma once

#include <string>
#include <vector>

#include "PageLanguages.h"

namespace pagegen {

// The text as it is compared, in code points: full-width ASCII forms as ASCII, typographic quotes as
// straight ones, the box-drawing characters of a table's rules (U+2500 to U+257F) as white space; then
// every white space removed for scripts without spaces (Spacing::None), else every run of it made one space
// and none left at either end.
std::u32string Comparable(const std::string& utf8, Spacing spacing);

// A printed line is found only where its characters stand together in the output as a reader sees them:
// within one output line, or running on across at most this many line ends (a line that a cut broke once
// still reads) ...
constexpr size_t kMostLineBreaksInAFoundLine = 1;
// ... where the pieces on either side of each line end hold at least this many characters: a line read
// one character or so per output line (a column read across, a heading cut into characters) is not found.
constexpr size_t kShortestPieceBesideALineBreak = 2;

struct PageScore {
  std::vector<bool> found;               // for each printed line
  std::vector<std::string> madeUp;       // the output lines that match no printed text
  size_t errors = 0, printedLength = 0;  // the character error rate's edit distance and length
  int standIns = 0;                      // "?" and U+FFFD in the output beyond those printed

  int Printed() const { return static_cast<int>(found.size()); }
  int Found() const;
  double Recall() const { return found.empty() ? 1.0 : static_cast<double>(Found()) / Printed(); }
  double CharacterErrorRate() const {
    return printedLength == 0 ? (errors == 0 ? 0.0 : 1.0) : static_cast<double>(errors) / printedLength;
  }
};

// Scores `output` (UTF-8, lines parted by '\n') against the printed lines of a page (in reading order):
// - A printed line is found when some stretch of the output that reads as one line lies within an edit
//   distance of a fifth of the line's length from it: at least 80 % of its characters are read in place.
//   The stretch lies within one output line or runs on across kMostLineBreaksInAFoundLine line ends with
//   pieces of at least kShortestPieceBesideALineBreak characters on either side of each (blank output
//   lines left out; a line end is one space for scripts with spaces, nothing for those without). Both are
//   compared as Comparable gives them; a line that is empty then counts as found.
// - An output line is made up when no stretch of the printed text (its lines joined by a space, or by
//   nothing for scripts without spaces) lies within an edit distance of half the output line's length from
//   it: less than half of it was printed. Empty output lines are left out.
// - The character error rate is the edit distance between the printed text and the output (Comparable
//   each) over the printed text's length.
// - Stand-ins are the "?" and U+FFFD characters of the output beyond the count of those in the printed text.
PageScore ScorePage(const std::vector<std::string>& printedLines, const std::string& output, Spacing spacing);

// As above for a page in `language`: its lines found and made up compared without white space in Chinese,
// Japanese and Korean (a Korean word space read or not leaves a line found), the error rate counted with
// the language's spacing (a Korean space missed is an error).
PageScore ScorePage(const std::vector<std::string>& printedLines, const std::string& output,
                    Language language);

// The share of `printedLines` found in `output`, as ScorePage counts them.
double LineRecall(const std::vector<std::string>& printedLines, const std::string& output,
                  Spacing spacing = Spacing::Words);
double LineRecall(const std::vector<std::string>& printedLines, const std::string& output, Language language);

// The text of a file that vtlocr wrote (UTF-16 little-endian with a byte-order mark, CR LF line ends and a
// marker line after each page) or of any UTF-8 text, as UTF-8 with '\n' line ends, without the byte-order
// mark, carriage returns and page marker lines (lines that start with 20 asterisks).
std::string PlainText(const std::string& bytes);

}  // namespace pagegen
