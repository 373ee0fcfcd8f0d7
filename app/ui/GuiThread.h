// The one way a worker reaches the windows: Call runs a function on the GUI thread and waits for it to
// finish, as the Windows program's synchronous window calls did. On the GUI thread itself it runs at once.
// A worker must not hold the document lock while it calls, since the GUI thread takes that lock.
#pragma once

#include <functional>

class QObject;

namespace vtlocr {

class GuiThread {
 public:
  // Binds the helper to the calling thread, which must be the thread of the QApplication. Call once,
  // after the application object exists.
  static void Init();
  static bool IsGuiThread();
  // Runs `fn` on the GUI thread and returns once it has run. Without Init, or once the application is
  // gone, it runs `fn` on the calling thread only when that is the GUI thread; otherwise it does nothing.
  static void Call(const std::function<void()>& fn);
};

}  // namespace vtlocr
