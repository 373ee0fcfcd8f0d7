// The timing log vtlocrlog.txt: a UTF-16LE file with a byte-order mark, one line per milestone of the
// layout-analysis and export workers, each "<y>-<m>-<d>-<h>:<min>:<s>; <milestone>\r\n" in local time
// without leading zeros.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "LogClock.h"

namespace vtlocr {

class CTimingLog {
 public:
  explicit CTimingLog(LogClock clock = LogClock::System());
  ~CTimingLog();
  CTimingLog(const CTimingLog&) = delete;
  CTimingLog& operator=(const CTimingLog&) = delete;

  // Creates the file at `path` anew (an existing one is replaced) and writes the byte-order mark FF FE.
  // Returns false when it cannot be created; later writes then do nothing.
  bool Create(const std::string& path);
  // Closes the file (the page view does this when it is destroyed).
  void Close();
  bool IsOpen() const;

  // Writes one whole line: the local time, "; ", the milestone and "\r\n". Lines of concurrent writers do
  // not mix. Write errors are not reported, as for the log.
  void Write(std::u16string_view milestone);

 private:
  LogClock clock_;
  mutable std::mutex mutex_;
  int fd_ = -1;
};

// The milestones the workers write (the text after the time and "; ").
namespace timing {
std::u16string LayoutBegin();                       // "OnOcrLayoutanalysis begin... "
std::u16string LayoutEnded(int first, int second);  // "layout ed <first>;<second>... "
std::u16string DrawLayoutEnded();                   // "draw layout ed... "
std::u16string Ocr2PdfBegin();                      // "startocr2pdf begin... "
std::u16string Ocr2PdfEnd(int result);              // "startocr2pdf end... <result>"
std::u16string Ocr2RtfBegin();                      // "startocr2rtf begin... "
std::u16string Ocr2RtfEnd();                        // "startocr2RTF end... "
}  // namespace timing

}  // namespace vtlocr
