// Free-space check and presence test.
#include "FileChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "win/codepage.h"

namespace vtlocr {
namespace {

constexpr uint64_t kMinimumFree = 10485760;  // 10 MiB

// The path itself when it is a folder, else its nearest existing parent folder.
std::string NearestFolder(const std::string& path) {
  std::error_code ec;
  // An empty path stands for the current folder; when absolute() fails, the path is walked as
  // given.
  std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) p = path;
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path())
    p = p.parent_path();  // drop a trailing '/'
  // Climbs one parent at a time: for /data/new/out.txt with only /data present the result is
  // /data. A path none of whose parents exist ends at /.
  while (!p.empty()) {
    if (std::filesystem::is_directory(p, ec)) return p.string();
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return "/";
}

}  // namespace

std::optional<uint64_t> SystemFreeSpace(const std::string& folder) {
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
  // The blocks free to unprivileged users times the fragment size: 1000 blocks of 4096 bytes give
  // 4096000.
  return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
}

int CheckDiskSpace(const std::string& path, MessageBoxHost& boxes, const UiTexts& texts,
                   const FreeSpaceProbe& freeSpace) {
  std::string folder = NearestFolder(path);
  uint64_t size = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<uint64_t>(st.st_size);
  // For example, an 8 MiB file needs 10 MiB free, and a 20 MiB file needs 40 MiB.
  uint64_t required = size > kMinimumFree ? size * 2 : kMinimumFree;
  // An empty probe is treated like an unreadable one, so the box is shown.
  std::optional<uint64_t> available = freeSpace ? freeSpace(folder) : std::nullopt;
  if (available && *available >= required) return 1;
  std::u16string text = u"'" + win::Utf8ToUtf16(folder) + u"'  " + texts.LoadUiString(u"MSG_DISK_FULL");
  boxes.ShowMessageBox(MessageBoxOwner::kNone, text, u" ", kMbOk);
  return 0;
}

int FileExists(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

}  // namespace vtlocr
