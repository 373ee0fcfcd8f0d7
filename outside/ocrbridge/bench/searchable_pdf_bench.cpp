// The bridge's searchable PDF next to ocrmypdf's on the same 10 scanned pages (A4, 300 dpi, black and
// white; one column and two columns), given as a Group 4 TIFF and as an image-only PDF made by img2pdf.
// For each output: wall time, file size, pdftotext's character error rate against the printed text, and
// the share of printed words (Tesseract's word boxes on the page image) that a text-layer word covers
// with a horizontal overlap of at least 0.7. Goals: quality as good as ocrmypdf's, size within 1.05x.
//   searchable_pdf_bench [pages] [--keep]   (default 10 pages; --keep leaves the inputs and outputs in the
//   folder it prints, to look into them with qpdf)
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestPages.h"
#include "TextLayer.h"
#include "imaging/Image.h"
#include "ocrbridge.h"
#include "win/codepage.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ocrbridge::testing;

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kDpi = 300;

// Words the pages are written in; each page draws its own lines from them, so that no two pages are alike
// (a writer may store an image met twice once, which would make the size row meaningless).
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::istringstream text(
        "the quick brown fox jumps over lazy dog near river bank every morning baker opens his shop "
        "before seven sells bread please send signed contract to our office by end of March reading a "
        "good book on rainy afternoon is simple pleasure committee will meet again next week discuss "
        "budget small changes in daily habits can make large difference time mountains rise where plates "
        "crust press against each other transport rules were agreed last year letters arrive after noon "
        "and children play garden while parents cook dinner old bridge crosses valley with seven arches "
        "museum shows paintings from several centuries farmers harvest wheat late summer engineers "
        "measure load every beam library lends maps travellers who plan long journeys through quiet "
        "villages internationalisation questionnaire responsibility understanding neighbourhood "
        "photographs department temperature conversation agreement");
    std::vector<std::string> list;
    for (std::string word; text >> word;) list.push_back(word);
    return list;
  }();
  return words;
}

// A line of words, of at least `shortest` and at most `longest` characters, drawn by a linear
// congruential generator.
std::string LineOfWords(uint32_t& state, size_t shortest, size_t longest) {
  const std::vector<std::string>& words = Words();
  std::string line;
  while (line.size() < shortest) {
    state = state * 1664525u + 1013904223u;
    const std::string& word = words[(state >> 8) % words.size()];
    if (line.size() + 1 + word.size() + 1 > longest) continue;
    if (!line.empty()) line += ' ';
    line += line.empty() ? std::string(1, static_cast<char>(std::toupper(word[0]))) + word.substr(1) : word;
  }
  return line + ".";
}

struct Page {
  imaging::Image image;
  std::string text;  // in reading order
};

// Page n: on even pages one column of 12-point lines (50 pixels) every 88 pixels, on odd ones two columns of
// single-spaced 9-point lines (38 pixels every 46), as two-column print is set; every page's words its own.
Page MakePage(int n) {
  Page page;
  page.image.Create(kWidth, kHeight, 8);
  page.image.SetXDpi(kDpi);
  page.image.SetYDpi(kDpi);
  page.image.Clear(255);
  uint32_t state = 0x9E3779B9u * static_cast<uint32_t>(n + 1);
  if (n % 2 == 0) {
    for (int row = 0; row < 36; ++row) {
      const std::string line = LineOfWords(state, 56, 68);
      page.image.DrawText(200, kHeight - 200 - row * 88, line, 50, false, {});
      page.text += line + "\n";
    }
  } else {
    std::string second;
    for (int row = 0; row < 68; ++row) {
      const int top = kHeight - 200 - row * 46;
      const std::string left = LineOfWords(state, 30, 44), right = LineOfWords(state, 30, 44);
      page.image.DrawText(200, top, left, 38, false, {});
      page.image.DrawText(1300, top, right, 38, false, {});
      page.text += left + "\n";
      second += right + "\n";
    }
    page.text += second;
  }
  page.image.Threshold(128);
  return page;
}

struct Row {
  double seconds = 0;
  long long bytes = 0;
  double error = 0;
  double inPlace = 0;
};

// Reads the output's text layer page by page against the printed pages.
void Judge(const std::string& pdf, const std::vector<Page>& pages,
           const std::vector<std::vector<WordBox>>& printed, const std::filesystem::path& folder, Row& row) {
  row.bytes = static_cast<long long>(std::filesystem::file_size(pdf));
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    std::string text;
    RunCommand("pdftotext -enc UTF-8 -f " + number + " -l " + number + " " + Quoted(pdf) + " -", &text);
    row.error += CharacterErrorRate(pages[i].text, text) / static_cast<double>(pages.size());
    row.inPlace += ShareOfWordsInPlace(printed[i], PdfWords(pdf, static_cast<int>(i) + 1, kDpi,
                                                            (folder / "words.html").string())) /
                   static_cast<double>(pages.size());
  }
}

double SecondsOf(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const bool keep = argc > 2 && std::string(argv[2]) == "--keep";
  if (std::system("ocrmypdf --version >/dev/null 2>&1") != 0 ||
      std::system("img2pdf --version >/dev/null 2>&1")) {
    std::fprintf(stderr, "ocrmypdf and img2pdf are needed (Debian packages ocrmypdf, img2pdf)\n");
    return 1;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("searchable-pdf-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const char* tessdata = std::getenv("TESSDATA_PREFIX");
  const std::string data = tessdata != nullptr ? tessdata : "/usr/share/tesseract-ocr/5/tessdata";
  OcrbridgeSetTocrPath(win::Utf8ToUtf16(data).c_str(), 0);
  OcrbridgeSetFileTmpPath(win::Utf8ToUtf16(folder.string()).c_str(), 0);

  std::vector<Page> pages;
  std::vector<const imaging::Image*> frames;
  std::vector<std::vector<WordBox>> printed;
  for (int n = 0; n < count; ++n) pages.push_back(MakePage(n));
  for (size_t i = 0; i < pages.size(); ++i) {
    frames.push_back(&pages[i].image);
    const std::string png = (folder / ("page" + std::to_string(i) + ".png")).string();
    if (!pages[i].image.Save(png, imaging::ImageFormat::Png)) return 1;
    printed.push_back(PrintedWords(png, data));
  }
  const std::string tiff = (folder / "scan.tif").string();
  const std::string scan = (folder / "scan.pdf").string();
  if (!imaging::Image::SaveTiffFrames(tiff, frames) ||
      RunCommand("img2pdf -o " + Quoted(scan) + " " + Quoted(tiff) + " 2>&1") != 0) {
    std::fprintf(stderr, "cannot write the input files in %s\n", folder.string().c_str());
    return 1;
  }

  std::printf("%d pages, A4 at 300 dpi, black and white; OMP_THREAD_LIMIT=%s\n", count,
              std::getenv("OMP_THREAD_LIMIT") != nullptr ? std::getenv("OMP_THREAD_LIMIT") : "(unset)");
  std::printf("%-5s %-9s %8s %10s %8s %9s %10s\n", "input", "program", "wall s", "bytes", "CER %", "in place",
              "size ratio");
  for (const std::string& input : {tiff, scan}) {
    const char* kind = input == tiff ? "TIFF" : "PDF";
    const std::string suffix = input == tiff ? "-tiff.pdf" : "-pdf.pdf";
    Row ours, theirs;
    const std::string oursPdf = (folder / ("ours" + suffix)).string();
    auto start = Clock::now();
    OcrOptions options{2, 0, 0, 0};
    const int written = fnImageOcr(win::Utf8ToUtf16(oursPdf).c_str(), win::Utf8ToUtf16(input).c_str(),
                                   OCR_ENGINE_TESSERACT, 0, u"eng", &options, 1, 1);
    ours.seconds = SecondsOf(start);
    if (written != count) {
      std::fprintf(stderr, "the bridge failed on %s: %d\n", input.c_str(), written);
      return 1;
    }
    const std::string theirPdf = (folder / ("ocrmypdf" + suffix)).string();
    start = Clock::now();
    if (RunCommand("ocrmypdf -q -l eng " + Quoted(input) + " " + Quoted(theirPdf) + " 2>&1") != 0) {
      std::fprintf(stderr, "ocrmypdf failed on %s\n", input.c_str());
      return 1;
    }
    theirs.seconds = SecondsOf(start);
    Judge(oursPdf, pages, printed, folder, ours);
    Judge(theirPdf, pages, printed, folder, theirs);
    for (const auto& [name, row] : {std::pair{"ours", ours}, std::pair{"ocrmypdf", theirs}}) {
      std::printf("%-5s %-9s %8.1f %10lld %8.2f %9.3f %10.3f\n", kind, name, row.seconds, row.bytes,
                  row.error * 100, row.inPlace,
                  static_cast<double>(row.bytes) / static_cast<double>(theirs.bytes));
    }
  }
  if (keep) {
    std::printf("the files are in %s\n", folder.string().c_str());
  } else {
    std::filesystem::remove_all(folder);
  }
  return 0;
}
