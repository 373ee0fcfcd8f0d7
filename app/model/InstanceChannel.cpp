/*
 * Implements single-instance detection with a lock file and request passing over a Unix domain
 * stream socket. A new start calls Acquire on InstanceLock. When another process holds the lock,
 * the new start connects with InstanceClient and sends encoded messages, each answered by a 4-byte
 * value. Messages use a fixed 12-byte little-endian header followed by a bounded payload. A
 * hand-over payload carries a path as terminated UTF-16LE.
 */
#include "InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "win/fileio.h"

namespace vtlocr {
namespace {

// Writes the low byte first, so 0x01020304 is sent as the bytes 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The remaining time is clamped at 0 because a negative poll timeout would wait without end. A
  // past deadline makes poll return at once.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool UsePrivateFolder(const std::string& folder) {
  // An existing folder is accepted here and then checked below, just as a newly made one is.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Opened without following a link, and checked on what was opened: a folder of another user, one that
  // others may enter, or a link put in its place is not used.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat facts {};
  const bool own = ::fstat(fd, &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == ::geteuid() &&
                   (facts.st_mode & 077) == 0;
  ::close(fd);
  return own;
}

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime != nullptr && *runtime != '\0') {
    folder = runtime;
  } else {
    // The fallback folder is named per user. A folder that fails the privacy check disables
    // hand-over entirely rather than being used.
    folder = "/tmp/vtlocr-" + std::to_string(::getuid());
    if (!UsePrivateFolder(folder)) return {};
  }
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string InstanceLockPath() {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? folder : folder + kInstanceMutexName + ".lock";
}

std::string InstanceSocketPath() {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? folder : folder + kFrameClassName;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool InstanceLock::Acquire(const std::string& path) {
  path_ = path;
  // An already open descriptor is reused, so a repeated Acquire does not open the file again.
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return true;
  }
  // Only EWOULDBLOCK, meaning the lock is held elsewhere, counts as another instance. Any other
  // flock error leaves alreadyExisted false.
  alreadyExisted_ = errno == EWOULDBLOCK;
  return false;
}

bool InstanceLock::TryAgain() {
  if (held_) return true;
  if (fd_ < 0) return false;
  // The file stays open after a failed Acquire, so this retries on the same descriptor.
  held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  return held_;
}

std::string EncodeInstanceMessage(const InstanceMessage& message) {
  std::string out;
  PutU32(out, message.request);
  PutU32(out, message.data);
  PutU32(out, static_cast<uint32_t>(message.payload.size()));
  out += message.payload;
  return out;
}

DecodeStatus DecodeInstanceMessage(std::string_view bytes, InstanceMessage& out, size_t& consumed) {
  if (bytes.size() < 12) return DecodeStatus::kIncomplete;
  const uint32_t length = GetU32(bytes, 8);
  // The payload limit is checked before the length is used, so a malicious header cannot make the
  // reader wait for gigabytes of data.
  if (length > kMaxInstancePayload) return DecodeStatus::kInvalid;
  // The check subtracts rather than adding 12 to the length, so it cannot overflow. For example, a
  // length of 5 needs 17 bytes, and 16 bytes report kIncomplete.
  if (bytes.size() - 12 < length) return DecodeStatus::kIncomplete;
  out.request = GetU32(bytes, 0);
  out.data = GetU32(bytes, 4);
  out.payload.assign(bytes.substr(12, length));
  consumed = 12 + static_cast<size_t>(length);
  return DecodeStatus::kComplete;
}

std::string EncodeHandOverPath(std::u16string_view path) {
  std::string out;
  for (char16_t c : path) {
    // Each code unit is written low byte first. The two zero bytes appended after the loop form
    // the terminator that DecodeHandOverPath requires.
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  out.append(2, '\0');
  return out;
}

std::optional<std::u16string> DecodeHandOverPath(std::string_view payload) {
  constexpr size_t kMaxUnits = 260;  // 259 characters and the terminator
  if (payload.size() % 2 != 0) return std::nullopt;
  // At most 260 code units are examined, even for a longer payload. The terminator must therefore
  // appear within the first 520 bytes, whatever follows it.
  const size_t units = std::min(payload.size() / 2, kMaxUnits);
  std::u16string path;
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(payload[2 * i]) |
                                             (static_cast<uint8_t>(payload[2 * i + 1]) << 8));
    if (c == 0) {
      // A payload that begins with the terminator carries an empty path and is rejected.
      if (path.empty()) return std::nullopt;
      return path;
    }
    path.push_back(c);
  }
  return std::nullopt;  // no terminator within the bounds
}

InstanceClient::~InstanceClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceClient::Connect(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
  // The length check above leaves room for the terminating null that is copied here.
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  // An earlier connection is replaced only after the new one has succeeded.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

std::optional<int32_t> InstanceClient::Send(const InstanceMessage& message, int timeoutMs) {
  if (fd_ < 0) return std::nullopt;
  const std::string bytes = EncodeInstanceMessage(message);
  size_t sent = 0;
  while (sent < bytes.size()) {
    // Sending loops until every byte is written, because send may write part of the buffer.
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    sent += static_cast<size_t>(n);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string answer;
  while (answer.size() < 4) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[4];
    // The read never asks for more than the bytes still missing from the 4-byte answer. All
    // partial reads share one deadline.
    const ssize_t n = ::recv(fd_, buffer, 4 - answer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    answer.append(buffer, static_cast<size_t>(n));
  }
  return static_cast<int32_t>(GetU32(answer, 0));
}

bool InstanceClient::WaitForClose(int timeoutMs) {
  if (fd_ < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[64];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Any data still arriving is discarded. End of stream, or an error other than an interruption
    // or EAGAIN, counts as the instance having closed.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

}  // namespace vtlocr
