#include "GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace vtlocr {
namespace {

// One queued call: the function, handed to the GUI thread under a lock, and whether Qt has let go of the
// call, which the caller waits for.
class QueuedCall {
 public:
  explicit QueuedCall(const std::function<void()>& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn_ = &fn;
  }
  void Run() {
    const std::function<void()>* fn = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fn = fn_;
    }
    (*fn)();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    condition_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [this] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  const std::function<void()>* fn_ = nullptr;
  bool released_ = false;
};

// The calls waiting for the GUI thread, in order, under a lock of their own.
std::mutex& PendingMutex() {
  static std::mutex mutex;
  return mutex;
}
std::deque<std::shared_ptr<QueuedCall>>& Pending() {
  static std::deque<std::shared_ptr<QueuedCall>> pending;
  return pending;
}

std::shared_ptr<QueuedCall> NextPending() {
  std::lock_guard<std::mutex> lock(PendingMutex());
  if (Pending().empty()) return nullptr;
  std::shared_ptr<QueuedCall> call = Pending().front();
  Pending().pop_front();
  return call;
}

}  // namespace

// The object on the GUI thread that runs the waiting calls. Workers wake it through Qt's queue without
// handing anything over that way: the calls travel through Pending(), whose lock the thread checker sees.
class GuiThreadTarget : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Calls still waiting when the application goes are released unrun.
  ~GuiThreadTarget() override {
    while (std::shared_ptr<QueuedCall> call = NextPending()) call->Release();
  }
  Q_INVOKABLE void RunPending() {
    while (std::shared_ptr<QueuedCall> call = NextPending()) {
      call->Run();
      call->Release();
    }
  }
};

namespace {

QPointer<QObject>& Anchor() {
  static QPointer<QObject> anchor;
  return anchor;
}

}  // namespace

void GuiThread::Init() {
  if (Anchor() == nullptr && QCoreApplication::instance() != nullptr) {
    // A child of the application object lives in its thread and goes with it.
    Anchor() = new GuiThreadTarget(QCoreApplication::instance());
  }
}

bool GuiThread::IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void GuiThread::Call(const std::function<void()>& fn) {
  if (IsGuiThread()) {
    fn();
    return;
  }
  QObject* anchor = Anchor();
  if (anchor == nullptr) return;
  // The call waits in Pending() and the GUI thread is woken to run it; the caller waits on a condition of
  // the call, released once the call ran (or, when the application goes first, unrun). The hand over and
  // the wait are ordinary C++ synchronisation, so the thread checker sees the order of the two threads'
  // work (Qt's own blocking call synchronises where it cannot look).
  auto call = std::make_shared<QueuedCall>(fn);
  {
    std::lock_guard<std::mutex> lock(PendingMutex());
    Pending().push_back(call);
  }
  QMetaObject::invokeMethod(anchor, "RunPending", Qt::QueuedConnection);
  call->Wait();
}

}  // namespace vtlocr

#include "GuiThread.moc"
