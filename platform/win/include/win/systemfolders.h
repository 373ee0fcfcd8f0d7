// The folders that stand in for the Windows system's own: the system root that holds the registry files
// and the Windows folder, and the temp folder. VTL_SYSTEM_ROOT moves the system root, so that tests and
// parallel runs never touch a real home.
#pragma once

#include <string>

namespace win {

// The system root without a trailing separator: VTL_SYSTEM_ROOT when set and not empty, else
// $XDG_DATA_HOME/vtlocr, else $HOME/.local/share/vtlocr. Empty when none of these is set. Nothing is created.
std::string SystemRoot();

// The Windows folder (GetWindowsDirectory): the "Windows" folder of the system root, or empty.
std::string GetWindowsDirectory();

// The folder of the registry hive files: the "registry" folder of the system root, or empty.
std::string RegistryRoot();

// The temp folder (GetTempPath) without a trailing separator: TMPDIR when set and not empty, else "/tmp".
std::string GetTempPath();

}  // namespace win
