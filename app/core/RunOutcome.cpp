/*
 * Collects a run's first failure and its notes under one mutex, so any thread may report, and
 * writes them to standard error at the end. Fail keeps only the first status other than kExitDone.
 * Merge copies another outcome under that outcome's lock and then passes the copy through Fail, so
 * the first-failure rule holds across both. ReportOutcome prints every note, then the failure
 * line, and returns the status for use as the exit code.
 */
#include "RunOutcome.h"

#include <cstdio>

namespace vtlocr {

void RunOutcome::Fail(ExitStatus status, std::string subject, std::string reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Once a status is set, or when kExitDone is passed in, nothing changes. So a success can never
  // clear a failure, and a second failure is dropped along with its subject and reason.
  if (status_ != kExitDone || status == kExitDone) return;
  status_ = status;
  subject_ = std::move(subject);
  reason_ = std::move(reason);
}

void RunOutcome::Note(std::string subject, std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  notes_.push_back(subject + ": " + text);
}

void RunOutcome::Merge(const RunOutcome& other) {
  ExitStatus status;
  std::string subject, reason;
  std::vector<std::string> notes;
  {
    std::lock_guard<std::mutex> lock(other.mutex_);
    status = other.status_;
    subject = other.subject_;
    reason = other.reason_;
    notes = other.notes_;
  }
  Fail(status, std::move(subject), std::move(reason));
  std::lock_guard<std::mutex> lock(mutex_);
  notes_.insert(notes_.end(), notes.begin(), notes.end());
}

ExitStatus RunOutcome::status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

std::string RunOutcome::FailureLine() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (status_ == kExitDone) return {};
  return subject_.empty() ? reason_ : subject_ + ": " + reason_;
}

std::vector<std::string> RunOutcome::Notes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notes_;
}

void WriteErrorLine(std::string_view text) {
  std::string line = "vtlocr: ";
  bool lastWasBreak = false;
  // A run of '\r' and '\n' characters becomes a single blank, so "a\r\nb" is written as "vtlocr: a
  // b".
  for (char c : text) {
    const bool lineBreak = c == '\r' || c == '\n';
    if (lineBreak && !lastWasBreak) line += ' ';
    if (!lineBreak) line += c;
    lastWasBreak = lineBreak;
  }
  line += '\n';
  // One write per line, so that lines of different threads do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int ReportOutcome(const RunOutcome& outcome) {
  for (const std::string& note : outcome.Notes()) WriteErrorLine(note);
  const std::string failure = outcome.FailureLine();
  if (!failure.empty()) WriteErrorLine(failure);
  // ExitStatus is an unscoped enum with int values, so the status converts directly to the process
  // exit code.
  return outcome.status();
}

}  // namespace vtlocr
