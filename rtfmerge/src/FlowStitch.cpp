// The export: reads every page file, checks its layout and script, then writes the merged document.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MergedRtf.h"
#include "RtfPage.h"
#include "flowstitch.h"

namespace flowstitch {

// Splits a NUL-separated path list ended by an empty string. Returns the number of paths, or -1 when the
// first byte is NUL.
int SplitPathList(const char* pathList, std::vector<std::string>& paths) {
  paths.clear();
  if (pathList == nullptr || *pathList == '\0') return -1;
  for (const char* p = pathList; *p != '\0'; p += std::strlen(p) + 1) paths.emplace_back(p);
  return static_cast<int>(paths.size());
}

// Reads a whole file into `buffer`, followed by one NUL. Returns false when the file cannot be opened or
// read, or is empty.
bool ReadWholeFile(const std::string& path, PageBuffer& buffer) {
  buffer.clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool ok = false;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size >= 1 && std::fseek(file, 0, SEEK_SET) == 0) {
      try {
        buffer.resize(static_cast<size_t>(size) + 1);
        ok = std::fread(buffer.data(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
        buffer[static_cast<size_t>(size)] = '\0';
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
  }
  std::fclose(file);
  if (!ok) buffer.clear();
  return ok;
}

namespace {

int Merge(const char* pathList, const char* outPath) {
  if (pathList == nullptr || outPath == nullptr || *pathList == '\0') return FLOWSTITCH_BAD_ARGUMENT;
  std::vector<std::string> paths;
  SplitPathList(pathList, paths);

  std::vector<PageBuffer> buffers;
  std::vector<RtfPage> pages;
  buffers.reserve(paths.size());
  pages.reserve(paths.size());
  int expectedType = kLanguageUnknown;
  int type = kLanguageUnknown;
  for (const auto& path : paths) {
    PageBuffer buffer;
    if (!ReadWholeFile(path, buffer)) return FLOWSTITCH_FAILED;
    const size_t size = buffer.size() - 1;
    if (size < 6 || std::memcmp(buffer.data(), "{\\rtf1", 6) != 0) return FLOWSTITCH_NOT_RTF;
    RtfPage page;
    if (!ParseRtfPage(buffer.data(), size, page, expectedType, type)) return FLOWSTITCH_FAILED;
    expectedType = type;
    buffers.push_back(std::move(buffer));
    pages.push_back(std::move(page));
  }
  return WriteMergedRtf(outPath, buffers, pages, type) ? FLOWSTITCH_OK : FLOWSTITCH_FAILED;
}

}  // namespace
}  // namespace flowstitch

extern "C" int FlowStitch(const char* pathList, const char* outPath) {
  try {
    return flowstitch::Merge(pathList, outPath);
  } catch (...) {
    return FLOWSTITCH_FAILED;
  }
}
