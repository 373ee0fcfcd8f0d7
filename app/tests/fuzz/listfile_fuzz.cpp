// Fuzz target for the image list reader: any bytes as a list file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "BatchCommandLine.h"
#include "win/codepage.h"
#include "win/fileio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One file per process, named after its pid, reused for every input.
  static const std::filesystem::path list =
      std::filesystem::temp_directory_path() / ("vtlocr_list_fuzz_" + std::to_string(::getpid()) + ".txt");
  win::ReplaceFileBytes(list.string(), std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string input = u"unchanged";
  vtlocr::BatchQueue queue;
  // The parity of the input size picks the flag, so both settings get fuzzed from one corpus.
  vtlocr::ReadListFile(win::Utf8ToUtf16(list.string()), size % 2 == 0, input, queue);
  // Every queued path must be non-empty and at most 259 units long.
  for (const std::u16string& path : queue.TakeAll()) {
    if (path.empty() || path.size() > 259) __builtin_trap();
  }
  std::filesystem::remove(list);
  return 0;
}
