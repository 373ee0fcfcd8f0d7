// Fuzz target: the page renderer of foliosplice-render in this process, on arbitrary bytes: the first two
// pages rendered as the program renders them, through the direct road for a page that is one image or the
// full render. (The exports start the program for each page, so a fault there shows only as a failed
// render; here it is a finding.) Run with a per-input time limit, as for fuzz_pdf_road.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PageRenderer.h"
#include "imaging/Image.h"

// Poppler's process-wide font set (fontconfig) is never released: not a leak of ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// A file of this process's own, removed when the process ends.
struct WorkFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz_page_render." + std::to_string(getpid()) + ".pdf");
  ~WorkFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorkFile work;
  const std::string pdf = work.path.string();
  if (std::FILE* file = std::fopen(pdf.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    std::abort();
  }
  for (int page = 1; page <= 2; ++page) {
    int count = 0;
    imaging::Image image;
    foliosplice::PageRenderer::Render(pdf, page, count, image);
    if (count < 2) break;
  }
  return 0;
}
