// Whole-file reading and safe whole-file replacement, shared by the profile functions and the program's
// file helpers. Paths are UTF-8 file-system paths.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Owns one file descriptor and closes it when destroyed.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (a failed close can mean lost data).
  bool Close();
  // Closes the descriptor held and takes `fd`.
  void Reset(int fd = -1);

 private:
  int fd_;
};

// Writes all of `bytes` to `fd`, going on after interruptions. Returns false on a write error.
bool WriteAll(int fd, std::string_view bytes);

// Reads exactly `count` bytes of `fd` at `offset` into `out`, going on after interruptions and short reads.
// Returns false on a read error or when the file ends first.
bool ReadAllAt(int fd, void* out, std::size_t count, off_t offset);

// Returns the bytes of the regular file at `path`, or std::nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Reads `fd` from where it stands to its end; std::nullopt on a read error.
std::optional<std::string> ReadRestOfFile(int fd);

// Replaces the regular file at `path` (or creates it) with `bytes` through SafeOutputFile, so that readers
// see either the old file or the new one whole. Returns false, leaving the old file untouched, when any
// step fails or `path` names something other than a regular file.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace win
