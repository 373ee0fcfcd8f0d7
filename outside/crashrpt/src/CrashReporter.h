// The process-wide crash reporter behind Install: it keeps the report folder and the program path in
// fixed storage prepared beforehand, so the signal handler only formats numbers and calls
// async-signal-safe functions (open, write, close, mkdir, time, backtrace_symbols_fd, raise).
#pragma once

#include <string>

namespace crashrpt {

class CrashReporter {
 public:
  // Prepares the report folder (UTF-8; empty for the temp folder) and installs the handlers. Returns a
  // CRASHRPT_ code.
  static int Install(const std::string& folder);

  // Writes the report of signal `signal` (with the faulting address, or nullptr) into the prepared folder.
  // Async-signal-safe. Returns false when the report file could not be created.
  static bool WriteReport(int signal, const void* address);
};

}  // namespace crashrpt
