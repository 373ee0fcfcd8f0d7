// runonce: runs the commands of the RunOnce key once, each removed before it starts, as the system does
// at the start of a session. The install puts an autostart entry in place that starts it with every
// session of the user; it finishes the copies an update had to hold back. It takes no arguments.
// A command that fails is named on stderr, and the exit status is then 1.
#include <cstdio>

#include "win/registry.h"
#include "win/restart.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: runonce (it takes no arguments)\n");
    return 2;
  }
  (void)argv;
  win::RegistryStore store = win::RegistryStore::Default();
  if (store.root().empty()) {
    std::fprintf(stderr, "runonce: no registry folder (set VTL_SYSTEM_ROOT or HOME)\n");
    return 1;
  }
  std::vector<std::string> failures;
  win::RunPendingRunOnce(store, &failures);
  for (const std::string& failure : failures) std::fprintf(stderr, "runonce: %s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}
