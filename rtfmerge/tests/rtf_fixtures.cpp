/*
 * File helpers for the tests: reading and writing whole files as binary, fixture paths under
 * VTL_TEST_DATA, and the NUL-separated path list that FlowStitch takes.
 */
#include "rtf_fixtures.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace flowstitch_test {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path Fixture(const std::string& name) { return fs::path(VTL_TEST_DATA) / "fixtures" / name; }

std::string PathList(const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& p : paths) {
    list += p;
    list += '\0';
  }
  // The extra NUL adds an empty entry that ends the list, so an empty vector gives a single NUL.
  list += '\0';
  return list;
}

}  // namespace flowstitch_test
