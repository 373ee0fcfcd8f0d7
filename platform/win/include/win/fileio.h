// Whole-file reading and safe whole-file replacement, shared by the profile functions and the program's
// file helpers. Paths are UTF-8 file-system paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win {

// Returns the bytes of the regular file at `path`, or std::nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Writes `bytes` to a temporary file beside `path` and then renames it over `path`, so that readers see
// either the old file or the new one whole. Returns false (and leaves the old file untouched, the
// temporary removed) when any step fails.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace win
