// Fuzz target for the engine package unpacker: any bytes as a package, unpacked into a scratch folder.
// Every file written must stay inside the engine folders (work/tocr and its tessdata).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CPacketFileList.h"
#include "win/fileio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vtlocr_package_fuzz_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "work");
  const std::string package = (root / "General.eng").string();
  win::ReplaceFileBytes(package, std::string_view(reinterpret_cast<const char*>(data), size));
  vtlocr::CPacketFileList::UnpackPacketFile(package, (root / "work").string());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string relative = std::filesystem::relative(entry.path(), root).string();
    bool allowed = relative == "General.eng" || relative == "work" || relative == "work/tocr" ||
                   relative.rfind("work/tocr/", 0) == 0;
    if (!allowed) __builtin_trap();
  }
  std::filesystem::remove_all(root);
  return 0;
}
