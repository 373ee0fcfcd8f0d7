// KVOCRRecognizeFile with the real recognisers against the tesseract command, on five rendered pages per
// SDK language at 300 dpi: character error rate and wall time of each, and the time ratio. Goals: the SDK's
// error rate at most one point above tesseract's, its time within 1.3 times.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "RealPages.h"
#include "kvsdk.h"
#include "win/module.h"

namespace rp = kvsdk::realpages;

int main() {
  const std::string folder = (std::filesystem::temp_directory_path() / "kvsdk_recognition_bench").string();
  std::filesystem::create_directories(folder);
  // The SDK's data folder is the program folder, where libkvsdk.so and docsplit lie.
  const std::string sdkFolder = win::FolderOfCode(reinterpret_cast<const void*>(&KVOCRInit));
  std::printf("%-20s %6s %10s %10s %10s %10s %7s\n", "language", "pages", "kvsdk CER", "tess CER", "kvsdk s",
              "tess s", "ratio");
  int failures = 0;
  for (const rp::Language& language : rp::Languages()) {
    double sdkErrors = 0, tessErrors = 0, sdkSeconds = 0, tessSeconds = 0;
    if (KVOCRInit(sdkFolder.c_str(), language.outputCode, language.language, 3) != KVOCR_OK) {
      std::fprintf(stderr, "kvsdk_recognition_bench: KVOCRInit failed in %s\n", sdkFolder.c_str());
      return 1;
    }
    for (size_t p = 0; p < language.pages.size(); ++p) {
      const std::string image = folder + "/page" + std::to_string(p) + ".bmp";
      const std::string output = folder + "/page" + std::to_string(p) + ".txt";
      if (!rp::RenderPage(language, language.pages[p], image)) {
        std::fprintf(stderr, "kvsdk_recognition_bench: cannot draw with %s\n", language.font);
        return 1;
      }
      std::string reference;
      for (const std::string& line : language.pages[p]) reference += line + "\n";
      auto start = std::chrono::steady_clock::now();
      if (KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0) != KVOCR_OK) ++failures;
      sdkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      sdkErrors += rp::CharacterErrorRate(reference, rp::ReadUtf8File(output));
      start = std::chrono::steady_clock::now();
      const std::string tesseract = rp::TesseractText(image, language.tesseract);
      tessSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      tessErrors += rp::CharacterErrorRate(reference, tesseract);
    }
    KVOCRTerm();
    const double pages = static_cast<double>(language.pages.size());
    std::printf("%-20s %6zu %9.1f%% %9.1f%% %10.2f %10.2f %7.2f\n", language.name, language.pages.size(),
                sdkErrors / pages, tessErrors / pages, sdkSeconds, tessSeconds, sdkSeconds / tessSeconds);
  }
  std::filesystem::remove_all(folder);
  if (failures > 0) std::printf("%d pages not recognised\n", failures);
  return 0;
}
