// The running instance's side of the instance channel: a local socket named after the frame window class
// in the user's runtime folder, answering each request on the GUI thread as it arrives.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "InstanceChannel.h"

class QLocalServer;
class QLocalSocket;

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
  bool listening() const;

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);

  std::function<int32_t(const InstanceMessage&)> handler_;
  QLocalServer* server_;
  std::map<QLocalSocket*, std::string> buffers_;  // bytes of a request not yet complete, per connection
};

}  // namespace vtlocr
