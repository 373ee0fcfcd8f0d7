// How a run of the program ends for the script that started it: the process exit status, and one line on
// standard error that names the input or output and says what failed. A run without a visible window
// also writes its message boxes there (see ProgramBoxes).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vtlocr {

// The process exit statuses (listed in the README's section on the command line).
enum ExitStatus : int {
  kExitDone = 0,         // the job's output was written, or no job was asked (a session, -exit, a hand-over)
  kExitStartFailed = 1,  // start-up failed (not enough disk space)
  kExitRefused = 2,      // the command line was refused (no input, unsupported or missing input)
  kExitInputUnreadable = 3,   // no page of the job could be recognised
  kExitOutputNotWritten = 4,  // the output could not be written
  kExitEngineMissing = 5,     // no OCR engine for the job's language, or the OCR bridge is missing
};

// The first failure of a run, and notes on inputs a job that succeeded had to skip. Any thread.
class RunOutcome {
 public:
  // Keeps the first failure; later ones are only logged by their callers.
  void Fail(ExitStatus status, std::string subject, std::string reason);
  // A note printed at the end whatever the status ("<subject>: <text>").
  void Note(std::string subject, std::string text);
  // Takes over the failure and notes of `other`.
  void Merge(const RunOutcome& other);
  ExitStatus status() const;
  // The line for standard error, without the program's name: "<subject>: <reason>", or empty on success.
  std::string FailureLine() const;
  std::vector<std::string> Notes() const;

 private:
  mutable std::mutex mutex_;
  ExitStatus status_ = kExitDone;
  std::string subject_;
  std::string reason_;
  std::vector<std::string> notes_;
};

// Writes "vtlocr: <text>" and a line end to standard error as one line: line breaks inside `text`
// become blanks. Any thread.
void WriteErrorLine(std::string_view text);

// Writes the notes and the failure line of `outcome` to standard error and returns its exit status.
int ReportOutcome(const RunOutcome& outcome);

}  // namespace vtlocr
