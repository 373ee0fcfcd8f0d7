// launcher: starts its command line, then the setup file for the platform family from its own folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Launcher.h"
#include "win/winversion.h"

int main(int argc, char** argv) {
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) self = argc > 0 ? argv[0] : "";
  std::vector<std::string> commandLine(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string errors;
  int status = setup::RunLauncher(self, commandLine, win::GetVersion(), &errors);
  if (!errors.empty()) std::fputs(errors.c_str(), stderr);
  return status;
}
