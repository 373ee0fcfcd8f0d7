// Worker processes and the socket to them.
#include "WorkerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace ocrbridge {
namespace {

// The worker's end of the socket.
constexpr int kWorkerSocket = 3;
// The bytes the bridge's end may have on their way to the worker. A page (8.7 MB for a grey A4 page at
// 300 dpi) then goes in a few pieces instead of some 40 of the usual 208 KiB, each of which waited until
// the worker, woken for it, had taken the one before. The system caps it (net.core.wmem_max).
constexpr int kSendBufferBytes = 4 << 20;

// Milliseconds left before `deadline` for poll: -1 without one, 0 once it has passed.
int PollTimeout(std::optional<WorkerClock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - WorkerClock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until `fd` is ready for `events`; false when the deadline passed first or poll failed.
bool WaitFor(int fd, short events, std::optional<WorkerClock::time_point> deadline) {
  for (;;) {
    pollfd waiting{fd, events, 0};
    const int ready = poll(&waiting, 1, PollTimeout(deadline));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace

WorkerChannel& WorkerChannel::operator=(WorkerChannel&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void WorkerChannel::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool WorkerChannel::Send(std::span<const uint8_t> bytes, std::optional<WorkerClock::time_point> deadline) {
  while (!bytes.empty()) {
    if (fd_ < 0 || !WaitFor(fd_, POLLOUT, deadline)) return false;
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (sent <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(sent));
  }
  return true;
}

WorkerChannel::Status WorkerChannel::ReadExactly(std::span<uint8_t> bytes,
                                                 std::optional<WorkerClock::time_point> deadline) {
  const size_t wanted = bytes.size();
  while (!bytes.empty()) {
    if (fd_ < 0) return Status::kClosed;
    if (!WaitFor(fd_, POLLIN, deadline)) return Status::kLate;
    const ssize_t got = recv(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return bytes.size() == wanted ? Status::kClosed : Status::kCut;
    bytes = bytes.subspan(static_cast<size_t>(got));
  }
  return Status::kOk;
}

WorkerChannel::Frame WorkerChannel::Receive(uint64_t maxLength,
                                            std::optional<WorkerClock::time_point> deadline) {
  Frame frame;
  uint8_t header[kFrameHeaderBytes];
  frame.status = ReadExactly(header, deadline);
  if (frame.status != Status::kOk) return frame;
  const std::optional<FrameHeader> decoded = DecodeFrameHeader(header, maxLength);
  if (!decoded) {
    frame.status = Status::kGarbled;
    return frame;
  }
  frame.header = *decoded;
  frame.body.resize(decoded->length);
  frame.status = ReadExactly(frame.body, deadline);
  if (frame.status == Status::kClosed && !frame.body.empty()) frame.status = Status::kCut;
  if (frame.status != Status::kOk) frame.body.clear();
  return frame;
}

namespace {

// GnuTLS starts itself when it loads unless this is set. Tesseract links it (through libcurl, for pages
// named by URL, which a worker never reads); its start reads the system's crypto settings and loads the
// PKCS #11 modules, some 0.8 MiB of every worker's memory for nothing.
constexpr char kNoGnutlsStart[] = "GNUTLS_NO_IMPLICIT_INIT=1";

// glibc's allocator asks for transparent huge pages for its heap and its large blocks (where the system
// grants them on request, as Debian's default does). An engine reads a page through a train of fresh
// page-sized buffers (the page as received, its file, the engine's copy, its binarised and Leptonica
// copies, the recogniser's networks), and the kernel maps each 4 KiB the first time it is touched: on a
// grey A4 page at 300 dpi some 22 000 such faults, a third of an English page's time in the worker on a
// virtual machine. In 2 MiB pages they are some 500 times fewer; the process's peak stays the same.
constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";

// The worker's environment: the caller's, with GnuTLS's start left out (a caller's own setting stands) and
// huge pages asked for beside the caller's own glibc settings (unless these set huge pages themselves).
std::vector<std::string> WorkerEnvironment() {
  std::vector<std::string> variables;
  const std::string_view gnutls(kNoGnutlsStart, std::string_view(kNoGnutlsStart).find('=') + 1);
  bool gnutlsNamed = false;
  bool tunablesNamed = false;
  for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
    std::string& added = variables.emplace_back(*variable);
    gnutlsNamed = gnutlsNamed || added.starts_with(gnutls);
    if (added.starts_with(kTunables) && !tunablesNamed) {
      tunablesNamed = true;
      if (added.find("glibc.malloc.hugetlb=") == std::string::npos)
        added += std::string(added.size() > kTunables.size() ? ":" : "") + std::string(kHugePages);
    }
  }
  if (!gnutlsNamed) variables.emplace_back(kNoGnutlsStart);
  if (!tunablesNamed) variables.push_back(std::string(kTunables) + std::string(kHugePages));
  return variables;
}

}  // namespace

bool WorkerProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          std::string& error) {
  Stop();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("no socket for the worker: ") + std::strerror(errno);
    return false;
  }
  WorkerChannel ours(ends[0]);
  // Only a wish: a smaller buffer sends the same bytes in more pieces.
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  int workerEnd = ends[1];
  WorkerChannel theirs(workerEnd);  // the caller's copy goes when this returns
  // dup2 onto the same number would leave close-on-exec set: the worker's end must not already be 3.
  if (workerEnd == kWorkerSocket) {
    workerEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerSocket + 1);
    const int why = errno;
    theirs = WorkerChannel(workerEnd);
    if (workerEnd < 0) {
      error = std::string("no socket for the worker: ") + std::strerror(why);
      return false;
    }
  }
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environment = WorkerEnvironment();
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, workerEnd, kWorkerSocket);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The engines' libraries may print; only the socket carries the answers.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerSocket + 1);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = child;
  channel_ = std::move(ours);
  return true;
}

std::string WorkerProcess::Stop(std::chrono::milliseconds grace) {
  channel_.Close();
  if (pid_ <= 0) return {};
  int status = 0;
  pid_t ended = 0;
  const auto giveUp = WorkerClock::now() + grace;
  for (;;) {
    ended = waitpid(pid_, &status, WNOHANG);
    if (ended != 0 || WorkerClock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == 0) {
    kill(pid_, SIGKILL);
    while ((ended = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  return ended > 0 ? DescribeEnd(status) : std::string("could not be waited for");
}

std::string DescribeEnd(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = sigdescr_np(signal);
    return "was killed by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
  }
  return "ended";
}

}  // namespace ocrbridge
