// The running instance's side of the instance channel: a local socket named after the frame window class
// in the user's runtime folder, answering each request on the GUI thread as it arrives. The listening
// socket is our own (not QLocalServer, which closes and deletes it when an accept fails): when the process
// runs out of file descriptors, a waiting connection is accepted on a descriptor kept spare for it and
// dropped, the drop is logged, and the socket keeps listening.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "InstanceChannel.h"

class QLocalSocket;
class QSocketNotifier;

namespace vtlocr {

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  // `handler` answers one request; it runs on the GUI thread.
  explicit InstanceServer(std::function<int32_t(const InstanceMessage&)> handler, QObject* parent = nullptr);
  ~InstanceServer() override;

  // Starts listening at `socketPath`. A socket file left by an instance that has ended is replaced; one
  // that another running instance answers on is left to it (false).
  bool Listen(const std::string& socketPath);
  // Tries Listen again every 100 ms until it succeeds or `giveUpMs` have passed: an instance that was asked
  // to close may still answer for a moment, and this one must become the instance later starts find.
  void ListenWhenFree(const std::string& socketPath, int giveUpMs);
  bool listening() const { return listenFd_ >= 0; }

 private:
  void OnConnection();
  // Accepts one waiting connection on the spare descriptor and closes it; false when that fails too.
  bool DropConnection();
  void OnReadable(QLocalSocket* socket);

  std::function<int32_t(const InstanceMessage&)> handler_;
  int listenFd_ = -1;
  int spareFd_ = -1;
  std::string socketPath_;
  unsigned long socketInode_ = 0;  // the socket file this server made, removed again when it ends
  QSocketNotifier* notifier_ = nullptr;
  std::map<QLocalSocket*, std::string> buffers_;  // bytes of a request not yet complete, per connection
};

}  // namespace vtlocr
