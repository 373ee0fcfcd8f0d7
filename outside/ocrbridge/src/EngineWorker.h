// Engines 11 (kvsdk) and 33 (textmill) for one page worker of a call: a LibraryEngine run in a process of
// its own, the program ocrbridge-worker beside the bridge, since those libraries keep one engine per
// process. The process is started by Launch (which does not wait for it), Start, or the first page of a
// worker that was not started, and serves the worker's pages until the object goes, when it is killed and
// reaped and the files it leaves under its temp prefix are removed. A page goes over as its pixels and its
// text comes back (WorkerProtocol.h), the same text the engine gives in the bridge's own process: in one
// step (Recognise) or two (Send, then Receive), so that the worker's thread readies its next page while the
// process reads this one. A worker that dies, answers what cannot be read or gives no answer within the
// page time limit fails its page, with the reason in Failure(); the worker's later pages then fail at once.
// A page may also go over early (SendEarly), on a thread of its own, while the caller still measures it: a
// page the caller then changes is taken back (Discard), the process read it in vain.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

  // Starts the worker process, unless it runs, without waiting for its engine: the engine loads while
  // the caller does other work. A program that cannot be started fails Start and every page.
  void Launch();

  // Starts the worker process unless Launch did, and waits until its engine has started. Returns false
  // when the program cannot be started, or the engine's library is missing or does not start.
  bool Start() override;

  // Send and Receive.
  bool Recognise(const imaging::Image& page, PageText& text) override;

  // Hands `page` to the worker process (starting it if need be) and returns once the process has it: the
  // page may go. False when the page could not be handed over; Receive then fails it.
  bool Send(const imaging::Image& page);

  // Hands `page` over as Send does, when the process has no page in hand, but returns at once: its bytes
  // are taken and go over on a thread of this object's own, once the engine has started, while the caller
  // goes on. Returns false (nothing taken) when the process holds a page or no thread can be started. A
  // page taken is read, and Receive gives its text, unless Discard takes it back.
  bool SendEarly(const imaging::Image& page);

  // Takes back the page SendEarly handed over, when the caller has since changed it: the process, busy
  // reading it, is stopped and a new one started in its place (its engine loading while the caller goes
  // on), so that the page as it now is can be sent. Does nothing when no page was handed over.
  void Discard();

  // Waits for the text of the page Send handed over, no longer than the page time limit from the moment
  // it was sent. Returns false when the engine failed the page, the worker failed or no page was sent.
  bool Receive(PageText& text);

  std::string Failure() const override;

  // The worker program beside this library.
  static std::string ProgramBesideBridge();

 private:
  // Launch, Start and Send with the lock held.
  void LaunchLocked();
  bool StartLocked();
  bool SendLocked(const std::vector<uint8_t>& request);
  // Waits until the bytes SendEarly took have gone over (or failed to).
  void JoinSender();
  // Stops the worker after a failure, which `what` describes, adding how the process ended unless it was
  // `late` (it is then killed at once).
  void Abandon(const std::string& what, bool late = false);
  // Stops the worker that let the page time limit pass.
  void AbandonLate();
  void RemoveTempFiles() const;

  LibraryEngine::Kind kind_;
  int languageIndex_;
  std::string tempFolder_;
  std::string tempPrefix_;
  bool pagesDeskewed_;
  std::chrono::seconds pageTimeLimit_;
  std::string program_;
  WorkerProcess process_;
  bool launched_ = false;
  bool started_ = false;
  // The page Send handed over and the moment its time runs out.
  bool pageSent_ = false;
  WorkerClock::time_point pageDeadline_;
  bool broken_ = false;  // the worker failed; its later pages fail at once
  std::string failure_;
  // The state above is shared by the thread that sends a page early, the page worker's thread and, for the
  // first worker, the calling thread, which starts the engine; the sender is joined by the page worker's.
  mutable std::mutex mutex_;
  std::thread sender_;
};

}  // namespace ocrbridge
