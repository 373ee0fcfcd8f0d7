// Crash reports from a signal handler. Everything the handler needs is laid out at installation; in the
// handler nothing allocates, locks or uses stdio.
#include "CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "crashrpt.h"

namespace crashrpt {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Room left after the folder for "/crash-YYYYMMDD-HHMMSS-<pid>.txt".
constexpr size_t kNameRoom = 64;

// Prepared at installation, read by the handler.
std::array<char, PATH_MAX> g_folder{};
std::array<char, PATH_MAX> g_program{};
// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) std::array<char, 64 * 1024> g_alternateStack{};
// Set by the first crashing thread; a second crash meanwhile goes straight to the default action.
std::atomic<bool> g_reporting{false};

// Writes `value` in decimal, at least `minDigits` long with leading zeros, into `text` with a NUL after it.
void FormatDecimal(uint64_t value, int minDigits, char (&text)[24]) {
  char digits[21];  // 2^64 has 20 digits
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < minDigits && n < 20) digits[n++] = '0';
  int i = 0;
  while (n > 0) text[i++] = digits[--n];
  text[i] = '\0';
}

// A small output buffer over a file descriptor.
class ReportWriter {
 public:
  explicit ReportWriter(int fd) : fd_(fd) {}
  ~ReportWriter() { Flush(); }

  void Text(const char* text) {
    while (*text != '\0') Char(*text++);
  }

  void Decimal(uint64_t value, int minDigits = 1) {
    char text[24];
    FormatDecimal(value, minDigits, text);
    Text(text);
  }

  void Hex(uintptr_t value) {
    Text("0x");
    char digits[2 * sizeof(uintptr_t)];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value != 0 && n < static_cast<int>(sizeof digits));
    while (n > 0) Char(digits[--n]);
  }

  void Flush() {
    size_t done = 0;
    while (done < used_) {
      ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    used_ = 0;
  }

 private:
  void Char(char c) {
    if (used_ == sizeof buffer_) Flush();
    buffer_[used_++] = c;
  }

  int fd_;
  char buffer_[512];
  size_t used_ = 0;
};

// A path built in a fixed buffer; text beyond its size is dropped (the folder was checked to leave room).
class PathBuilder {
 public:
  void Text(const char* text) {
    while (*text != '\0' && used_ + 1 < sizeof path_) path_[used_++] = *text++;
    path_[used_] = '\0';
  }
  void Decimal(uint64_t value, int minDigits) {
    char text[24];
    FormatDecimal(value, minDigits, text);
    Text(text);
  }
  const char* c_str() const { return path_; }

 private:
  char path_[PATH_MAX + kNameRoom] = {};
  size_t used_ = 0;
};

// Calendar date and time of a count of seconds since 1970 (UTC), without the C library's locale-touching
// conversions, which are not safe in a signal handler.
struct CivilTime {
  int64_t year;
  unsigned month, day, hour, minute, second;
};

CivilTime ToCivil(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to year, month, day in the proleptic Gregorian calendar, counting eras of 400 years from March.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilTime t;
  t.day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  t.month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  t.year = static_cast<int64_t>(yearOfEra) + era * 400 + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<unsigned>(rest / 3600);
  t.minute = static_cast<unsigned>(rest / 60 % 60);
  t.second = static_cast<unsigned>(rest % 60);
  return t;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (abort)";
    default:
      return "unexpected signal";
  }
}

void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  if (!g_reporting.exchange(true)) {
    const bool fault = signal != SIGABRT && info != nullptr && info->si_code > 0;
    CrashReporter::WriteReport(signal, fault ? info->si_addr : nullptr);
  }
  // End the way the signal would have ended the process without us: the default action, raised again
  // (it is delivered when this handler returns; a faulting instruction would also fault again).
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

bool CrashReporter::WriteReport(int signal, const void* address) {
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  const CivilTime t = ToCivil(now);
  const pid_t pid = ::getpid();

  ::mkdir(g_folder.data(), 0700);  // the program may not have created its work folder yet
  PathBuilder path;
  path.Text(g_folder.data());
  path.Text("/crash-");
  path.Decimal(static_cast<uint64_t>(t.year < 0 ? 0 : t.year), 4);
  path.Decimal(t.month, 2);
  path.Decimal(t.day, 2);
  path.Text("-");
  path.Decimal(t.hour, 2);
  path.Decimal(t.minute, 2);
  path.Decimal(t.second, 2);
  path.Text("-");
  path.Decimal(static_cast<uint64_t>(pid), 1);
  path.Text(".txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  {
    ReportWriter out(fd);
    out.Text("Crash report\nprogram: ");
    out.Text(g_program.data());
    out.Text("\nprocess: ");
    out.Decimal(static_cast<uint64_t>(pid));
    out.Text("\nsignal: ");
    out.Decimal(static_cast<uint64_t>(signal));
    out.Text(" ");
    out.Text(SignalName(signal));
    if (address != nullptr) {
      out.Text("\naddress: ");
      out.Hex(reinterpret_cast<uintptr_t>(address));
    }
    out.Text("\ntime: ");
    out.Decimal(static_cast<uint64_t>(t.year < 0 ? 0 : t.year), 4);
    out.Text("-");
    out.Decimal(t.month, 2);
    out.Text("-");
    out.Decimal(t.day, 2);
    out.Text(" ");
    out.Decimal(t.hour, 2);
    out.Text(":");
    out.Decimal(t.minute, 2);
    out.Text(":");
    out.Decimal(t.second, 2);
    out.Text(" UTC\nbacktrace:\n");
    out.Flush();
  }
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
  return true;
}

int CrashReporter::Install(const std::string& folder) {
  std::string chosen = folder;
  if (chosen.empty()) {
    const char* temp = std::getenv("TMPDIR");
    chosen = temp != nullptr && *temp != '\0' ? temp : "/tmp";
  }
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  if (chosen.find('\0') != std::string::npos || chosen.size() + kNameRoom > PATH_MAX) {
    return CRASHRPT_BAD_FOLDER;
  }
  std::memcpy(g_folder.data(), chosen.c_str(), chosen.size() + 1);

  const ssize_t n = ::readlink("/proc/self/exe", g_program.data(), g_program.size() - 1);
  g_program[n > 0 ? static_cast<size_t>(n) : 0] = '\0';

  // The first backtrace loads the unwinder, which allocates: do it here rather than in the handler.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = g_alternateStack.data();
    ours.ss_size = g_alternateStack.size();
    ::sigaltstack(&ours, nullptr);
  }

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[std::size(kSignals)];
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (::sigaction(kSignals[i], &action, &previous[i]) != 0) {
      for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &previous[j], nullptr);
      return CRASHRPT_FAILED;
    }
  }
  g_reporting.store(false);
  return CRASHRPT_OK;
}

}  // namespace crashrpt
