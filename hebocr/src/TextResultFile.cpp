// Writing the UTF-16LE result file.
#include "TextResultFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "win/codepage.h"

namespace textmill {

// After the FF FE byte order mark, each UTF-16 unit goes low byte first: U+05D0 becomes D0 05.
std::string ResultFileBytes(std::string_view utf8) {
  const std::u16string text = win::Utf8ToUtf16(utf8);
  std::string bytes;
  bytes.reserve(2 + 2 * text.size());
  bytes.push_back('\xFF');
  bytes.push_back('\xFE');
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

bool WriteResultFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // A new file beside the result, created exclusively with the usual permissions (0666 less the umask).
  std::string temp;
  int fd = -1;
  // O_EXCL turns a taken name into EEXIST, which moves on to the next attempt number; any other
  // error gives up at once, as do 100 taken names.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".~" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // A write interrupted by a signal is retried; a zero or negative count otherwise ends the loop
    // as a failure instead of spinning.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
    } else {
      written += static_cast<size_t>(n);
    }
  }
  if (close(fd) != 0) ok = false;
  // Renaming only after a successful close means the target is replaced only by a complete file.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace textmill
