// How two starts of the program find and talk to each other. The instance mutex "_vtlocrexe" is a lock
// file held for the life of the process; the frame window class "VTL@morane0601" is a local (Unix domain)
// socket of that name, both in the user's runtime folder. A running instance listens once its main window
// exists and answers each request synchronously: maximise, close, the hand-over of an input path (the
// WM_COPYDATA of the Windows program) and whether it is idle.
//
// Wire form, little-endian: request (u32), data (u32), payload length (u32), payload; the answer is one
// signed 32-bit value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vtlocr {

inline constexpr char kInstanceMutexName[] = "_vtlocrexe";
inline constexpr char kFrameClassName[] = "VTL@morane0601";

// The user's runtime folder: $XDG_RUNTIME_DIR when set, else /tmp/vtlocr-<uid> (made with mode 0700),
// with a trailing '/'. Empty when /tmp/vtlocr-<uid> fails UsePrivateFolder: another user could then hold
// the socket and read the paths handed over, so the program runs without single-instance hand-over.
std::string RuntimeFolder();
std::string InstanceLockPath();    // <runtime>/_vtlocrexe.lock, or empty without a runtime folder
std::string InstanceSocketPath();  // <runtime>/VTL@morane0601, or empty without a runtime folder

// Makes `folder` (mode 0700) unless it exists; true when it is a real folder, not a symbolic link, owned by
// this user, with no access for group or others.
bool UsePrivateFolder(const std::string& folder);

// The instance mutex. Acquire() takes the lock without waiting; when another process holds it, the mutex
// "already existed" and the lock is not held (TryAgain() may take it later, once that process has ended).
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Returns true when this process now holds the lock at `path`; false when another holds it (or the file
  // cannot be opened, which counts as no other instance: alreadyExisted() stays false).
  bool Acquire(const std::string& path);
  bool TryAgain();
  bool held() const { return held_; }
  bool alreadyExisted() const { return alreadyExisted_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
  bool alreadyExisted_ = false;
};

enum InstanceRequest : uint32_t {
  kRequestMaximize = 1,   // WM_SYSCOMMAND with SC_MAXIMIZE
  kRequestClose = 2,      // WM_CLOSE
  kRequestCopyData = 3,   // WM_COPYDATA: data is dwData, the payload lpData
  kRequestQueryIdle = 4,  // the busy test: answers 1 when idle, 0 while a batch runs
};

struct InstanceMessage {
  uint32_t request = 0;
  uint32_t data = 0;
  std::string payload;
};

// The longest payload accepted; a longer one makes the message invalid.
inline constexpr size_t kMaxInstancePayload = 64 * 1024;

std::string EncodeInstanceMessage(const InstanceMessage& message);

enum class DecodeStatus { kIncomplete, kComplete, kInvalid };
// Decodes one message from the front of `bytes`; on kComplete `consumed` is its length.
DecodeStatus DecodeInstanceMessage(std::string_view bytes, InstanceMessage& out, size_t& consumed);

// The hand-over payload: the path in UTF-16LE with its terminator.
std::string EncodeHandOverPath(std::u16string_view path);
// The path of a hand-over payload: bounded by the payload's length and 259 characters, and it must end
// with its terminator within those bounds. Returns std::nullopt for an odd length, a missing terminator
// or an empty path.
std::optional<std::u16string> DecodeHandOverPath(std::string_view payload);

// A connection to a running instance, as a new start sees it.
class InstanceClient {
 public:
  InstanceClient() = default;
  ~InstanceClient();
  InstanceClient(const InstanceClient&) = delete;
  InstanceClient& operator=(const InstanceClient&) = delete;

  // Connects to the instance listening at `socketPath`. False when none listens there.
  bool Connect(const std::string& socketPath);
  bool connected() const { return fd_ >= 0; }

  // Sends a request and waits for its answer (at most `timeoutMs`). std::nullopt when the instance does not
  // answer.
  std::optional<int32_t> Send(const InstanceMessage& message, int timeoutMs = 10000);

  // Waits at most `timeoutMs` for the instance to close the connection (it does so when it ends). Returns
  // true when it did.
  bool WaitForClose(int timeoutMs);

 private:
  int fd_ = -1;
};

}  // namespace vtlocr
