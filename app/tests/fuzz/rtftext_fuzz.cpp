// Fuzz target for the RTF page text check: any bytes as a recognised RTF page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PageFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vtlocr::RtfHasText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
