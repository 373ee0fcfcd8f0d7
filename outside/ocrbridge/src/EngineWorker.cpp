// An engine of the suite's libraries in a worker process.
#include "EngineWorker.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "win/module.h"
#include "win/paths.h"

namespace ocrbridge {
namespace {

void Anchor() {}

const char* NameOf(LibraryEngine::Kind kind) {
  return kind == LibraryEngine::Kind::kKvsdk ? "kvsdk" : "textmill";
}

}  // namespace

EngineWorker::EngineWorker(LibraryEngine::Kind kind, int languageIndex, std::string tempFolder,
                           std::string tempPrefix, bool pagesDeskewed, std::chrono::seconds pageTimeLimit,
                           std::string program)
    : kind_(kind),
      languageIndex_(languageIndex),
      tempFolder_(std::move(tempFolder)),
      tempPrefix_(std::move(tempPrefix)),
      pagesDeskewed_(pagesDeskewed),
      pageTimeLimit_(pageTimeLimit),
      program_(std::move(program)) {}

EngineWorker::~EngineWorker() {
  // The page worker's thread has joined the sender unless it ended early; a page going over takes no
  // longer than the page time limit.
  JoinSender();
  const bool ran = process_.running();
  process_.Stop();
  // A worker stopped in the middle of a page (the call ended early) leaves that page's files.
  if (ran) RemoveTempFiles();
}

std::string EngineWorker::ProgramBesideBridge() {
  return win::JoinPath(win::FolderOfCode(reinterpret_cast<const void*>(&Anchor)), kWorkerProgram);
}

void EngineWorker::Launch() {
  const std::lock_guard<std::mutex> lock(mutex_);
  LaunchLocked();
}

void EngineWorker::LaunchLocked() {
  if (launched_ || broken_) return;
  launched_ = true;
  const std::string name = NameOf(kind_);
  std::string error;
  if (!process_.Start(program_,
                      {std::to_string(getpid()), name, std::to_string(languageIndex_),
                       pagesDeskewed_ ? "1" : "0", tempFolder_, tempPrefix_},
                      error)) {
    broken_ = true;
    failure_ = "the " + name + " engine's worker process could not be started (" + error + ")";
  }
}

bool EngineWorker::Start() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return StartLocked();
}

bool EngineWorker::StartLocked() {
  if (started_) return true;
  LaunchLocked();
  if (broken_) return false;
  // Starting the engine loads its models; it has the default page time limit, also where the info file
  // sets a shorter one for the pages.
  WorkerChannel::Frame ready = process_.channel().Receive(1, WorkerClock::now() + kDefaultPageTimeLimit);
  bool engineStarted = false;
  if (ready.status != WorkerChannel::Status::kOk || ready.header.kind != WorkerMessage::kReady ||
      !DecodeReady(ready.body, engineStarted)) {
    Abandon("did not start");
    return false;
  }
  if (!engineStarted) {
    // The library is missing or refused the settings: the worker ends of its own accord.
    process_.Stop(std::chrono::seconds(1));
    broken_ = true;
    failure_ = "the " + std::string(NameOf(kind_)) + " engine could not be started";
    return false;
  }
  started_ = true;
  return true;
}

std::string EngineWorker::Failure() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

bool EngineWorker::Recognise(const imaging::Image& page, PageText& text) {
  Send(page);
  return Receive(text);
}

bool EngineWorker::Send(const imaging::Image& page) {
  JoinSender();
  const std::lock_guard<std::mutex> lock(mutex_);
  pageSent_ = false;
  if (!StartLocked()) return false;
  return SendLocked(EncodePage(page));
}

bool EngineWorker::SendLocked(const std::vector<uint8_t>& request) {
  pageSent_ = false;
  if (request.empty()) {
    failure_ = "the page is too large to hand to the engine's worker process";
    return false;
  }
  pageDeadline_ = WorkerClock::now() + pageTimeLimit_;
  if (!process_.channel().Send(request, pageDeadline_)) {
    if (WorkerClock::now() >= pageDeadline_) {
      AbandonLate();
    } else {
      Abandon("went while it recognised the page");
    }
    return false;
  }
  pageSent_ = true;
  return true;
}

bool EngineWorker::SendEarly(const imaging::Image& page) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A process that is not yet launched would be started by the sender, and end with its thread.
    if (pageSent_ || sender_.joinable() || !launched_ || broken_) return false;
  }
  std::vector<uint8_t> request = EncodePage(page);
  try {
    sender_ = std::thread([this, request = std::move(request)] {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (StartLocked()) SendLocked(request);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void EngineWorker::JoinSender() {
  if (sender_.joinable()) sender_.join();
}

void EngineWorker::Discard() {
  JoinSender();
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!pageSent_ || broken_) return;
  pageSent_ = false;
  process_.Stop();
  RemoveTempFiles();
  launched_ = false;
  started_ = false;
  LaunchLocked();
}

bool EngineWorker::Receive(PageText& text) {
  JoinSender();
  const std::lock_guard<std::mutex> lock(mutex_);
  text.lines.clear();
  if (!pageSent_) return false;
  pageSent_ = false;
  const WorkerChannel::Frame answer = process_.channel().Receive(kMaxAnswerBytes, pageDeadline_);
  bool recognised = false;
  switch (answer.status) {
    case WorkerChannel::Status::kOk:
      if (answer.header.kind == WorkerMessage::kText && DecodeText(answer.body, recognised, text)) {
        failure_.clear();
        return recognised;
      }
      Abandon("sent an answer that cannot be read");
      return false;
    case WorkerChannel::Status::kGarbled:
      Abandon("sent an answer that cannot be read");
      return false;
    case WorkerChannel::Status::kLate:
      AbandonLate();
      return false;
    case WorkerChannel::Status::kClosed:
    case WorkerChannel::Status::kCut:
      break;
  }
  Abandon("went while it recognised the page");
  return false;
}

void EngineWorker::Abandon(const std::string& what, bool late) {
  const pid_t pid = process_.pid();
  // A worker that went of itself is given a moment to be gone, so that its own end is told; one that is
  // late is stopped at once.
  const std::string end =
      process_.Stop(late ? std::chrono::milliseconds(0) : std::chrono::milliseconds(1000));
  RemoveTempFiles();
  broken_ = true;
  failure_ =
      "the " + std::string(NameOf(kind_)) + " engine's worker process " + std::to_string(pid) + " " + what;
  if (!late && !end.empty()) failure_ += " (it " + end + ")";
}

void EngineWorker::AbandonLate() {
  Abandon("gave no answer within " + std::to_string(pageTimeLimit_.count()) + " s and was stopped",
          /*late=*/true);
}

void EngineWorker::RemoveTempFiles() const {
  std::error_code error;
  std::filesystem::directory_iterator entry(tempFolder_, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code ignored;
    if (entry->path().filename().string().starts_with(tempPrefix_))
      std::filesystem::remove(entry->path(), ignored);
  }
}

}  // namespace ocrbridge
