// Restarting the system in place of ExitWindowsEx, through a hook that tests replace, and the RunOnce
// commands that Windows runs at the next start. This system has no start-up step that reads RunOnce, so
// the default restart runs the pending commands itself before it asks for the reboot.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace win {

class RegistryStore;

// The RunOnce key of the local machine, whose string values are commands run once at the next start.
inline constexpr const char* kRunOnceKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Installs the function that RestartSystem calls in place of the default (an empty function restores
// the default). Thread-safe.
void SetRestartHook(std::function<bool()> hook);

// Restarts the system: the hook when one is installed; otherwise RunPendingRunOnce on the default store,
// then the command in VTL_RESTART_COMMAND, or "systemctl reboot" when it is not set. Returns whether the
// restart was started.
bool RestartSystem();

// Runs and removes the string values of the RunOnce key, in the order they were set: each value is
// deleted before its command starts, and each command is waited for. Returns the number of commands run.
// A command that could not start or ended with a non-zero status stays for the next start, and so do its
// follow-ups (values named after it with "_" and a number), unrun and still behind it: nothing they
// would clean up is lost. With `failures`, each such command is added to it as
// "<value name>: <command> failed (...); kept for the next start".
int RunPendingRunOnce(RegistryStore& store, std::vector<std::string>* failures = nullptr);

}  // namespace win
