// Line recall, lines made up, the character error rate and stand-ins.
#include "LineRecall.h"

#include <algorithm>
#include <sstream>

#include "InkDrawing.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace pagegen {
namespace {

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0x3000 ||
         c == 0xA0 || c == 0xFEFF;
}

// A printed line of `length` characters is found at a stretch this far from it: at least 80 % of its
// characters are read in place.
bool FoundWithin(size_t distance, size_t length) { return distance * 5 <= length; }

// The search for a line in a text, one character of the text at a time: column[k] is the smallest edit
// distance between the line's first k characters and a stretch of the text that ends at the characters
// taken so far.
class StretchSearch {
 public:
  explicit StretchSearch(const std::u32string& line) : line_(line), column_(line.size() + 1) {
    for (size_t k = 0; k < column_.size(); ++k) column_[k] = k;
  }

  // Takes the text's next character; `mayStartAfter` lets a stretch begin at the character after it (a
  // stretch may always begin at the first). Where none may begin, a stretch that began earlier holds the
  // characters between as extra ones.
  void Take(char32_t c, bool mayStartAfter) {
    size_t diagonal = column_[0];
    column_[0] = mayStartAfter ? 0 : column_[0] + 1;
    for (size_t k = 1; k < column_.size(); ++k) {
      const size_t replace = diagonal + (line_[k - 1] == c ? 0 : 1);
      diagonal = column_[k];
      column_[k] = std::min({replace, column_[k] + 1, column_[k - 1] + 1});
    }
  }

  // The distance of the whole line to the closest stretch that ends here.
  size_t Distance() const { return column_.back(); }

 private:
  const std::u32string& line_;
  std::vector<size_t> column_;
};

// The smallest edit distance between `line` and any stretch of `text` (Sellers' approximate search: a match
// may start and end anywhere in the text).
size_t DistanceToClosestStretch(const std::u32string& line, const std::u32string& text) {
  StretchSearch search(line);
  size_t best = search.Distance();
  for (char32_t c : text) {
    search.Take(c, true);
    best = std::min(best, search.Distance());
  }
  return best;
}

// The smallest edit distance between `printed` and a stretch of the output that a reader sees as one line:
// within one output line, or running on across at most kMostLineBreaksInAFoundLine line ends where every
// piece between them holds at least kShortestPieceBesideALineBreak characters. White space between output
// lines is one space for scripts with spaces and nothing for those without.
size_t DistanceToClosestLine(const std::u32string& printed, const std::vector<std::u32string>& lines,
                             Spacing spacing) {
  size_t best = printed.size();
  for (size_t first = 0; first < lines.size() && !FoundWithin(best, printed.size()); ++first) {
    const std::u32string& line = lines[first];
    best = std::min(best, DistanceToClosestStretch(printed, line));
    if (line.size() < kShortestPieceBesideALineBreak) continue;
    // Stretches that run on past the line's end: their first piece ends with the line.
    StretchSearch across(printed);
    for (size_t j = 0; j < line.size(); ++j)
      across.Take(line[j], j + 1 + kShortestPieceBesideALineBreak <= line.size());
    for (size_t next = first + 1; next < lines.size() && next <= first + kMostLineBreaksInAFoundLine;
         ++next) {
      if (spacing == Spacing::Words) across.Take(U' ', false);
      for (size_t j = 0; j < lines[next].size(); ++j) {
        across.Take(lines[next][j], false);
        if (j + 1 >= kShortestPieceBesideALineBreak) best = std::min(best, across.Distance());
      }
      if (lines[next].size() < kShortestPieceBesideALineBreak) break;
    }
  }
  return best;
}

int StandInsOf(const std::u32string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char32_t c) { return c == U'?' || c == 0xFFFD; }));
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The output's lines as Comparable gives them, without those left empty (a run of blank lines is one
// line break).
std::vector<std::u32string> ComparableLinesOf(const std::string& text, Spacing spacing) {
  std::vector<std::u32string> lines;
  for (const std::string& line : LinesOf(text)) {
    std::u32string comparable = Comparable(line, spacing);
    if (!comparable.empty()) lines.push_back(std::move(comparable));
  }
  return lines;
}

}  // namespace

std::u32string Comparable(const std::string& utf8, Spacing spacing) {
  std::u32string out;
  bool pendingSpace = false;
  for (char32_t c : ToUtf32(utf8)) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c == U'‘' || c == U'’') c = U'\'';
    if (c == U'“' || c == U'”') c = U'"';
    if (c >= 0x2500 && c <= 0x257F) c = U' ';
    if (IsSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace && spacing == Spacing::Words) out.push_back(U' ');
    pendingSpace = false;
    out.push_back(c);
  }
  return out;
}

int PageScore::Found() const { return static_cast<int>(std::count(found.begin(), found.end(), true)); }

namespace {

// Lines found and made up compared with the spacing `lines`, the error rate with `text`.
PageScore Score(const std::vector<std::string>& printedLines, const std::string& output, Spacing lines,
                Spacing text) {
  PageScore score;
  const std::vector<std::u32string> read = ComparableLinesOf(output, lines);
  std::string printedText;
  for (const std::string& line : printedLines) {
    const std::u32string printed = Comparable(line, lines);
    score.found.push_back(FoundWithin(DistanceToClosestLine(printed, read, lines), printed.size()));
    if (!printedText.empty()) printedText += text == Spacing::Words ? " " : "";
    printedText += line;
  }
  const std::u32string printed = Comparable(printedText, lines);
  for (const std::string& line : LinesOf(output)) {
    const std::u32string outputLine = Comparable(line, lines);
    if (outputLine.empty()) continue;
    if (DistanceToClosestStretch(outputLine, printed) * 2 > outputLine.size()) score.madeUp.push_back(line);
  }
  const std::u32string printedWhole = Comparable(printedText, text);
  score.errors = testkit::EditDistance<char32_t>(printedWhole, Comparable(output, text));
  score.printedLength = printedWhole.size();
  score.standIns = std::max(0, StandInsOf(ToUtf32(output)) - StandInsOf(ToUtf32(printedText)));
  return score;
}

}  // namespace

PageScore ScorePage(const std::vector<std::string>& printedLines, const std::string& output,
                    Spacing spacing) {
  return Score(printedLines, output, spacing, spacing);
}

PageScore ScorePage(const std::vector<std::string>& printedLines, const std::string& output,
                    Language language) {
  const Spacing text = InfoOf(language).spacing;
  return Score(printedLines, output, language == Language::Korean ? Spacing::None : text, text);
}

double LineRecall(const std::vector<std::string>& printedLines, const std::string& output,
                  Language language) {
  return ScorePage(printedLines, output, language).Recall();
}

double LineRecall(const std::vector<std::string>& printedLines, const std::string& output, Spacing spacing) {
  return ScorePage(printedLines, output, spacing).Recall();
}

std::string PlainText(const std::string& bytes) {
  std::string text = bytes;
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
      static_cast<unsigned char>(text[1]) == 0xFE) {
    text = win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(text).substr(2)));
  } else if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.erase(0, 3);
  }
  std::string plain;
  for (std::string line : LinesOf(text)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (line.rfind(std::string(20, '*'), 0) == 0) continue;
    plain += line + '\n';
  }
  return plain;
}

}  // namespace pagegen
