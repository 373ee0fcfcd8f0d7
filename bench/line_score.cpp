// Scores a recogniser's text against a generated page's truth, for bench/line_recall_bench: prints one
// record of numbers (name=value, space-separated) that the script adds up, and with --show the printed
// lines not found and the output lines made up.
//   line_score [--show] <truth file> <text file> <language>
// The text file is the program's (UTF-16 with page markers) or any UTF-8 text (tesseract's, pdftotext's);
// a missing or empty text file scores as no text read. The record: printed, found, madeup, errors, length
// (the character error rate's edit distance and printed length), standins, and per line kind
// <kind>_printed and <kind>_found.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "GeneratedPages.h"
#include "LineRecall.h"

namespace {

std::string ReadFile(const std::string& path, bool& read) {
  std::ifstream in(path, std::ios::binary);
  read = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool show = argc > 1 && std::string(argv[1]) == "--show";
  if (show) ++first;
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: line_score [--show] <truth file> <text file> <language>\n");
    return 2;
  }
  const auto language = pagegen::LanguageNamed(argv[first + 2]);
  if (!language) {
    std::fprintf(stderr, "line_score: unknown language %s\n", argv[first + 2]);
    return 2;
  }
  bool read = false;
  std::vector<pagegen::TruthLine> truth;
  const std::string truthText = ReadFile(argv[first], read);
  if (!read || !pagegen::ParseTruthFile(truthText, truth)) {
    std::fprintf(stderr, "line_score: cannot read the truth file %s\n", argv[first]);
    return 1;
  }
  const std::string output = pagegen::PlainText(ReadFile(argv[first + 1], read));
  const pagegen::PageScore score = pagegen::ScorePage(pagegen::TextsOf(truth), output, *language);
  std::map<std::string, std::pair<int, int>> kinds;  // printed, found
  for (size_t n = 0; n < truth.size(); ++n) {
    auto& counts = kinds[pagegen::NameOf(truth[n].kind)];
    ++counts.first;
    counts.second += score.found[n] ? 1 : 0;
  }
  std::printf("printed=%d found=%d madeup=%zu errors=%zu length=%zu standins=%d", score.Printed(),
              score.Found(), score.madeUp.size(), score.errors, score.printedLength, score.standIns);
  for (const auto& [kind, counts] : kinds)
    std::printf(" %s_printed=%d %s_found=%d", kind.c_str(), counts.first, kind.c_str(), counts.second);
  std::printf("\n");
  if (show) {
    for (size_t n = 0; n < truth.size(); ++n) {
      if (!score.found[n])
        std::printf("missing %s: %s\n", pagegen::NameOf(truth[n].kind), truth[n].text.c_str());
    }
    for (const std::string& line : score.madeUp) std::printf("made up: %s\n", line.c_str());
  }
  return 0;
}
