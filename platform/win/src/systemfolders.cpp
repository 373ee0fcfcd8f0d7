// The system root, the Windows folder, the registry folder and the temp folder.
#include "win/systemfolders.h"

#include <cstdlib>

#include "win/paths.h"

namespace win {
namespace {

// An unset variable and an empty one both become "".
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// A lone separator is kept, so "/" stays "/".
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// An empty root gives an empty result rather than a relative "Windows" or "registry".
std::string BelowRoot(std::string_view name) {
  std::string root = SystemRoot();
  return root.empty() ? root : JoinPath(root, name);
}

}  // namespace

// The order of precedence is VTL_SYSTEM_ROOT as given, then XDG_DATA_HOME/vtlocr, then
// HOME/.local/share/vtlocr, then "". For example, HOME="/home/u/" gives
// "/home/u/.local/share/vtlocr".
std::string SystemRoot() {
  if (std::string forced = Environment("VTL_SYSTEM_ROOT"); !forced.empty()) {
    return WithoutTrailingSeparator(forced);
  }
  if (std::string data = Environment("XDG_DATA_HOME"); !data.empty()) {
    return JoinPath(WithoutTrailingSeparator(data), "vtlocr");
  }
  if (std::string home = Environment("HOME"); !home.empty()) {
    return JoinPath(WithoutTrailingSeparator(home), ".local/share/vtlocr");
  }
  return std::string();
}

std::string GetWindowsDirectory() { return BelowRoot("Windows"); }

std::string RegistryRoot() { return BelowRoot("registry"); }

// An unset or empty TMPDIR gives "/tmp".
std::string GetTempPath() {
  std::string temp = Environment("TMPDIR");
  return temp.empty() ? std::string("/tmp") : WithoutTrailingSeparator(temp);
}

}  // namespace win
