// Reads every page file, checks its layout and script, then writes the merged document.
#include "flowstitch/StitchPages.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "MergedRtf.h"
#include "RtfPage.h"
#include "flowstitch.h"

namespace flowstitch {
namespace {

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

// Whether `a` and `b` name the same existing file (also through links or another spelling of the path).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

StitchOutcome Failed(int result, StitchFailure failure, int page) { return {result, failure, page}; }

StitchOutcome Merge(const std::vector<std::string>& paths, const std::string& outPath) {
  if (paths.empty()) return Failed(FLOWSTITCH_BAD_ARGUMENT, StitchFailure::kBadArgument, -1);
  std::vector<PageBuffer> buffers;
  std::vector<RtfPage> pages;
  buffers.reserve(paths.size());
  pages.reserve(paths.size());
  int expectedType = kLanguageUnknown;
  int type = kLanguageUnknown;
  for (size_t i = 0; i < paths.size(); ++i) {
    const int index = static_cast<int>(i);
    PageBuffer buffer;
    if (!ReadWholeFile(paths[i], buffer)) return Failed(FLOWSTITCH_FAILED, StitchFailure::kUnreadable, index);
    if (SameFile(paths[i], outPath)) return Failed(FLOWSTITCH_FAILED, StitchFailure::kOutputIsPage, index);
    const size_t size = buffer.size() - 1;
    if (size < 6 || std::memcmp(buffer.data(), "{\\rtf1", 6) != 0)
      return Failed(FLOWSTITCH_NOT_RTF, StitchFailure::kNotRtf, index);
    RtfPage page;
    if (!ParseRtfPage(buffer.data(), size, page, expectedType, type)) {
      // A page that parses on its own failed only for its script.
      int ownType = kLanguageUnknown;
      const bool layoutSound = ParseRtfPage(buffer.data(), size, page, kLanguageUnknown, ownType);
      return Failed(FLOWSTITCH_FAILED, layoutSound ? StitchFailure::kOtherScript : StitchFailure::kBadLayout,
                    index);
    }
    expectedType = type;
    buffers.push_back(std::move(buffer));
    pages.push_back(std::move(page));
  }
  if (!WriteMergedRtf(outPath.c_str(), buffers, pages, type))
    return Failed(FLOWSTITCH_FAILED, StitchFailure::kOutputFailed, -1);
  return {};
}

}  // namespace

StitchOutcome StitchPages(const std::vector<std::string>& pages, const std::string& outPath) {
  try {
    return Merge(pages, outPath);
  } catch (...) {
    return Failed(FLOWSTITCH_FAILED, StitchFailure::kOutputFailed, -1);
  }
}

}  // namespace flowstitch
