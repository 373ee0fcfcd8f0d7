// An output file that replaces its target only when everything was written: the data goes to a new file
// beside the target and is renamed over it on Commit(), so a failed write leaves the old file intact and no
// partial file behind. Targets that are not regular files (a device such as /dev/full, a pipe) are written
// in place, and a failure there removes nothing.
#pragma once

#include <cstdio>
#include <string>

namespace win {

class SafeOutputFile {
 public:
  SafeOutputFile() = default;
  ~SafeOutputFile();  // abandons an uncommitted file
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Opens the file for binary writing. Returns false, with errno set, when the target's folder does not
  // exist, cannot be written, or the path is empty.
  bool Open(const std::string& path);

  // The open stream (owned by this object), or nullptr before Open or after Commit/Abandon.
  FILE* stream() const { return stream_; }

  // Writes bytes; returns false on a short write. Writing nothing succeeds.
  bool Write(const void* data, size_t size);

  // Flushes, syncs and closes the stream and puts the file in place. Returns false when any of these
  // fails or an earlier write failed; the target is then left as it was.
  bool Commit();

  // Commit without waiting for the data to reach the disk. Only for files that are rebuilt from their
  // source before every use (such as files unpacked at each start): a file cut short by a power failure is
  // then written again before anything reads it, so the wait would buy nothing.
  bool CommitUnsynced();

  // Closes and removes the new file (a special target is only closed). Safe to call more than once.
  void Abandon();

 private:
  bool Finish(bool sync);

  std::string target_;
  std::string temp_;  // empty when writing in place
  FILE* stream_ = nullptr;
  bool failed_ = false;
};

// Copies the file `from` to `to` through a SafeOutputFile: `to` is left as it was or replaced by a whole
// copy, never half-written. False when `from` cannot be read or `to` cannot be written.
bool CopyFileWhole(const std::string& from, const std::string& to);

// Moves the file `from` to `to`: a rename where both lie on one file system, else CopyFileWhole followed by
// the removal of `from`. False when the file could not be moved; `from` is then where it was and `to` as it
// was.
bool MoveFileWhole(const std::string& from, const std::string& to);

}  // namespace win
