// A worker program run as a child process and the socket to it. The object owns the process: it is
// killed and reaped when the object goes, so none outlives its owner's job. The program is started with
// posix_spawn (no fork of the caller's threads and locks), with the socket as its descriptor 3, its
// standard output dropped, its standard error the caller's, and no other descriptor of the caller.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "WorkerProtocol.h"

namespace ocrbridge {

using WorkerClock = std::chrono::steady_clock;

// One end of the socket between the bridge and a worker: whole frames out and in, each waiting no longer
// than its deadline (none: as long as it takes). Owns the descriptor.
class WorkerChannel {
 public:
  explicit WorkerChannel(int fd = -1) : fd_(fd) {}
  ~WorkerChannel() { Close(); }
  WorkerChannel(const WorkerChannel&) = delete;
  WorkerChannel& operator=(const WorkerChannel&) = delete;
  WorkerChannel(WorkerChannel&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  WorkerChannel& operator=(WorkerChannel&& other) noexcept;

  bool open() const { return fd_ >= 0; }
  void Close();

  // Writes all of `bytes`. False when the other end is gone or the deadline passed first. Never raises
  // SIGPIPE.
  bool Send(std::span<const uint8_t> bytes, std::optional<WorkerClock::time_point> deadline = std::nullopt);

  enum class Status {
    kOk,       // a whole frame came
    kClosed,   // the other end closed the socket (at a frame's start) or it failed
    kCut,      // the other end went in the middle of a frame
    kLate,     // the deadline passed first
    kGarbled,  // the header names no known kind or too long a body
  };
  struct Frame {
    Status status = Status::kClosed;
    FrameHeader header;
    std::vector<uint8_t> body;
  };
  // Reads one frame, its body no longer than `maxLength`.
  Frame Receive(uint64_t maxLength, std::optional<WorkerClock::time_point> deadline = std::nullopt);

 private:
  // Reads exactly bytes.size() bytes: kOk, kClosed (nothing read at all before the end), kCut or kLate.
  Status ReadExactly(std::span<uint8_t> bytes, std::optional<WorkerClock::time_point> deadline);

  int fd_ = -1;
};

class WorkerProcess {
 public:
  WorkerProcess() = default;
  ~WorkerProcess() { Stop(); }
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Starts `program` with `arguments` (not counting the program itself). Returns false, with the reason in
  // `error`, when the socket or the process cannot be made.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, std::string& error);

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  WorkerChannel& channel() { return channel_; }

  // Ends the worker: closes the socket, gives a worker that is ending of its own accord `grace` to do so,
  // kills it otherwise, and reaps it. Returns how it ended ("ended with status 1", "was killed by signal
  // 11 (Segmentation fault)"), or empty when nothing ran.
  std::string Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0));

 private:
  pid_t pid_ = -1;
  WorkerChannel channel_;
};

// The text for a status of waitpid.
std::string DescribeEnd(int status);

}  // namespace ocrbridge
