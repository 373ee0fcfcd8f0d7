// Fuzz target for the byte-keeping UTF-8 decoder and encoder: any bytes as a file name must come back whole
// from wide text, and any wide text must encode without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "win/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = win::Utf8ToUtf16(bytes);
  if (win::Utf16ToUtf8(wide) != bytes || win::FileNameBytes(wide) != bytes) __builtin_trap();
  // The same bytes read as UTF-16 units: whatever surrogates they hold.
  const std::u16string units = win::FromUtf16LeBytes(bytes);
  const std::string encoded = win::Utf16ToUtf8(units);
  if (win::Utf16ToUtf8(win::Utf8ToUtf16(encoded)) != encoded) __builtin_trap();
  return 0;
}
