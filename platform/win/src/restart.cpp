// The restart hook and the RunOnce runner.
#include "win/restart.h"

#include <cstdlib>
#include <mutex>

#include "win/process.h"
#include "win/registry.h"

namespace win {
namespace {

std::mutex g_hookMutex;
std::function<bool()> g_hook;

}  // namespace

void SetRestartHook(std::function<bool()> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

bool RestartSystem() {
  std::function<bool()> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) return hook();
  RegistryStore store = RegistryStore::Default();
  RunPendingRunOnce(store);
  const char* command = std::getenv("VTL_RESTART_COMMAND");
  std::string line = command != nullptr && *command != '\0' ? command : "systemctl reboot";
  return StartCommandLine(line).Wait() == 0;
}

int RunPendingRunOnce(RegistryStore& store, std::vector<std::string>* failures) {
  int count = 0;
  for (const auto& [name, value] : store.Values(kRunOnceKey)) {
    std::optional<std::string> command = value.AsString();
    if (!command || !store.DeleteValue(kRunOnceKey, name)) continue;
    ChildProcess child = StartCommandLine(*command);
    int status = child.Wait();
    ++count;
    if (status != 0 && failures != nullptr) {
      std::string why = child.started() ? "exit status " + std::to_string(status) : child.error();
      failures->push_back(name + ": " + *command + " failed (" + why + ")");
    }
  }
  return count;
}

}  // namespace win
