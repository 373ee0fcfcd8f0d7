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
  list += '\0';
  return list;
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("flowstitch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace flowstitch_test
