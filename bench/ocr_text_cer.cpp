// The character error rate of an OCR output against the printed text of its pages, for the benchmark
// scripts: prints the mean over the pages in percent. The output is a PDF (its text as pdftotext reads it,
// page by page), the program's text output (UTF-16 with a byte-order mark, each page ended by its marker
// line of asterisks around the page number) or a UTF-8 text (the tesseract command's, pages parted by form
// feeds). White space is left out (Chinese and Japanese set none, and pdftotext may put blanks between
// their characters), or with --spaces every run of it counts as one space (Korean and English). A page the
// output lacks counts as all wrong.
//   ocr_text_cer [--spaces] <output> <text of page 1> [<text of page 2> ...]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RealPages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// pdftotext's text of each page of a PDF, `count` pages from the first.
std::vector<std::string> PdfPages(const std::string& pdf, size_t count) {
  std::vector<std::string> pages;
  for (size_t page = 1; page <= count; ++page) {
    const std::string number = std::to_string(page);
    std::string text;
    if (testkit::RunCommand(
            "pdftotext -q -f " + number + " -l " + number + " " + testkit::Quoted(pdf) + " - 2>/dev/null",
            &text) != 0) {
      text.clear();
    }
    pages.push_back(text);
  }
  return pages;
}

// Whether a line (without its line end) is the program's page marker: 30 asterisks, digits, 30 asterisks.
bool IsPageMarker(const std::string& line) {
  constexpr size_t kStars = 30;
  if (line.size() <= 2 * kStars || line.find_first_not_of('*') != kStars) return false;
  const std::string middle = line.substr(kStars, line.size() - 2 * kStars);
  return line.find_first_not_of('*', line.size() - kStars) == std::string::npos &&
         middle.find_first_not_of("0123456789") == std::string::npos;
}

// The pages of a text output: the program's UTF-16 text cut at its page markers, or a UTF-8 text cut at
// its form feeds.
std::vector<std::string> TextPages(const std::string& bytes) {
  std::vector<std::string> pages(1);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string utf16((bytes.size() - 2) / 2, u'\0');
    std::memcpy(utf16.data(), bytes.data() + 2, utf16.size() * 2);
    const std::string text = win::Utf16ToUtf8(utf16);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (IsPageMarker(line)) {
        pages.emplace_back();
      } else {
        pages.back() += line + "\n";
      }
      start = end + 1;
    }
  } else {
    for (char c : bytes) {
      if (c == '\f') {
        pages.emplace_back();
      } else {
        pages.back() += c;
      }
    }
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool spaces = argc > 1 && std::strcmp(argv[1], "--spaces") == 0;
  if (spaces) ++first;
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: ocr_text_cer [--spaces] <output> <text of page 1> [<text of page 2> ...]\n");
    return 2;
  }
  const std::string output = argv[first];
  const size_t count = static_cast<size_t>(argc - first - 1);
  const std::string bytes = ReadFile(output);
  if (bytes.empty()) {
    std::fprintf(stderr, "ocr_text_cer: cannot read the output %s\n", output.c_str());
    return 1;
  }
  const std::vector<std::string> pages =
      bytes.rfind("%PDF-", 0) == 0 ? PdfPages(output, count) : TextPages(bytes);
  double sum = 0;
  for (size_t k = 0; k < count; ++k) {
    const std::string expected = ReadFile(argv[first + 1 + k]);
    if (expected.empty()) {
      std::fprintf(stderr, "ocr_text_cer: cannot read the page text %s\n", argv[first + 1 + k]);
      return 1;
    }
    const std::string read = k < pages.size() ? pages[k] : std::string();
    sum += spaces ? kvsdk::realpages::CollapsedErrorRate(expected, read)
                  : kvsdk::realpages::CharacterErrorRate(expected, read);
  }
  std::printf("%.2f\n", sum / static_cast<double>(count));
  return 0;
}
