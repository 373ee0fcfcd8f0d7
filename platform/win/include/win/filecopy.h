// File copies as CopyFile makes them, and the test for a program file that is in use: on this system a
// running program's file cannot be opened for writing (ETXTBSY), which stands for "in use".
#pragma once

#include <string>

namespace win {

// Copies the regular file `from` over `to`. It is refused, like a copy over a file in use, when `to` is
// the file of a running program or cannot be opened for writing. The new content replaces the old file
// only when written whole, and it keeps the source's permission bits. Returns false with errno set; `to`
// is then unchanged.
bool CopyFileOver(const std::string& from, const std::string& to);

// Copies the regular file `from` over `to` like CopyFileOver, but replaces `to` even while it is a running
// program's file: the new file is renamed over it and the program runs on from the old one. This is how
// a copy held back until the next start is finished.
bool ReplaceWithCopy(const std::string& from, const std::string& to);

// Tries to open the file for reading and writing and closes it again at once. Returns false with errno
// set when that fails: ETXTBSY for a running program's file.
bool CanOpenForUpdate(const std::string& path);

}  // namespace win
