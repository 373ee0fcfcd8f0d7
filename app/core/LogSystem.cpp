// The log file writer and the process-wide logger.
#include "LogSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "win/codepage.h"
#include "win/debugout.h"
#include "win/fileio.h"
#include "win/numbers.h"
#include "win/paths.h"

namespace vtlocr {
namespace {

// The UTF-8 byte-order mark; Open writes it into an empty file, and CheckSize cuts the file back
// to its length.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kTagMax = 16;

// Length of the UTF-8 sequence that starts with `lead`, or 1 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  // Leads F0-F4 start four bytes, E0-EF three and C2-DF two; C0, C1, F5-FF and continuation bytes
  // count alone.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

std::string FormatLocalTime(int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  // A failing conversion still yields a stamp of the same width, so the record layout holds.
  if (::localtime_r(&t, &tm) == nullptr) return "0000-00-00 00:00:00";
  char text[64];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string(text, n);
}

// The executable's path with its extension replaced by ".log" (or ".log" appended).
std::string DefaultLogPath() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating NUL, so n is used as the length; when it fails the path is
  // built from "vtlocr", relative to the working folder.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  std::string exe = n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string("vtlocr");
  return win::ReplaceExtension(exe, ".log");
}

// The tag taken from a log path: the file name without its extension, at most 16 characters and 16
// bytes; "VtlLog" when the path names no folder.
std::string TagFromPath(const std::string& path) {
  bool hasFolder = false;
  for (char c : path) hasFolder = hasFolder || win::IsPathSeparator(c);
  if (!hasFolder) return "VtlLog";
  std::u16string stem = win::Utf8ToUtf16(win::SplitPath(path).stem);
  // Cut to 16 UTF-16 units, then to 16 bytes: a stem of eight three-byte characters (24 bytes)
  // ends as five characters, 15 bytes.
  std::string tag = win::Utf16ToUtf8(CutUtf16(stem, kTagMax));
  return std::string(CutUtf8(tag, kTagMax));
}

// Process-wide values of the logger.
struct Globals {
  std::mutex mutex;  // guards creation of the instance and the values below
  // Atomic, so Instance() can return an existing logger without taking the mutex.
  std::atomic<CLogSystem*> instance{nullptr};
  // Set at process exit so that Instance() does not build the logger again.
  bool shutDown = false;
  std::string path;
  std::string tag;
  LogClock clock = LogClock::System();
  std::atomic<bool> enabled{true};
};

Globals& G() {
  static Globals* globals = new Globals();  // never destroyed: the logger may run during exit
  return *globals;
}

LogClock CurrentClock() {
  // A copy is taken under the mutex so a concurrent LogSetClock cannot change the clock mid-read;
  // the caller then runs it outside the lock.
  std::lock_guard<std::mutex> lock(G().mutex);
  return G().clock;
}

}  // namespace

const char* LogLevelName(int level) {
  switch (level) {
    case kLogFatal:
      return "FATAL  ";
    case kLogError:
      return "ERROR  ";
    case kLogWarning:
      return "WARNING";
    case kLogInfo:
      return "INFO   ";
    case kLogDebug:
      return "DEBUG  ";
    case kLogTrace:
      return "TRACE  ";
    default:
      return "UNKNOWN";
  }
}

std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = SequenceLength(static_cast<unsigned char>(text[pos]));
    // A sequence counts whole only when its continuation bytes are present.
    for (size_t i = 1; i < len; ++i) {
      // For example, a lone C3 at the end, or C3 followed by 'a', is kept as one byte.
      if (pos + i >= text.size() || (static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    // Stops at the first character that would pass the limit: "aé" with maxBytes 2 gives "a".
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return text.substr(0, pos);
}

std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  size_t cut = maxUnits;
  // With maxUnits 2 and a high surrogate at index 1, the cut keeps one unit rather than half a
  // pair.
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;  // keep a pair together
  return text.substr(0, cut);
}

CLogSystem::CLogSystem(std::string path, std::string tag, LogClock clock)
    : tag_(std::move(tag)), path_(std::move(path)), clock_(std::move(clock)) {
  // A clock missing either function is replaced whole by the system clocks.
  if (!clock_.now || !clock_.ticks) clock_ = LogClock::System();
  if (path_.empty()) path_ = DefaultLogPath();
  if (tag_.empty()) tag_ = TagFromPath(path_);
  tag_ = std::string(CutUtf8(tag_, kTagMax));
}

CLogSystem::~CLogSystem() { Shutdown(); }

void CLogSystem::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) return;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  struct stat st {};
  // Only an existing regular file is examined; a missing one is created by O_CREAT and gets the
  // mark below.
  if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    bool rewrite = st.st_size > kLogSizeLimit;
    if (!rewrite) {
      char head[3] = {};
      int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      ssize_t n = in >= 0 ? ::read(in, head, sizeof head) : -1;
      if (in >= 0) ::close(in);
      // A file shorter than three bytes, or one that cannot be read, counts as lacking the mark
      // and is truncated.
      rewrite = n != 3 || std::string_view(head, 3) != kBom;
    }
    if (rewrite) flags |= O_TRUNC;
  }
  fd_ = ::open(path_.c_str(), flags, 0644);
  if (fd_ < 0) {
    std::string text = path_ + ":error,can not open log file:" + std::strerror(errno) + "\n";
    win::OutputDebugString(win::Utf8ToUtf16(text));
    return;
  }
  // Checked after opening, so both a new file and a truncated one receive the mark.
  if (::fstat(fd_, &st) == 0 && st.st_size == 0) win::WriteAll(fd_, kBom);
  WriteRecord(kLogInfo, clock_.now(), "+++log system initialization success.");
}

void CLogSystem::Write(int level, int64_t time, std::string_view message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return;
  if (level == kLogCheckSizeOnly) {
    CheckSize();
    return;
  }
  // counter_ reaches 1000 after 1000 records, so the check runs before the 1001st, 2001st and so
  // on. It runs ahead of the write, so the record lands in the cut file.
  if (counter_ >= kLogCheckInterval) {
    counter_ = 0;
    CheckSize();
  }
  ++counter_;
  WriteRecord(level, time, message);
}

void CLogSystem::WriteRecord(int level, int64_t time, std::string_view message) {
  if (fd_ < 0 || level > threshold_) return;
  std::string record = FormatLocalTime(time);
  record += ", [";
  record += tag_;
  record += "] ";
  record += LogLevelName(level);
  record += " - ";
  // Two bytes are kept for the line break. With a 6-byte tag the prefix is 19+3+6+2+7+3 = 40
  // bytes, which leaves 246 for the message.
  size_t room = kLogRecordMax > record.size() + 2 ? kLogRecordMax - record.size() - 2 : 0;
  record += CutUtf8(message, room);
  record += "\r\n";
  win::WriteAll(fd_, record);
}

void CLogSystem::CheckSize() {
  struct stat st {};
  // Only a file past the limit is cut; when fstat or ftruncate fails, the file is left as it is.
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > kLogSizeLimit) {
    // Appending writes go to the new end, right after the byte-order mark.
    if (::ftruncate(fd_, static_cast<off_t>(kBom.size())) != 0) return;
  }
}

void CLogSystem::Shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return;
  // This record goes through the threshold test, so a threshold below 8 drops it.
  WriteRecord(kLogInfo, clock_.now(), "---log system shutdown.\n");
  ::close(fd_);
  fd_ = -1;
}

void CLogSystem::SetLevel(int threshold) {
  std::lock_guard<std::mutex> lock(mutex_);
  threshold_ = threshold;
}

void CLogSystem::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) ::fdatasync(fd_);
}

bool CLogSystem::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fd_ >= 0;
}

namespace {

// The process-wide instance: constructed on first use; its destructor runs Shutdown at process exit.
class ProcessLog {
 public:
  // An empty path or tag here is filled in by CLogSystem's constructor from the executable's path.
  ProcessLog() : log(G().path, G().tag, G().clock) {}
  ~ProcessLog() {
    {
      // Clearing the instance and setting shutDown under the mutex keeps Instance() from returning
      // or rebuilding the logger while it closes.
      std::lock_guard<std::mutex> lock(G().mutex);
      G().shutDown = true;
      G().instance = nullptr;
    }
    log.Shutdown();
  }
  CLogSystem log;
};

}  // namespace

CLogSystem* CLogSystem::Instance() {
  Globals& g = G();
  // Fast path without the lock; the test is repeated under the lock so that only one thread
  // creates and opens the logger.
  if (CLogSystem* existing = g.instance.load()) return existing;
  std::lock_guard<std::mutex> lock(g.mutex);
  if (g.instance.load() == nullptr && !g.shutDown) {
    static ProcessLog process;  // the mutex is held: the constructor reads the globals directly
    process.log.Open();
    g.instance = &process.log;
  }
  return g.instance.load();
}

void LogSetFileW(std::u16string_view path, std::u16string_view tag) {
  if (path.size() >= win::kMaxPath) return;
  std::lock_guard<std::mutex> lock(G().mutex);
  G().path = win::Utf16ToUtf8(path);
  // An empty tag stays empty here, so the constructor derives one from the file name.
  G().tag = std::string(CutUtf8(win::Utf16ToUtf8(tag), kTagMax));
}

void LogSetFileA(std::string_view path, std::string_view tag) {
  std::u16string wideTag = win::Utf8ToUtf16(tag);
  LogSetFileW(win::Utf8ToUtf16(path), CutUtf16(wideTag, kTagMax));
}

void LogSetClock(LogClock clock) {
  if (!clock.now || !clock.ticks) return;
  std::lock_guard<std::mutex> lock(G().mutex);
  G().clock = std::move(clock);
}

uint32_t LogCurrentTicks() { return CurrentClock().ticks(); }

void LogSetEnable(bool enable) { G().enabled = enable; }

void LogSetLevel(int threshold) {
  if (CLogSystem* log = CLogSystem::Instance()) log->SetLevel(threshold);
}

void LogFlush() {
  if (CLogSystem* log = CLogSystem::Instance()) log->Flush();
}

void LogCheckSize() {
  // Level -1 reaches CheckSize only; the time and message are unused.
  if (CLogSystem* log = CLogSystem::Instance()) log->Write(kLogCheckSizeOnly, 0, {});
}

void LogWriteW(int level, std::u16string_view message) {
  // Tested before Instance(), so while writing is disabled the logger is neither created nor
  // opened.
  if (!G().enabled) return;
  int64_t time = CurrentClock().now();
  // 288 BMP characters can take 864 bytes of UTF-8, hence the second cut to 288 bytes.
  std::string utf8 = win::Utf16ToUtf8(CutUtf16(message, kLogRecordMax));
  if (CLogSystem* log = CLogSystem::Instance()) log->Write(level, time, CutUtf8(utf8, kLogRecordMax));
}

void LogWriteA(int level, const char* format, ...) {
  if (!G().enabled || format == nullptr) return;
  int64_t time = CurrentClock().now();
  std::vector<char> buffer(kLogRecordMax + 1);
  va_list args;
  va_start(args, format);
  int n = win::VFormatNumbers(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // A negative count from VFormatNumbers drops the record; a larger count is clamped to 288 bytes
  // below.
  if (n < 0) return;
  std::string_view formatted(buffer.data(), std::min(static_cast<size_t>(n), kLogRecordMax));
  // Through UTF-16 and back, so that malformed bytes become replacement characters.
  std::string utf8 = win::Utf16ToUtf8(win::Utf8ToUtf16(CutUtf8(formatted, kLogRecordMax)));
  if (CLogSystem* log = CLogSystem::Instance()) log->Write(level, time, CutUtf8(utf8, kLogRecordMax));
}

}  // namespace vtlocr
