// The updater's run state, what it takes from the system, and the registry keys it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PatchFields.h"

namespace win {
class RegistryStore;
}

namespace setup {

class UpdaterUi;

// The suite's uninstall key: InstallLocation (string) and Version (32-bit number).
inline constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "{7B29E4D1-5C08-4A6F-93E2-1D7F60C8A35B}";
// ProgramFilesDir and CommonFilesDir.
inline constexpr const char* kCurrentVersionKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// "Common Programs" and "Common Startup".
inline constexpr const char* kCommonShellFoldersKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// "Desktop".
inline constexpr const char* kUserShellFoldersKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The desktop program's file in the install folder.
inline constexpr const char* kProgramFileName = "vtlocr";

// What the updater takes from the system. The program fills it from the real system; tests point every
// folder and the registry into a scratch folder.
struct UpdaterContext {
  std::string updaterFolder;  // the updater's own folder, with a trailing '/'
  std::string windowsDir;     // the Windows folder
  std::string tempFolder;     // the temp folder
  std::string driveRoot;      // the folder that stands for "C:\"
  uint16_t languageId = 1033;
  win::RegistryStore* registry = nullptr;
  UpdaterUi* ui = nullptr;
  // The log the run's outcome and every entry left undone are appended to; none when empty.
  std::string logFile;
};

// The run state, set at start-up and read by the actions.
struct RunState {
  bool silent = false;
  bool installFailMode = false;
  bool copyDeferred = false;  // a CopyFile entry was staged for the next start
  std::string packagePath;    // PatchNT.ini
  std::string language;       // name of the language folder
  std::string textFile;       // the String.ini in use
  std::string actionCaption;
  std::string actionText;
  MacroValues macros;
  // What went wrong, one line each ("CopyFile 3: the source ... is missing"): entries left undone, the
  // pending commands of an earlier update that failed.
  std::vector<std::string> problems;
};

}  // namespace setup
