// The setup launcher.
#include "Launcher.h"

#include "win/paths.h"
#include "win/process.h"
#include "win/winversion.h"

namespace setup {

const char* SetupFileFor(uint32_t version) {
  if (win::IsNtFamily(version)) return "temp~nt.tmp";
  return win::MajorVersion(version) >= 4 ? "temp~95.tmp" : "temp~31.tmp";
}

int RunLauncher(const std::string& ownPath, const std::vector<std::string>& commandLine, uint32_t version,
                std::string* errors) {
  auto start = [&](const std::vector<std::string>& argv) {
    win::ChildProcess child = win::StartProgram(argv);
    if (!child.started() && errors != nullptr) *errors += "launcher: " + child.error() + "\n";
  };
  // The arguments go to the program as they are: a path with blanks stays one argument.
  if (!commandLine.empty()) start(commandLine);
  start({win::FolderOf(ownPath) + SetupFileFor(version)});
  return 0;
}

}  // namespace setup
