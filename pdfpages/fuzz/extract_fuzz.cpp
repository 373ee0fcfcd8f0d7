// ts_pdf_extract on arbitrary bytes written to a file. The first two pages are extracted as PNG into a
// folder of the run; documents of many objects and large images are refused, so every input stays cheap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "imaging/Image.h"
#include "pagesift.h"
#include "pdfcore/DocumentOpener.h"

namespace {

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("pagesift_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdfcore::SetObjectLimit(2000);
  imaging::Image::SetDecodePixelLimit(1 << 20);
  const std::filesystem::path pdf = WorkFolder() / "in.pdf";
  const std::filesystem::path out = WorkFolder() / "out";
  std::filesystem::create_directories(out);
  if (FILE* f = std::fopen(pdf.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  const int32_t options[7] = {1, 2, 3, 3, 0, 3, 0};
  ts_pdf_extract(pdf.c_str(), nullptr, options, out.c_str(), "x", nullptr);
  std::filesystem::remove_all(out);
  return 0;
}
