// Fuzz target for the Group 4 frame copy: a page size (two 16-bit little-endian numbers, width and height)
// and then any bytes as the TIFF file whose first two frames are copied.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/Group4Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int width = data[0] | data[1] << 8;
  const int height = data[2] | data[3] << 8;
  const std::string folder =
      std::filesystem::temp_directory_path().string() + "/group4-frame-fuzz." + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string input = folder + "/in.tif", copy = folder + "/copy.tif";
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
  for (int frame = 0; frame < 2; ++frame) {
    const bool copied = imaging::CopyGroup4Frame(input, frame, width, height, 300, 300, copy);
    std::error_code error;
    // A copy leaves a file; a refusal leaves none.
    if (copied != (std::filesystem::file_size(copy, error) > 0 && !error)) __builtin_trap();
    std::remove(copy.c_str());
  }
  std::filesystem::remove_all(folder);
  return 0;
}
