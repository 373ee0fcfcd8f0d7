#include "GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace vtlocr {
namespace {

QPointer<QObject>& Anchor() {
  static QPointer<QObject> anchor;
  return anchor;
}

}  // namespace

void GuiThread::Init() {
  if (Anchor() == nullptr && QCoreApplication::instance() != nullptr) {
    // A child of the application object lives in its thread and goes with it.
    Anchor() = new QObject(QCoreApplication::instance());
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
  QMetaObject::invokeMethod(
      anchor, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

}  // namespace vtlocr
