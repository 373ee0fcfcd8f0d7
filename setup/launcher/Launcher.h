// The setup launcher: runs the command line it was given, then the setup file for the platform family,
// which lies beside the launcher. It waits for neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// The setup file for a platform version as GetVersion packs it: "temp~nt.tmp" on the NT family,
// "temp~95.tmp" on others from major version 4, "temp~31.tmp" below.
const char* SetupFileFor(uint32_t version);

// Starts `commandLine` (the launcher's arguments, as they are) when it is not empty, then the setup file
// in the folder of `ownPath`. A start that fails is told on `errors` (when not null), a line each; the
// launcher still returns 0.
int RunLauncher(const std::string& ownPath, const std::vector<std::string>& commandLine, uint32_t version,
                std::string* errors);

}  // namespace setup
