#include "InstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace vtlocr {

InstanceServer::InstanceServer(std::function<int32_t(const InstanceMessage&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnConnection);
}

InstanceServer::~InstanceServer() { server_->close(); }

bool InstanceServer::listening() const { return server_->isListening(); }

bool InstanceServer::Listen(const std::string& socketPath) {
  // Asked first: with access options set, QLocalServer puts its socket in place by renaming, which would
  // take the name from an instance that still answers there.
  InstanceClient probe;
  if (probe.Connect(socketPath)) return false;
  const QString name = QString::fromStdString(socketPath);
  QLocalServer::removeServer(name);  // a socket file left by an instance that has ended
  return server_->listen(name);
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

void InstanceServer::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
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
