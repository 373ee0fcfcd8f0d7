// The export: the page list split into paths and merged by StitchPages.
#include <cstring>
#include <string>
#include <vector>

#include "flowstitch.h"
#include "flowstitch/StitchPages.h"

namespace {

// The paths of a NUL-separated list ended by an empty string.
std::vector<std::string> SplitPathList(const char* pathList) {
  std::vector<std::string> paths;
  for (const char* p = pathList; *p != '\0'; p += std::strlen(p) + 1) paths.emplace_back(p);
  return paths;
}

}  // namespace

extern "C" int FlowStitch(const char* pathList, const char* outPath) {
  try {
    if (pathList == nullptr || outPath == nullptr || *pathList == '\0') return FLOWSTITCH_BAD_ARGUMENT;
    return flowstitch::StitchPages(SplitPathList(pathList), outPath).result;
  } catch (...) {
    return FLOWSTITCH_FAILED;
  }
}
