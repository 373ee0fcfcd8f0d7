// The page importer on arbitrary bytes written to a file: the first two pages are replayed into a new
// document, which is then written to memory. Documents of many objects and large images are refused, so
// every input stays cheap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "PdfImportOutputDev.h"
#include "PdfWriter.h"
#include "pdfcore/DocumentOpener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("page_import_fuzz_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  pdfcore::SetObjectLimit(2000);
  PdfImportOutputDev::SetImageByteLimit(1 << 20);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  PdfWriter writer;
  writer.LoadReaderSettings(nullptr);
  writer.Init();
  writer.AddExclusionRect(100, 100, 200, 200);
  writer.ImportPages(path.c_str(), 1, 2);
  std::string bytes;
  writer.SaveToBytes(bytes);
  return 0;
}
