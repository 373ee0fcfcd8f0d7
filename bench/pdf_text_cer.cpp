// The character error rate of a searchable PDF's text as pdftotext reads it, page by page against the
// printed text of each page, for the benchmark scripts: prints the mean over the pages in percent.
//   pdf_text_cer <pdf> <text of page 1> [<text of page 2> ...]
// A page the PDF lacks counts as all wrong; pages beyond the texts given are not read.
#include <cstdio>
#include <string>

#include "TestPages.h"

namespace {

// pdftotext's text of page `page` (1-based), its form feed made a line break; nothing when it fails.
std::string PageText(const std::string& pdf, int page) {
  using ocrbridge::testing::Quoted;
  const std::string number = std::to_string(page);
  std::string text;
  if (ocrbridge::testing::RunCommand(
          "pdftotext -q -f " + number + " -l " + number + " " + Quoted(pdf) + " - 2>/dev/null", &text) != 0) {
    return {};
  }
  for (char& c : text) {
    if (c == '\f') c = '\n';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pdf_text_cer <pdf> <text of page 1> [<text of page 2> ...]\n");
    return 2;
  }
  double sum = 0;
  for (int k = 2; k < argc; ++k) {
    const std::string expected = ocrbridge::testing::ReadBytes(argv[k]);
    if (expected.empty()) {
      std::fprintf(stderr, "pdf_text_cer: cannot read the page text %s\n", argv[k]);
      return 1;
    }
    sum += ocrbridge::testing::CharacterErrorRate(expected, PageText(argv[1], k - 1));
  }
  std::printf("%.2f\n", 100 * sum / (argc - 2));
  return 0;
}
