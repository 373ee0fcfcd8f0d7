// Arbitrary bytes as a result file: open it and run every query on it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kvsdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process, named with the process id so parallel fuzzing processes write
  // different files.
  static const std::string image =
      (std::filesystem::temp_directory_path() / ("kvsdk_pst_fuzz_" + std::to_string(::getpid()) + ".tif"))
          .string();
  // The same path with the extension "tif" replaced by "PST"; the input is written here, while
  // only the image path is passed to the library.
  static const std::string file = image.substr(0, image.size() - 3) + "PST";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, out);
  std::fclose(out);
  if (KVOCROpenInfo(image.c_str()) == KVOCR_OK) {
    KVOCR_REGION regions[16];
    int count = 0;
    KVOCRGetLayoutInfo(16, &count, regions);
    for (int position = 0; position < 64; ++position) {
      KVOCR_CHARINFO info;
      // Stops at the first past-end position, so at most 64 queries.
      if (KVOCRGetCharInfo(position, &info) == KVOCR_ERR_PASTEND) break;
    }
    KVOCRIsModified(image.c_str());
  }
  // Called whether or not the open succeeded.
  KVOCRCloseInfo();
  std::remove(file.c_str());
  return 0;
}
