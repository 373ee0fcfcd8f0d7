// Engines 11 (kvsdk) and 33 (textmill) for one page worker of a call: a LibraryEngine run in a process of
// its own, the program ocrbridge-worker beside the bridge, since those libraries keep one engine per
// process. The process is started by Start, or by the first page of a worker that was not started, and
// serves the worker's pages until the object goes, when it is killed and reaped and the files it leaves
// under its temp prefix are removed. A page goes over as its pixels and its text comes back
// (WorkerProtocol.h), the same text the engine gives in the bridge's own process. A worker that dies,
// answers what cannot be read or gives no answer within the page time limit fails its page, with the
// reason in Failure(); the worker's later pages then fail at once.
#pragma once

#include <chrono>
#include <string>

#include "LibraryEngine.h"
#include "OcrEngine.h"
#include "WorkerProcess.h"

namespace ocrbridge {

// The name of the worker program, beside the bridge.
inline constexpr char kWorkerProgram[] = "ocrbridge-worker";

// The longest a page may take: far more than any page needs (a few seconds for an A4 page at 300 dpi), so
// that only a worker that hangs reaches it. The info file may set a shorter one (PageTimeLimitSeconds).
inline constexpr std::chrono::seconds kDefaultPageTimeLimit{300};

class EngineWorker : public OcrEngine {
 public:
  // The engine as LibraryEngine takes it; the worker's files go to `tempFolder` (with a trailing '/') under
  // names starting with `tempPrefix`, which no other worker shares. `program` is the worker program to run.
  EngineWorker(LibraryEngine::Kind kind, int languageIndex, std::string tempFolder, std::string tempPrefix,
               bool pagesDeskewed, std::chrono::seconds pageTimeLimit = kDefaultPageTimeLimit,
               std::string program = ProgramBesideBridge());
  ~EngineWorker() override;
  EngineWorker(const EngineWorker&) = delete;
  EngineWorker& operator=(const EngineWorker&) = delete;

  // Starts the worker process and waits until its engine has started. Returns false when the program
  // cannot be started, or the engine's library is missing or does not start.
  bool Start() override;

  bool Recognise(const imaging::Image& page, PageText& text) override;

  std::string Failure() const override { return failure_; }

  // The worker program beside this library.
  static std::string ProgramBesideBridge();

 private:
  // Stops the worker after a failure, which `what` describes, adding how the process ended unless it was
  // `late` (it is then killed at once).
  void Abandon(const std::string& what, bool late = false);
  void RemoveTempFiles() const;

  LibraryEngine::Kind kind_;
  int languageIndex_;
  std::string tempFolder_;
  std::string tempPrefix_;
  bool pagesDeskewed_;
  std::chrono::seconds pageTimeLimit_;
  std::string program_;
  WorkerProcess process_;
  bool started_ = false;
  bool broken_ = false;  // the worker failed; its later pages fail at once
  std::string failure_;
};

}  // namespace ocrbridge
