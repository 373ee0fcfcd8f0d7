// A stand-in for imgframe in the program's tests. FAKE_IMGFRAME_RESULT (default 0) is the result; on 0 the
// output becomes an 8-bit grey image of the input's size, every pixel at level 200. Calls are appended to
// FAKE_OUTSIDE_LOG ("imgframe <in>|<out>|<red>,<green>,<blue>,<a>,<b>").
#include <cstdint>
#include <string>

#include "ScriptedGreyPage.h"
#include "imgframe.h"
#include "win/codepage.h"

int32_t ImageGetFrame(const char16_t* inPath, const char16_t* outPath, int red, int green, int blue, int a,
                      int b) {
  if (inPath == nullptr || outPath == nullptr) return 1;
  const std::string in = win::Utf16ToUtf8(inPath), out = win::Utf16ToUtf8(outPath);
  std::string call = "imgframe " + in + "|" + out + "|";
  for (int value : {red, green, blue, a, b}) call += std::to_string(value) + ",";
  call.pop_back();
  return fakes::ScriptedGreyPage(call, "FAKE_IMGFRAME_RESULT", in, out, 200);
}
