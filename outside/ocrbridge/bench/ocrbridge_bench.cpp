// Times the bridge's recognition of a few 300 dpi pages against the tesseract command on the same page
// files in the same run, and prints both times and their ratio (goal: at most 1.1).
//   ocrbridge_bench [pages]   (default 5; each page is timed once per side, sides interleaved)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPages.h"
#include "imaging/Image.h"
#include "ocrbridge.h"
#include "win/codepage.h"

namespace {

using Clock = std::chrono::steady_clock;

// An A4 page at 300 dpi filled with the test pages' English lines.
imaging::Image Page(int seed) {
  using ocrbridge::testing::kEnglishLines;
  std::vector<std::string> lines;
  for (size_t row = 0; row < 40; ++row) lines.push_back(kEnglishLines[(row + seed) % kEnglishLines.size()]);
  return ocrbridge::testing::RenderPage(lines, 2480, 3508);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ocrbridge-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const char* tessdata = std::getenv("TESSDATA_PREFIX");
  const std::string data = tessdata != nullptr ? tessdata : "/usr/share/tesseract-ocr/5/tessdata";
  OcrbridgeSetTocrPath(win::Utf8ToUtf16(data).c_str(), 0);
  OcrbridgeSetFileTmpPath(win::Utf8ToUtf16(folder.string()).c_str(), 0);

  std::vector<std::string> files;
  for (int i = 0; i < pages; ++i) {
    files.push_back((folder / ("page" + std::to_string(i) + ".png")).string());
    if (!Page(i).Save(files.back(), imaging::ImageFormat::Png)) {
      std::fprintf(stderr, "cannot write %s\n", files.back().c_str());
      return 1;
    }
  }
  // One untimed call each, so that neither side pays for a cold disk cache.
  const std::u16string warm = win::Utf8ToUtf16(files[0]);
  const std::u16string out = win::Utf8ToUtf16((folder / "bridge.txt").string());
  fnImageOcr(out.c_str(), warm.c_str(), 0, 0, u"eng", nullptr, 1, 1);
  std::system(("tesseract " + files[0] + " " + (folder / "cli").string() + " >/dev/null 2>&1").c_str());

  Clock::duration bridge{}, command{};
  for (const std::string& file : files) {
    const std::u16string input = win::Utf8ToUtf16(file);
    auto start = Clock::now();
    if (fnImageOcr(out.c_str(), input.c_str(), 0, 0, u"eng", nullptr, 1, 1) != 1) {
      std::fprintf(stderr, "bridge failed on %s\n", file.c_str());
      return 1;
    }
    bridge += Clock::now() - start;
    start = Clock::now();
    const int status =
        std::system(("tesseract " + file + " " + (folder / "cli").string() + " >/dev/null 2>&1").c_str());
    command += Clock::now() - start;
    if (status != 0) {
      std::fprintf(stderr, "tesseract failed on %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("pages: %d (A4, 300 dpi)\n", pages);
  std::printf("ocrbridge fnImageOcr to .txt: %.2f s (%.2f s/page)\n", Seconds(bridge),
              Seconds(bridge) / pages);
  std::printf("tesseract command:            %.2f s (%.2f s/page)\n", Seconds(command),
              Seconds(command) / pages);
  std::printf("ratio bridge / tesseract:     %.3f (goal <= 1.1)\n", Seconds(bridge) / Seconds(command));
  std::filesystem::remove_all(folder);
  return 0;
}
