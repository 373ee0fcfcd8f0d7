// Fuzz target for the REGEDIT4 reader: any bytes as a .reg file. What parses must format and read back
// the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "win/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto keys = win::ParseRegFile(text);
  if (keys && win::ParseRegFile(win::FormatRegFile(*keys)) != keys) __builtin_trap();
  return 0;
}
