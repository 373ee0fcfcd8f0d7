// Helpers for the merger's tests: fixture files, a scratch folder, and the path-list encoding.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/TestKit.h"

namespace flowstitch_test {

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A fixture from rtfmerge/tests/fixtures.
std::filesystem::path Fixture(const std::string& name);

// Builds a FlowStitch path list: each path ended by NUL, the list ended by an empty string.
std::string PathList(const std::vector<std::string>& paths);

// A fresh folder removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() : folder_("flowstitch"), path_(folder_.path()) {}
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  testkit::TempFolder folder_;
  std::filesystem::path path_;
};

}  // namespace flowstitch_test
