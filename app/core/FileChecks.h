// The free-space check made before the program writes page copies or output next to a file, and the
// presence test of files and folders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "MessageBoxHost.h"
#include "UiTexts.h"

namespace vtlocr {

// Returns the bytes available to the current user on the file system that holds `folder`, or
// std::nullopt when it cannot be read.
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& folder)>;

// The probe over statvfs.
std::optional<uint64_t> SystemFreeSpace(const std::string& folder);

// Checks that the file system of `path` (a file or a folder, UTF-8) has room: 10 MiB, or twice the size
// of the file `path` names when that is larger (a folder or a missing file counts as size 0). On this
// platform the "drive" of the path is its nearest existing folder. Returns 1 when there is room; otherwise
// (also when the free space cannot be read) shows "'<folder>'  <MSG_DISK_FULL>" in a box without owner,
// caption " ", OK button, and returns 0.
int CheckDiskSpace(const std::string& path, MessageBoxHost& boxes, const UiTexts& texts,
                   const FreeSpaceProbe& freeSpace = SystemFreeSpace);

// Returns 1 when `path` (UTF-8) opens for reading, files and folders alike; 0 otherwise.
int FileExists(const std::string& path);

}  // namespace vtlocr
