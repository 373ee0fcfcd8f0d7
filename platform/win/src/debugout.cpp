// Debugger output through one replaceable hook.
#include "win/debugout.h"

#include <mutex>

namespace win {
namespace {

// Both statics are built on their first call, so a call made during another file's static
// initialization still finds the mutex and the hook ready.
std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(std::u16string_view)>& Hook() {
  static std::function<void(std::u16string_view)> hook;
  return hook;
}

}  // namespace

void SetDebugOutputHook(std::function<void(std::u16string_view)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hook() = std::move(hook);
}

// The lock stays held while the hook runs, so a hook must not call back into these functions. With
// no hook set, the text is dropped.
void OutputDebugString(std::u16string_view text) {
  std::lock_guard<std::mutex> lock(HookMutex());
  if (Hook()) Hook()(text);
}

}  // namespace win
