// Path splitting and joining that accepts both '/' and '\' as separators, so that paths written in the
// Windows style (configuration files, command lines, page lists) work unchanged. Joined paths use '/'.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The longest path the suite's fixed-size path fields hold, terminator included.
inline constexpr size_t kMaxPath = 260;

// True for '/' and '\'.
constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// The parts of a path: folder (with its trailing separator, or empty), file name without extension, and
// extension with its dot (or empty). Folder + stem + extension gives the path back.
struct PathParts {
  std::string folder;
  std::string stem;
  std::string extension;
};

PathParts SplitPath(std::string_view path);

// The folder part with its trailing separator ("a/b/" for "a/b/c.txt"), or empty.
std::string FolderOf(std::string_view path);

// The last component ("c.txt" for "a\b/c.txt").
std::string FileNameOf(std::string_view path);

// The extension with its dot (".txt"), or empty when the file name has none. A leading dot of the file
// name (".profile") does not start an extension.
std::string ExtensionOf(std::string_view path);

// The path with its extension replaced by `extension` (which should start with a dot, or be empty).
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// Joins a folder and a name with one '/' between them; an empty folder gives the name unchanged.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path with a trailing '/' added when it does not end in a separator (empty stays empty).
std::string WithTrailingSeparator(std::string_view folder);

// The path with every '\' turned into '/'.
std::string ToNativeSeparators(std::string_view path);

// True when the path fits a fixed path field of kMaxPath characters including the terminator.
constexpr bool FitsMaxPath(std::string_view path) { return path.size() < kMaxPath; }

}  // namespace win
