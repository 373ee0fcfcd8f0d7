// Fuzz target: the whole road a PDF input takes in the suite, on arbitrary bytes: the image-only test
// (sealfolio), the split into one file per page and the rendering of the first two pages (foliosplice),
// called through their exports as the program and the OCR bridge call them. Run with a per-input time
// limit, so that an input that keeps the road busy is a finding as a crash is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foliosplice.h"
#include "sealfolio.h"

namespace {

// A folder of this process's own, removed with what it holds when the process ends.
struct WorkFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz_pdf_road." + std::to_string(getpid()));
  WorkFolder() { std::filesystem::create_directories(path); }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorkFolder work;
  const std::filesystem::path& folder = work.path;
  const std::string pdf = (folder / "in.pdf").string();
  if (std::FILE* file = std::fopen(pdf.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    std::abort();
  }
  ts_IsImagePdf(Wide(pdf).c_str(), -1);
  int pages = 0;
  fnPdfMergeSplite((folder / "page.pdf").c_str(), pdf.c_str(), &pages, FOLIOSPLICE_SPLIT_OR_RENDER, 0);
  int count = 1;
  fnPdfMergeSplite((folder / "page").c_str(), pdf.c_str(), &count, FOLIOSPLICE_SPLIT_OR_RENDER, 0);
  if (count >= 2) {
    count = 2;
    fnPdfMergeSplite((folder / "page").c_str(), pdf.c_str(), &count, FOLIOSPLICE_SPLIT_OR_RENDER, 0);
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
  return 0;
}
