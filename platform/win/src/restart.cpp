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

// Whether `name` is "<one of failed>_<digits>".
bool IsFollowUpOf(const std::string& name, const std::vector<std::string>& failed) {
  for (const std::string& base : failed) {
    if (name.size() > base.size() + 1 && name.compare(0, base.size(), base) == 0 &&
        name[base.size()] == '_' &&
        name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos) {
      return true;
    }
  }
  return false;
}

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
  std::vector<std::string> failed;
  for (const auto& [name, value] : store.Values(kRunOnceKey)) {
    std::optional<std::string> command = value.AsString();
    if (!command) continue;
    // A follow-up of a command that failed ("CopyFile3_1" after "CopyFile3", which would delete the file
    // the failed copy still needs) waits with it for the next start, behind it.
    if (IsFollowUpOf(name, failed)) {
      if (store.DeleteValue(kRunOnceKey, name)) store.SetValue(kRunOnceKey, name, value);
      continue;
    }
    if (!store.DeleteValue(kRunOnceKey, name)) continue;
    ChildProcess child = StartCommandLine(*command);
    int status = child.Wait();
    ++count;
    if (status != 0) {
      failed.push_back(name);
      store.SetValue(kRunOnceKey, name, value);
      if (failures != nullptr) {
        std::string why = child.started() ? "exit status " + std::to_string(status) : child.error();
        failures->push_back(name + ": " + *command + " failed (" + why + "); kept for the next start");
      }
    }
  }
  return count;
}

}  // namespace win
