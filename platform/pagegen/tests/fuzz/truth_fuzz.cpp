// Fuzz target for what the benchmark's scorer reads: a truth file, and a text file of the program (UTF-16
// or UTF-8) scored against it. A truth file read back must write out as it was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "LineRecall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<pagegen::TruthLine> lines;
  if (pagegen::ParseTruthFile(bytes, lines)) {
    std::vector<pagegen::TruthLine> again;
    if (!pagegen::ParseTruthFile(pagegen::TruthFileText(lines), again) || again.size() != lines.size())
      __builtin_trap();
  }
  // The scoring is quadratic: only short texts are scored.
  if (size > 2000) return 0;
  const std::string text = pagegen::PlainText(bytes);
  std::vector<std::string> printed;
  for (const pagegen::TruthLine& line : lines) printed.push_back(line.text);
  if (printed.empty()) printed.push_back(text.substr(0, text.size() / 2));
  for (pagegen::Spacing spacing : {pagegen::Spacing::None, pagegen::Spacing::Words}) {
    const pagegen::PageScore score = pagegen::ScorePage(printed, text, spacing);
    if (score.found.size() != printed.size() || score.Recall() < 0 || score.Recall() > 1) __builtin_trap();
  }
  return 0;
}
