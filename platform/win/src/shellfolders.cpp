// Shell folders from the environment and the XDG user-dirs file.
#include "win/shellfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "win/fileio.h"

namespace win {
namespace {

// An unset variable and an empty one are treated alike and both give nullopt.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// HOME wins; otherwise the home folder comes from the password entry of the effective user. If
// that entry needs more than the 4096-byte buffer, getpwuid_r fails and the result is nullopt.
std::optional<std::string> HomeFolder() {
  if (auto home = Env("HOME")) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

// Reads XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute
// path in quotes. Returns std::nullopt when the file or the line is missing or unusable.
std::optional<std::string> XdgDocuments(const std::string& home) {
  // An unset XDG_CONFIG_HOME falls back to "<home>/.config".
  std::string configHome = Env("XDG_CONFIG_HOME").value_or(home + "/.config");
  std::optional<std::string> bytes = ReadFileBytes(configHome + "/user-dirs.dirs");
  if (!bytes) return std::nullopt;
  std::string_view text(*bytes);
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A final line without a newline is still read, because an npos eol consumes the rest of the
    // text.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Only a line starting, after blanks, with the key and its opening quote counts. The first
    // such line decides, even when the value is unusable.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    size_t close = line.find('"');
    if (close == std::string_view::npos) return std::nullopt;
    line = line.substr(0, close);
    std::string path;
    // "$HOME/Docs" becomes home + "/Docs". Any other value that is not absolute is refused.
    if (line.substr(0, 5) == "$HOME") {
      path = home + std::string(line.substr(5));
    } else if (!line.empty() && line.front() == '/') {
      path = std::string(line);
    } else {
      return std::nullopt;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A documents entry that names the home folder itself means "no documents folder" to XDG.
    if (path == home) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace

// Only the personal and common documents ids are served; any other id gives nullopt. Both resolve
// the same way: their own environment override, else the XDG documents entry, else
// "<home>/Documents".
std::optional<std::string> GetSpecialFolderPath(int csidl, bool create) {
  const char* overrideName = nullptr;
  switch (csidl) {
    case kCsidlPersonal:
      overrideName = "VTL_PERSONAL";
      break;
    case kCsidlCommonDocuments:
      overrideName = "VTL_COMMON_DOCUMENTS";
      break;
    default:
      return std::nullopt;
  }
  std::optional<std::string> folder = Env(overrideName);
  if (!folder) {
    std::optional<std::string> home = HomeFolder();
    if (!home) return std::nullopt;
    folder = XdgDocuments(*home).value_or(*home + "/Documents");
  }
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  if (create) {
    std::error_code ec;
    // An error from create_directories is ignored; the is_directory check alone decides. Without
    // create, the folder is returned unchecked.
    std::filesystem::create_directories(*folder, ec);
    if (!std::filesystem::is_directory(*folder, ec)) return std::nullopt;
  }
  return folder;
}

}  // namespace win
