// Shell folders: the user's documents folder stands in for both the common documents folder and the
// personal folder. The environment variables VTL_COMMON_DOCUMENTS and VTL_PERSONAL override them, so that
// tests and parallel runs never touch a real home.
#pragma once

#include <optional>
#include <string>

namespace win {

// The shell folders the suite asks for, by their Windows numbers.
enum Csidl : int {
  kCsidlPersonal = 0x0005,
  kCsidlCommonDocuments = 0x002E,
};

// Returns the folder's path without a trailing separator. The override variable wins when it is set and
// not empty; otherwise the documents folder named by the user's XDG user-dirs file (XDG_DOCUMENTS_DIR),
// else $HOME/Documents. With `create` the folder and its parents are created when missing. Returns
// std::nullopt for another number, when no folder can be found (no override and no home), or when
// `create` is set and the folder cannot be created.
std::optional<std::string> GetSpecialFolderPath(int csidl, bool create);

}  // namespace win
