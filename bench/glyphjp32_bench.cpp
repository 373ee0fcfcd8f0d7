// glyphjp32 end to end against the tesseract command: a page of our own Japanese text (kana, kanji,
// digits, Latin letters, punctuation) rendered by text2image at 10, 12 and 14 pt at 300 dpi, horizontal
// and vertical, in the fonts of recog60j's data (IPA Gothic, IPA Mincho) and in two left out of it (Noto
// Sans and Serif CJK JP). Each page is segmented once by rowsplitj (KV_JPN40_SegImg, one text block) and
// read by KV_GLYPHJP32_RecogIdx with the real recog60j; the same page goes to
// `tesseract -l jpn --psm 6` (vertical: `-l jpn_vert --psm 5`). Prints the character error rate of both
// and the time per line of both (Tesseract's time is the whole command's, its start included).
//
// Usage: glyphjp32_bench [TEXT_FILE]   (default: jprecog/testing/texts/japanese.txt)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "JapanesePages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

using glyphjp::pages::CharacterErrorRate;

struct Font {
  const char* name;
  bool inData;
};
constexpr Font kFonts[] = {
    {"IPAGothic", true}, {"IPAMincho", true}, {"Noto Sans CJK JP", false}, {"Noto Serif CJK JP", false}};
constexpr int kPoints[] = {10, 12, 14};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Sum {
  double oursErrors = 0, tessErrors = 0, chars = 0, oursSeconds = 0, tessSeconds = 0;
  int lines = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string textPath = argc > 1 ? argv[1] : GLYPHJP32_TEXTS_DIR "/japanese.txt";
  std::ifstream in(textPath);
  if (!in) {
    std::fprintf(stderr, "glyphjp32_bench: cannot read %s\n", textPath.c_str());
    return 1;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  testkit::TempFolder folder("glyphjp32-bench");
  if (folder.path().empty()) {
    std::fprintf(stderr, "glyphjp32_bench: no temporary folder\n");
    return 1;
  }

  std::printf("%-10s %-18s %3s %5s %9s %9s %10s %10s %9s\n", "direction", "font", "pt", "lines", "CER ours",
              "CER tess", "ms/line", "ms/line", "ms/page");
  std::printf("%-10s %-18s %3s %5s %9s %9s %10s %10s %9s\n", "", "", "", "", "", "", "ours", "tess",
              "ours max");
  std::map<std::string, Sum> sums;  // template fonts by direction and size
  bool warmedUp = false;
  double slowestPage = 0;
  for (bool vertical : {false, true}) {
    const std::string pageText = vertical ? glyphjp::pages::FullWidth(text) : text;
    const std::u16string reference = win::Utf8ToUtf16(pageText);
    for (const Font& font : kFonts) {
      for (int points : kPoints) {
        const std::string tiff = folder.File(std::string(vertical ? "v" : "h") + std::to_string(points) +
                                             "-" + std::to_string(&font - kFonts) + ".tif");
        if (!glyphjp::pages::RenderPage(pageText, font.name, points, vertical, tiff)) return 1;
        const auto page = glyphjp::pages::ReadPage(tiff);
        if (!page) {
          std::fprintf(stderr, "glyphjp32_bench: cannot read the page %s\n", tiff.c_str());
          return 1;
        }
        glyphjp::pages::Segmentation segmentation(*page, vertical);
        if (!segmentation.ok() || segmentation.lineCount() == 0) {
          std::fprintf(stderr, "glyphjp32_bench: rowsplitj found no line on %s\n", tiff.c_str());
          return 1;
        }
        if (!warmedUp) {  // the first call loads the data
          glyphjp::pages::RecognisePage(*page, segmentation, VTL_JPDATA_DIR);
          warmedUp = true;
        }
        auto start = std::chrono::steady_clock::now();
        const auto lines = glyphjp::pages::RecognisePage(*page, segmentation, VTL_JPDATA_DIR);
        const double ours = Seconds(start);
        slowestPage = std::max(slowestPage, ours);
        start = std::chrono::steady_clock::now();
        const auto tess = glyphjp::pages::TesseractText(tiff, vertical);
        const double tessSeconds = Seconds(start);
        if (!lines || !tess) {
          std::fprintf(stderr, "glyphjp32_bench: %s failed on %s\n", lines ? "tesseract" : "glyphjp32",
                       tiff.c_str());
          return 1;
        }
        std::u16string read;
        for (const std::u16string& line : *lines) read += line;
        const double cerOurs = CharacterErrorRate(reference, read),
                     cerTess = CharacterErrorRate(reference, *tess);
        const int n = segmentation.lineCount();
        std::printf("%-10s %-18s %3d %5d %8.1f%% %8.1f%% %10.1f %10.1f %9.0f\n",
                    vertical ? "vertical" : "horizontal", font.name, points, n, 100 * cerOurs, 100 * cerTess,
                    1000 * ours / n, 1000 * tessSeconds / n, 1000 * ours);
        std::fflush(stdout);
        Sum& sum = sums[std::string(font.inData ? "template" : "other") +
                        (vertical ? " vertical " : " horizontal ") + std::to_string(points) + " pt"];
        const double chars = static_cast<double>(glyphjp::pages::Normalised(reference).size());
        sum.chars += chars;
        sum.oursErrors += cerOurs * chars;
        sum.tessErrors += cerTess * chars;
        sum.oursSeconds += ours;
        sum.tessSeconds += tessSeconds;
        sum.lines += n;
      }
    }
  }
  std::printf("\n%-30s %9s %9s %10s %10s\n", "fonts, direction, size", "CER ours", "CER tess", "ms/line",
              "ms/line");
  for (const auto& [name, s] : sums) {
    std::printf("%-30s %8.1f%% %8.1f%% %10.1f %10.1f\n", name.c_str(), 100 * s.oursErrors / s.chars,
                100 * s.tessErrors / s.chars, 1000 * s.oursSeconds / s.lines, 1000 * s.tessSeconds / s.lines);
  }
  std::printf("\nslowest page through KV_GLYPHJP32_RecogIdx: %.0f ms\n", 1000 * slowestPage);
  return 0;
}
