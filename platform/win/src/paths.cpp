// Path splitting and joining over both separator styles.
#include "win/paths.h"

namespace win {
namespace {

// Offset just past the last separator, or 0.
size_t NameStart(std::string_view path) {
  // Scans back from the end. For example, "a\\b/c.txt" gives 4, the offset of 'c'.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Offset of the extension's dot within the path, or npos.
size_t ExtensionStart(std::string_view path) {
  size_t nameStart = NameStart(path);
  size_t dot = path.rfind('.');
  // A dot at or before the name's start is no extension. In "dir.d/file" the dot lies in the
  // folder, and in "dir/.profile" the leading dot leaves the whole name as stem.
  if (dot == std::string_view::npos || dot <= nameStart) return std::string_view::npos;
  return dot;
}

}  // namespace

// For example, "a/b.tar.gz" gives folder "a/", stem "b.tar" and extension ".gz"; only the last dot
// splits.
PathParts SplitPath(std::string_view path) {
  size_t nameStart = NameStart(path);
  size_t dot = ExtensionStart(path);
  PathParts parts;
  parts.folder = std::string(path.substr(0, nameStart));
  if (dot == std::string_view::npos) {
    parts.stem = std::string(path.substr(nameStart));
  } else {
    parts.stem = std::string(path.substr(nameStart, dot - nameStart));
    parts.extension = std::string(path.substr(dot));
  }
  return parts;
}

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtensionOf(std::string_view path) {
  size_t dot = ExtensionStart(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  size_t dot = ExtensionStart(path);
  // The extension passed in must carry its own dot. A path without an extension simply has it
  // appended.
  std::string result(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  result += extension;
  return result;
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string result(folder);
  // Adds '/' only when the folder ends in no separator of either style. An empty folder stays
  // empty.
  if (!result.empty() && !IsPathSeparator(result.back())) result += '/';
  return result;
}

// Leading separators of name are dropped, so "usr" and "/lib" give "usr/lib". An empty folder
// returns name unchanged.
std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  size_t skip = 0;
  while (skip < name.size() && IsPathSeparator(name[skip])) ++skip;
  return WithTrailingSeparator(folder) + std::string(name.substr(skip));
}

std::string ToNativeSeparators(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    // Only backslashes change; drive letters and other characters stay as they are.
    if (c == '\\') c = '/';
  }
  return result;
}

}  // namespace win
