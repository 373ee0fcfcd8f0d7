// Text layer checks through pdftotext and the tesseract command.
#include "TextLayer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "TestPages.h"

namespace ocrbridge::testing {

std::vector<WordBox> PdfWords(const std::string& pdf, int page, int dpi, const std::string& workFile) {
  std::vector<WordBox> words;
  const std::string number = std::to_string(page);
  if (RunCommand("pdftotext -bbox -f " + number + " -l " + number + " " + Quoted(pdf) + " " +
                 Quoted(workFile)) != 0) {
    return words;
  }
  const std::string html = ReadBytes(workFile);
  const double scale = dpi / 72.0;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    WordBox box;
    const size_t close = html.find('>', at);
    const size_t end = html.find("</word>", close);
    if (close == std::string::npos || end == std::string::npos ||
        std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box.left,
                    &box.top, &box.right, &box.bottom) != 4) {
      continue;
    }
    box.text = html.substr(close + 1, end - close - 1);
    box.left *= scale;
    box.top *= scale;
    box.right *= scale;
    box.bottom *= scale;
    words.push_back(box);
  }
  return words;
}

std::vector<WordBox> PrintedWords(const std::string& image, const std::string& tessdata,
                                  const std::string& language) {
  std::string tsv;
  const std::string folder = tessdata.empty() ? std::string() : " --tessdata-dir " + Quoted(tessdata);
  RunCommand("tesseract " + Quoted(image) + " -" + folder + " -l " + language + " tsv 2>/dev/null", &tsv);
  std::vector<WordBox> words;
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);) {
    // level, page, block, paragraph, line, word, left, top, width, height, confidence, text
    std::istringstream fields(line);
    int level = 0, page = 0, block = 0, paragraph = 0, row = 0, word = 0, left = 0, top = 0, width = 0,
        height = 0;
    double confidence = 0;
    std::string text;
    if (fields >> level >> page >> block >> paragraph >> row >> word >> left >> top >> width >> height >>
            confidence >> text &&
        level == 5) {
      words.push_back({text, static_cast<double>(left), static_cast<double>(top),
                       static_cast<double>(left + width), static_cast<double>(top + height)});
    }
  }
  return words;
}

double ShareOfWordsInPlace(const std::vector<WordBox>& printed, const std::vector<WordBox>& layer) {
  if (printed.empty()) return 0;
  int placed = 0;
  for (const WordBox& word : printed) {
    double best = 0;
    for (const WordBox& candidate : layer) {
      const double middle = (candidate.top + candidate.bottom) / 2;
      if (middle < word.top || middle > word.bottom) continue;
      const double overlap = std::min(word.right, candidate.right) - std::max(word.left, candidate.left);
      const double span = std::max(word.right, candidate.right) - std::min(word.left, candidate.left);
      if (span > 0) best = std::max(best, overlap / span);
    }
    if (best >= 0.7) ++placed;
  }
  return static_cast<double>(placed) / static_cast<double>(printed.size());
}

}  // namespace ocrbridge::testing
