// A stand-in for tintpeel in the program's tests. FAKE_TINTPEEL_RESULT (default 0) is the result; on 0 the
// output becomes an 8-bit grey image of the input's size, every pixel at level 77. Calls are appended to
// FAKE_OUTSIDE_LOG ("tintpeel <in>|<out>|<strength>").
#include <string>

#include "ScriptedGreyPage.h"
#include "tintpeel.h"
#include "win/codepage.h"

int TransFormatCMYK_K(const char16_t* inPath, const char16_t* outPath, int strength) {
  if (inPath == nullptr || outPath == nullptr) return 1;
  const std::string in = win::Utf16ToUtf8(inPath), out = win::Utf16ToUtf8(outPath);
  return fakes::ScriptedGreyPage("tintpeel " + in + "|" + out + "|" + std::to_string(strength),
                                 "FAKE_TINTPEEL_RESULT", in, out, 77);
}
