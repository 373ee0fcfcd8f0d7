// The UTF-16LE timing log.
#include "TimingLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "win/codepage.h"
#include "win/fileio.h"

namespace vtlocr {
namespace {

// Plain decimal without padding, so 9 prints as "9" and not "09".
std::u16string Number(long long value) { return win::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

CTimingLog::CTimingLog(LogClock clock) : clock_(std::move(clock)) {
  // A clock with no now function is replaced by the system clock, so Write can always call
  // clock_.now().
  if (!clock_.now) clock_ = LogClock::System();
}

CTimingLog::~CTimingLog() { Close(); }

bool CTimingLog::Create(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Any file already open is closed first. If the new open fails, fd_ is negative, so Write and
  // Close do nothing with it.
  if (fd_ >= 0) ::close(fd_);
  // O_TRUNC empties an existing file, and O_APPEND puts every later write at its end.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  win::WriteAll(fd_, "\xFF\xFE");
  return true;
}

void CTimingLog::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool CTimingLog::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fd_ >= 0;
}

void CTimingLog::Write(std::u16string_view milestone) {
  std::time_t t = static_cast<std::time_t>(clock_.now());
  std::tm tm{};
  ::localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; tm_mon 2 and tm_min 7 print
  // as "3" and "7".
  std::u16string line = Number(tm.tm_year + 1900) + u"-" + Number(tm.tm_mon + 1) + u"-" + Number(tm.tm_mday) +
                        u"-" + Number(tm.tm_hour) + u":" + Number(tm.tm_min) + u":" + Number(tm.tm_sec) +
                        u"; ";
  line += milestone;
  line += u"\r\n";
  std::string bytes = win::ToUtf16LeBytes(line);
  // The line is built before the lock is taken, so only the write is serialised. Holding the lock
  // for the whole WriteAll keeps lines from different threads apart.
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) win::WriteAll(fd_, bytes);
}

namespace timing {
std::u16string LayoutBegin() { return u"OnOcrLayoutanalysis begin... "; }
std::u16string LayoutEnded(int first, int second) {
  return u"layout ed " + Number(first) + u";" + Number(second) + u"... ";
}
std::u16string DrawLayoutEnded() { return u"draw layout ed... "; }
std::u16string Ocr2PdfBegin() { return u"startocr2pdf begin... "; }
std::u16string Ocr2PdfEnd(int result) { return u"startocr2pdf end... " + Number(result); }
std::u16string Ocr2RtfBegin() { return u"startocr2rtf begin... "; }
std::u16string Ocr2RtfEnd() { return u"startocr2RTF end... "; }
}  // namespace timing

}  // namespace vtlocr
