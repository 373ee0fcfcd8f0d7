// Fuzz target for the profile reader and editor: any bytes as a profile file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "win/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char16_t* section : {u"Setting", u"String", u"S"}) {
    for (const char16_t* key : {u"Language", u"OCRLanguage", u"K"}) {
      std::u16string value = win::ReadProfileString(bytes, section, key, u"dflt", 1000);
      std::string edited = win::EditProfileString(bytes, section, key, u"new value");
      // An edit must be readable back.
      if (edited.empty() || win::ReadProfileString(edited, section, key, u"", 1000) != u"new value") {
        __builtin_trap();
      }
      (void)value;
    }
  }
  return 0;
}
