// CopyFile and the in-use test.
#include "win/filecopy.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win/fileio.h"
#include "win/safe_output_file.h"

namespace win {

bool CanOpenForUpdate(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  return fd.get() >= 0;
}

namespace {

bool CopyFile(const std::string& from, const std::string& to, bool refuseInUse) {
  UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (source.get() < 0 || ::fstat(source.get(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A file that exists must be writable in place, as the copy over it would be on Windows: this refuses
  // a running program's file (ETXTBSY) although a rename over it would succeed.
  if (refuseInUse && ::access(to.c_str(), F_OK) == 0) {
    UniqueFd target(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
    if (target.get() < 0) return false;
  }
  SafeOutputFile out;
  if (!out.Open(to)) return false;
  std::string buffer(1 << 16, '\0');
  while (true) {
    ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;  // out abandons its new file
    if (got == 0) break;
    if (!out.Write(buffer.data(), static_cast<size_t>(got))) return false;
  }
  if (out.stream() != nullptr) ::fchmod(::fileno(out.stream()), info.st_mode & 07777);
  return out.Commit();
}

}  // namespace

bool CopyFileOver(const std::string& from, const std::string& to) { return CopyFile(from, to, true); }

bool ReplaceWithCopy(const std::string& from, const std::string& to) { return CopyFile(from, to, false); }

}  // namespace win
