// Unique temporary greymap files.
#include "TempGreymap.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace textmill {

// Falls back to /tmp when the standard library names no temp folder; mkstemps replaces the six
// X's, and the suffix length tells it where they end.
TempGreymap::TempGreymap() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error || folder.empty()) folder = "/tmp";
  std::string pattern = (folder / "XXXXXX").string() + kSuffix;
  const int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(kSuffix)));
  // On failure path_ stays empty, so ok() is false and the destructor removes nothing.
  if (fd < 0) return;
  close(fd);
  path_ = std::move(pattern);
}

TempGreymap::~TempGreymap() {
  if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace textmill
