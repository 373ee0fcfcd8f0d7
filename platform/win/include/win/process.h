// Starting programs in place of WinExec, CreateProcess and the command interpreter. A command line is
// split into arguments (blanks separate them, double quotes group them) and the program is started
// directly through posix_spawn, never through a shell. The Windows programs the suite starts by name are
// mapped by an alias table:
//   regedit   -> the regedit stand-in beside the calling program or library, else on PATH
//   notepad   -> xdg-open
//   CMD.EXE /C COPY "from" "to"  -> a file copy in this process (ReplaceWithCopy, which replaces even a
//                                   running program's file: RunOnce uses it to finish held-back copies)
//   CMD.EXE /C DEL [/Q] "file"   -> a file deletion in this process
//   CMD.EXE /C anything else     -> /bin/sh -c with the rest of the line
// Names are compared without regard to case, and a ".exe" ending is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// Splits a command line into arguments. Quotes are removed; a backslash is an ordinary character (it
// separates folders in the suite's paths).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Maps the program name `name` (no folder, no ".exe") to `program`, replacing the table's entry; an empty
// `program` removes the alias. Tests use it to stand in for programs that would open windows.
void SetProgramAlias(std::string_view name, std::string program);

// A started program. The object does not wait for it: a program that is never waited for runs on.
class ChildProcess {
 public:
  ChildProcess() = default;
  bool started() const { return pid_ > 0 || finished_; }
  // The process id while it runs and has not been waited for, else -1.
  int pid() const { return pid_; }
  // Why the start failed (empty when it started).
  const std::string& error() const { return error_; }
  // Waits for the program to end and returns its exit status, or -1 when it did not start or was killed.
  // A second call returns the same status.
  int Wait();

 private:
  friend ChildProcess StartProgram(const std::vector<std::string>& argv);
  int pid_ = -1;
  bool finished_ = false;
  int status_ = -1;
  std::string error_;
};

// Starts argv[0] (after the alias table; a name without a folder is looked for on PATH) with the other
// arguments. '\' in the program path counts as '/'. The COPY and DEL forms of CMD.EXE run here and are
// finished when this returns.
ChildProcess StartProgram(const std::vector<std::string>& argv);

// Splits the command line and starts it.
ChildProcess StartCommandLine(std::string_view commandLine);

// Runs `command` through the command interpreter, as "CMD.EXE /C command" does, and waits for it to end.
// Returns the exit status, or -1 when the interpreter could not be started.
int RunCommandInterpreter(std::string_view command);

}  // namespace win
