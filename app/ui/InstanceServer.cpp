#include "InstanceServer.h"

#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "LogSystem.h"

namespace vtlocr {
namespace {

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int OpenSpare() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

InstanceServer::InstanceServer(std::function<int32_t(const InstanceMessage&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

InstanceServer::~InstanceServer() {
  // Connections close with this server; their signals must no longer reach it while it is taken down.
  for (QLocalSocket* socket : findChildren<QLocalSocket*>()) socket->disconnect(this);
  if (listenFd_ < 0) return;
  delete notifier_;
  ::close(listenFd_);
  if (spareFd_ >= 0) ::close(spareFd_);
  // The name is removed only while it is still this server's socket.
  struct stat facts {};
  if (::lstat(socketPath_.c_str(), &facts) == 0 && facts.st_ino == socketInode_)
    ::unlink(socketPath_.c_str());
}

bool InstanceServer::Listen(const std::string& socketPath) {
  if (listenFd_ >= 0) return true;
  // Asked first: a socket file left by an instance that has ended is replaced, one that answers is not.
  InstanceClient probe;
  if (probe.Connect(socketPath)) return false;
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(socketPath.c_str());
  // The runtime folder admits no one else (InstanceChannel checks it); the socket is closed to others too.
  struct stat facts {};
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::lstat(socketPath.c_str(), &facts) != 0) {
    ::unlink(socketPath.c_str());
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  spareFd_ = OpenSpare();
  socketPath_ = socketPath;
  socketInode_ = facts.st_ino;
  notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnConnection(); });
  return true;
}

void InstanceServer::ListenWhenFree(const std::string& socketPath, int giveUpMs) {
  auto* timer = new QTimer(this);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMs);
  connect(timer, &QTimer::timeout, this, [this, timer, socketPath, deadline] {
    if (!Listen(socketPath) && std::chrono::steady_clock::now() < deadline) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start(100);
}

bool InstanceServer::DropConnection() {
  if (spareFd_ >= 0) ::close(spareFd_);
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) ::close(fd);
  spareFd_ = OpenSpare();
  if (fd < 0) return false;
  LogWriteA(kLogWarning, "instance socket: a connection was dropped, no file descriptor is free");
  return true;
}

void InstanceServer::OnConnection() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if ((errno == EMFILE || errno == ENFILE) && DropConnection()) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        // Nothing could be accepted now: the listener rests for a moment instead of spinning, and stays.
        notifier_->setEnabled(false);
        QTimer::singleShot(100, this, [this] { notifier_->setEnabled(true); });
      }
      return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
      ::close(fd);
      delete socket;
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      // Once only: the socket says it again while it is destroyed.
      socket->disconnect(this);
      buffers_.erase(socket);
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    if (socket->bytesAvailable() > 0) OnReadable(socket);
  }
}

void InstanceServer::OnReadable(QLocalSocket* raw) {
  // A request may run a nested event loop (a box, a closing window) in which the peer goes away, so the
  // socket and its buffer are looked up again after every request.
  QPointer<QLocalSocket> socket(raw);
  const QByteArray bytes = socket->readAll();
  buffers_[raw].append(bytes.constData(), static_cast<size_t>(bytes.size()));
  while (socket) {
    auto it = buffers_.find(raw);
    if (it == buffers_.end()) return;
    InstanceMessage message;
    size_t used = 0;
    const DecodeStatus status = DecodeInstanceMessage(it->second, message, used);
    if (status == DecodeStatus::kIncomplete) return;
    if (status == DecodeStatus::kInvalid) {
      buffers_.erase(it);
      socket->abort();
      return;
    }
    it->second.erase(0, used);
    const int32_t answer = handler_(message);
    if (!socket) return;
    char reply[4];
    for (int i = 0; i < 4; ++i)
      reply[i] = static_cast<char>((static_cast<uint32_t>(answer) >> (8 * i)) & 0xFF);
    socket->write(reply, 4);
    socket->flush();
  }
}

}  // namespace vtlocr
