// Whole-file reading and replacement over POSIX calls.
#include "win/fileio.h"

#include "win/safe_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace win {
// The descriptor is cleared before close, so a failed close never leaves a number to be closed a
// second time. Nothing open counts as success.
bool UniqueFd::Close() {
  int fd = fd_;
  fd_ = -1;
  return fd < 0 || ::close(fd) == 0;
}

// Takes ownership of fd and closes whatever descriptor was held before.
void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

// write may accept fewer bytes than asked, so the written prefix is dropped and the rest retried.
// For example, 100 bytes with 60 written leaves 40 for the next pass. EINTR also retries.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// pread leaves the file offset alone. An end of file (n == 0) before count bytes are read fails
// just as an error does.
bool ReadAllAt(int fd, void* out, std::size_t count, off_t offset) {
  auto* to = static_cast<char*>(out);
  while (count > 0) {
    const ssize_t n = ::pread(fd, to, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  // Only a regular file is read; a folder or a device gives nullopt.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ReadRestOfFile(fd.get());
}

// Reads from the descriptor's current offset until read returns 0. An empty file gives an empty
// string, not nullopt.
std::optional<std::string> ReadRestOfFile(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes) {
  struct stat st {};
  // A missing path passes this test (stat fails) and is created by SafeOutputFile.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;  // a folder or a device
  SafeOutputFile out;
  return out.Open(path) && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

}  // namespace win
