// Fuzz target: the RTF page parser on arbitrary bytes. A page it accepts must have its body inside the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RtfPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (data == nullptr) return 0;
  // An exact-size copy, so any read past the input is caught.
  std::unique_ptr<char[]> buffer(new char[size == 0 ? 1 : size]);
  if (size > 0) std::memcpy(buffer.get(), data, size);
  flowstitch::RtfPage page;
  int type = -1;
  if (flowstitch::ParseRtfPage(buffer.get(), size, page, -1, type)) {
    if (page.bodyStart < 0 || page.bodyStart > page.bodyEnd || static_cast<size_t>(page.bodyEnd) >= size ||
        page.paperWidth.empty() || page.paperHeight.empty()) {
      std::abort();
    }
  }
  return 0;
}
