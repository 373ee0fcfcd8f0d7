// Output files that replace their target atomically.
#include "win/safe_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace win {

SafeOutputFile::~SafeOutputFile() { Abandon(); }

// Calling Abandon first means reopening drops any unfinished temporary file from an earlier Open.
// An empty path fails with errno set to ENOENT.
bool SafeOutputFile::Open(const std::string& path) {
  Abandon();
  failed_ = false;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  target_ = path;
  struct stat info {};
  bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    // Devices and pipes cannot be replaced by a rename; write to them directly.
    stream_ = std::fopen(path.c_str(), "wb");
    temp_.clear();
    return stream_ != nullptr;
  }
  // The temporary file sits beside the target, so the final rename stays within one file system.
  // For example, "page.rtf" becomes "page.rtf.XXXXXX", and mkstemp fills in the six letters.
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced; a new file gets the usual umask-derived ones.
  mode_t mode;
  if (exists) {
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    mode = info.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so the old mask is put straight back. A mask of 022
    // gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // errno is saved because close and unlink may overwrite the fdopen error the caller should
    // see.
    int err = errno;
    ::close(fd);
    ::unlink(name.data());
    errno = err;
    return false;
  }
  temp_ = name.data();
  return true;
}

bool SafeOutputFile::Write(const void* data, size_t size) {
  if (stream_ == nullptr) return false;
  if (size == 0) return true;
  // failed_ never resets until the next Open, so after one short write every later Write and the
  // final commit report failure.
  if (std::fwrite(data, 1, size, stream_) != size) failed_ = true;
  return !failed_;
}

bool SafeOutputFile::Commit() { return Finish(true); }

bool SafeOutputFile::CommitUnsynced() { return Finish(false); }

// The target is replaced only if flush, the optional fsync, close and rename all succeed;
// otherwise the temporary file is removed and the target is left untouched. A direct device write
// has no temporary file and skips both the fsync and the rename.
bool SafeOutputFile::Finish(bool sync) {
  if (stream_ == nullptr) return false;
  bool ok = !failed_ && std::fflush(stream_) == 0 && !std::ferror(stream_);
  if (ok && sync && !temp_.empty()) ok = ::fsync(::fileno(stream_)) == 0;
  // fclose runs even after an earlier failure, so the stream is never left open.
  ok = (std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  if (!temp_.empty()) {
    if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    temp_.clear();
  }
  return ok;
}

void SafeOutputFile::Abandon() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

// The file is copied in 64 KiB chunks; a read interrupted by a signal is retried, and a read of
// zero bytes ends the copy.
bool CopyFileWhole(const std::string& from, const std::string& to) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  SafeOutputFile out;
  bool ok = out.Open(to);
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const ssize_t n = ::read(source, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = out.Write(buffer.data(), static_cast<size_t>(n));
  }
  ::close(source);
  // If the copy failed, out's destructor abandons its temporary file and the target stays as it
  // was.
  return ok && out.Commit();
}

bool MoveFileWhole(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  // rename fails with EXDEV across file systems; only then does the move fall back to a whole copy
  // and remove the source.
  if (errno != EXDEV || !CopyFileWhole(from, to)) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace win
