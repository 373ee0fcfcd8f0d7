// A stand-in for kvocr in the program's tests. FAKE_KVOCR_BLOCKS are its blocks ("left,right,top,bottom,
// type;..."), FAKE_KVOCR_RESULT its result (default: the number of blocks). It leaves "<image name>.PST"
// beside the image, as kvsdk does. Calls are appended to FAKE_OUTSIDE_LOG: "kvocr <capacity>|<language>|
// <path>|<reserved>|<image readable 1 or 0>".
#include <cstdlib>
#include <fstream>
#include <string>

#include "ScriptedNumbers.h"
#include "imaging/Image.h"
#include "kvocr.h"
#include "win/codepage.h"

extern "C" int32_t fnKvLayoutInfo(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom, int32_t* type,
                                  int32_t capacity, int32_t language, const char16_t* path,
                                  int32_t reserved) {
  const std::string image = win::Utf16ToUtf8(path);
  imaging::Image page;
  const bool readable = page.Load(image);
  fakes::LogCall("kvocr " + std::to_string(capacity) + "|" + std::to_string(language) + "|" + image + "|" +
                 std::to_string(reserved) + "|" + (readable ? "1" : "0"));
  const size_t dot = image.rfind('.');
  std::ofstream(image.substr(0, dot) + ".PST") << "layout";
  int32_t n = 0;
  for (const std::vector<int>& r : fakes::ScriptedRecords("FAKE_KVOCR_BLOCKS")) {
    if (r.size() != 5) continue;
    if (n < capacity) {
      left[n] = r[0];
      right[n] = r[1];
      top[n] = r[2];
      bottom[n] = r[3];
      type[n] = r[4];
    }
    ++n;
  }
  const char* result = std::getenv("FAKE_KVOCR_RESULT");
  return result ? std::atoi(result) : n;
}
