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

// The smallest edit distance between `line` and any stretch of `text` (Sellers' approximate search: a match
// may start and end anywhere in the text).
size_t DistanceToClosestStretch(const std::u32string& line, const std::u32string& text) {
  std::vector<size_t> previous(text.size() + 1, 0), current(text.size() + 1, 0);
  for (size_t i = 1; i <= line.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= text.size(); ++j) {
      const size_t replace = previous[j - 1] + (line[i - 1] == text[j - 1] ? 0 : 1);
      current[j] = std::min({replace, previous[j] + 1, current[j - 1] + 1});
    }
    std::swap(previous, current);
  }
  return *std::min_element(previous.begin(), previous.end());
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
  const std::u32string read = Comparable(output, lines);
  std::string printedText;
  for (const std::string& line : printedLines) {
    const std::u32string printed = Comparable(line, lines);
    score.found.push_back(printed.empty() || DistanceToClosestStretch(printed, read) * 5 <= printed.size());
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
