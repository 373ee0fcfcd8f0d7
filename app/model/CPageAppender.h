// A page appender collects the pages of one scan into one file: begun on the file that holds the first
// page, given each later page file, ended once the scan is over. The base does nothing; the TIFF
// appender (CTiffPageAppender) does the work.
#pragma once

#include <string>

namespace vtlocr {

class CPageAppender {
 public:
  virtual ~CPageAppender() = default;

  // Clears the open flag, keeps the target path and answers Open's result.
  int Begin(const std::u16string& targetPath);
  // -1 when not begun; otherwise Append's result.
  int AddPage(const std::u16string& pagePath);
  // -1 when not begun; otherwise closes the output, clears the open flag and answers 0.
  int End();

  bool IsOpen() const { return open_; }
  const std::string& TargetPath() const { return target_; }

 protected:
  virtual int Open(const std::u16string&) { return 0; }
  virtual int Append(const std::u16string&) { return 0; }
  virtual int Close() { return 0; }

  std::string target_;  // UTF-8
  bool open_ = false;
};

}  // namespace vtlocr
