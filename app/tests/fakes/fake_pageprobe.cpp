// A stand-in for pageprobe in the program's tests. FAKE_PAGEPROBE_SKEW (degrees) and
// FAKE_PAGEPROBE_ORIENTATION are the angles it finds; FAKE_PAGEPROBE_TEXT and FAKE_PAGEPROBE_PICTURES its
// blocks ("left,top,right,bottom;..."). Calls are appended to FAKE_OUTSIDE_LOG: "pageprobe init <option or
// NULL>", "pageprobe load <path>|<type>|<height of the page file, -1 unreadable>", "pageprobe skew
// <skew in>,<orientation in>", "pageprobe layout", "pageprobe text <count>", "pageprobe pictures <count>",
// "pageprobe clear".
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptedNumbers.h"
#include "imaging/Image.h"
#include "pageprobe.h"
#include "win/codepage.h"

namespace {

std::vector<VtlBlock> Scripted(const char* variable) {
  std::vector<VtlBlock> blocks;
  for (const std::vector<int>& r : fakes::ScriptedRecords(variable))
    if (r.size() == 4) blocks.push_back({r[0], r[1], r[2], r[3]});
  return blocks;
}

int32_t Copy(const char* variable, VtlBlock* blocks, int32_t count) {
  const std::vector<VtlBlock> scripted = Scripted(variable);
  int32_t n = 0;
  for (; n < count && n < static_cast<int32_t>(scripted.size()); ++n) blocks[n] = scripted[n];
  return n;
}

}  // namespace

extern "C" {

int32_t vtlImageAnalyInitW(const char16_t* option) {
  fakes::LogCall("pageprobe init " + (option ? win::Utf16ToUtf8(option) : std::string("NULL")));
  return 0;
}

int32_t vtlImageAnaly_LoadW(const char16_t* path, const char16_t* type) {
  const std::string file = win::Utf16ToUtf8(path);
  imaging::Image page;
  const int height = page.Load(file) ? page.Height() : -1;
  fakes::LogCall("pageprobe load " + file + "|" + win::Utf16ToUtf8(type) + "|" + std::to_string(height));
  return 0;
}

int32_t vtlGetImageSkewAngle(double* skew, int32_t* orientation) {
  fakes::LogCall("pageprobe skew " + std::to_string(*skew) + "," + std::to_string(*orientation));
  const char* scriptedSkew = std::getenv("FAKE_PAGEPROBE_SKEW");
  const char* scriptedOrientation = std::getenv("FAKE_PAGEPROBE_ORIENTATION");
  *skew = scriptedSkew ? std::atof(scriptedSkew) : 0.0;
  *orientation = scriptedOrientation ? std::atoi(scriptedOrientation) : 0;
  return 0;
}

int32_t vtlLayoutCalc(void) {
  fakes::LogCall("pageprobe layout");
  return 0;
}

int32_t vtlGetTextBlockSize(void) { return static_cast<int32_t>(Scripted("FAKE_PAGEPROBE_TEXT").size()); }
int32_t vtlGetImageBlockSize(void) {
  return static_cast<int32_t>(Scripted("FAKE_PAGEPROBE_PICTURES").size());
}

int32_t vtlGetTextBlock(VtlBlock* blocks, int32_t count) {
  fakes::LogCall("pageprobe text " + std::to_string(count));
  return Copy("FAKE_PAGEPROBE_TEXT", blocks, count);
}

int32_t vtlGetImageBlock(VtlBlock* blocks, int32_t count) {
  fakes::LogCall("pageprobe pictures " + std::to_string(count));
  return Copy("FAKE_PAGEPROBE_PICTURES", blocks, count);
}

int32_t vtlImageAnaly_Clear(void) {
  fakes::LogCall("pageprobe clear");
  return 0;
}

}  // extern "C"
