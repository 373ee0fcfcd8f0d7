// crashrpt: the crash reporter. Once installed, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// makes the process write a short crash report (program, process, signal, time, backtrace) into a folder,
// and then end by that signal as it would have without the reporter.
#pragma once

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Result codes of Install.
enum {
  CRASHRPT_OK = 0,
  CRASHRPT_BAD_FOLDER = 1,  // the folder is not valid UTF-16, or too long for a file path
  CRASHRPT_FAILED = 2,      // a signal handler could not be installed
};

// Installs the reporter for the whole process; a later call replaces the folder. Call it early, from one
// thread, before other threads start.
// `reportFolder` (UTF-16, '\' accepted as a separator): where reports go, created if missing when a crash
// happens. Null or empty: the temp folder ($TMPDIR, else /tmp). Reports are named
// "crash-YYYYMMDD-HHMMSS-<process id>.txt" (UTC). The other two arguments are reserved and ignored; the
// program passes three zeros when it has no folder to give.
// Returns one of the CRASHRPT_ codes; on failure no handler of this call is left installed.
__attribute__((visibility("default"))) int Install(const char16_t* reportFolder, const void* reserved1,
                                                   const void* reserved2);

#ifdef __cplusplus
}
#endif
