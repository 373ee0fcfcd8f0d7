// The program's log: a UTF-8 file with a byte-order mark, one line per record
// "<time>, [<tag>] <level> - <message>\r\n", written through one process-wide logger. The file is started
// afresh at start-up when it is over 5 MiB or lacks the byte-order mark, and cut back to the mark during a
// run once it passes 5 MiB (looked at every 1000 records).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "LogClock.h"

namespace vtlocr {

// Record levels (bit values). A record is written when its level is not above the threshold (64 at start).
enum LogLevel : int {
  kLogFatal = 1,
  kLogError = 2,
  kLogWarning = 4,
  kLogInfo = 8,
  kLogDebug = 16,
  kLogTrace = 32,
};

// Level -1 is no record: it asks for a size check only.
inline constexpr int kLogCheckSizeOnly = -1;
// The longest record, line break included, and the longest message handed to the logger, in bytes.
inline constexpr size_t kLogRecordMax = 288;
// The size above which the log is started afresh (at start-up) or cut back (during a run).
inline constexpr int64_t kLogSizeLimit = 0x500000;
// Records between two size checks.
inline constexpr int kLogCheckInterval = 1000;

// Returns the seven-character name of a level ("FATAL  ", ..., "UNKNOWN" for any other value).
const char* LogLevelName(int level);

// Returns the longest prefix of `text` that is at most `maxBytes` long and does not split a UTF-8
// character (a malformed sequence counts as single bytes).
std::string_view CutUtf8(std::string_view text, size_t maxBytes);

// Returns the longest prefix of `text` of at most `maxUnits` code units that does not split a surrogate pair.
std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits);

// One log file and its writer. The program uses the process-wide instance (Instance() and the Log*
// functions below); tests may also make their own.
class CLogSystem {
 public:
  // `path` is the log file (UTF-8); empty means the executable's path with the extension ".log". `tag` is
  // the record tag (at most 16 bytes of UTF-8); empty means the file's base name.
  CLogSystem(std::string path, std::string tag, LogClock clock);
  // Runs Shutdown.
  ~CLogSystem();
  CLogSystem(const CLogSystem&) = delete;
  CLogSystem& operator=(const CLogSystem&) = delete;

  // Opens the file: rewritten when over 5 MiB or without the byte-order mark, appended to otherwise;
  // the mark is written into an empty file, then the INFO record "+++log system initialization success.".
  // When the file cannot be opened a debugger text says so and every later record is dropped.
  void Open();

  // Writes one record of `level` stamped with `time` (seconds since the epoch) and the UTF-8 `message`,
  // cut so that the whole record with its line break fits 288 bytes without splitting a character. Level
  // -1 only checks the size. Every 1000th call checks the size first; records above the threshold are
  // dropped. Does nothing while no file is open.
  void Write(int level, int64_t time, std::string_view message);

  // Writes the INFO record "---log system shutdown.\n" and closes the file; later writes do nothing.
  void Shutdown();

  void SetLevel(int threshold);
  // Records are written straight to the file, so there is nothing buffered; kept for callers that ask.
  void Flush();
  bool IsOpen() const;
  const std::string& path() const { return path_; }
  const std::string& tag() const { return tag_; }

  // The process-wide logger: created and opened on first use with the values of LogSetFileW/A; none
  // (nullptr) once it has been shut down at process exit.
  static CLogSystem* Instance();

 private:
  void WriteRecord(int level, int64_t time, std::string_view message);  // the mutex is held
  void CheckSize();                                                     // the mutex is held

  int32_t counter_ = 0;
  std::string tag_;
  int fd_ = -1;
  int32_t threshold_ = 64;
  std::string path_;
  LogClock clock_;
  mutable std::mutex mutex_;
};

// Sets the log path and tag of the process-wide logger (UTF-16). The path is refused when it has 260
// characters or more; an empty tag leaves the tag to be taken from the file name. Takes effect when the
// logger opens its file, that is, before the first record.
void LogSetFileW(std::u16string_view path, std::u16string_view tag);
// The same from UTF-8 strings; the tag is taken as its first 16 characters, then cut to 16 bytes.
void LogSetFileA(std::string_view path, std::string_view tag);
// Replaces the clock of the process-wide logger and of CLogScope (before the first record).
void LogSetClock(LogClock clock);
// The tick count (milliseconds) of the clock in force, for elapsed times.
uint32_t LogCurrentTicks();
// Switches writing on or off (on at start).
void LogSetEnable(bool enable);
void LogSetLevel(int threshold);
void LogFlush();
void LogCheckSize();

// Writes a record through the process-wide logger. The message is cut to 288 UTF-16 code units, then its
// UTF-8 form to 288 bytes, each at a character boundary.
void LogWriteW(int level, std::u16string_view message);
// The same with a printf format over UTF-8 text; at most 288 bytes are formatted.
void LogWriteA(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vtlocr
