// An engine of the suite's libraries in a worker process.
#include "EngineWorker.h"

#include <unistd.h>

#include <filesystem>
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
  const bool ran = process_.running();
  process_.Stop();
  // A worker stopped in the middle of a page (the call ended early) leaves that page's files.
  if (ran) RemoveTempFiles();
}

std::string EngineWorker::ProgramBesideBridge() {
  return win::JoinPath(win::FolderOfCode(reinterpret_cast<const void*>(&Anchor)), kWorkerProgram);
}

bool EngineWorker::Start() {
  if (started_) return true;
  if (broken_) return false;
  const std::string name = NameOf(kind_);
  std::string error;
  if (!process_.Start(program_,
                      {std::to_string(getpid()), name, std::to_string(languageIndex_),
                       pagesDeskewed_ ? "1" : "0", tempFolder_, tempPrefix_},
                      error)) {
    broken_ = true;
    failure_ = "the " + name + " engine's worker process could not be started (" + error + ")";
    return false;
  }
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
    failure_ = "the " + name + " engine could not be started";
    return false;
  }
  started_ = true;
  return true;
}

bool EngineWorker::Recognise(const imaging::Image& page, PageText& text) {
  text.lines.clear();
  if (!Start()) return false;
  std::vector<uint8_t> request = EncodePage(page);
  if (request.empty()) {
    failure_ = "the page is too large to hand to the engine's worker process";
    return false;
  }
  const auto deadline = WorkerClock::now() + pageTimeLimit_;
  WorkerChannel& channel = process_.channel();
  WorkerChannel::Frame answer;
  const bool sent = channel.Send(request, deadline);
  // The page's bytes go once sent: the engine process holds its own copy while it reads the page.
  std::vector<uint8_t>().swap(request);
  if (sent) {
    answer = channel.Receive(kMaxAnswerBytes, deadline);
  } else {
    answer.status =
        WorkerClock::now() >= deadline ? WorkerChannel::Status::kLate : WorkerChannel::Status::kClosed;
  }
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
      Abandon("gave no answer within " + std::to_string(pageTimeLimit_.count()) + " s and was stopped",
              /*late=*/true);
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
