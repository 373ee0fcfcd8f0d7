// Recovering the bytes of names that Qt's dialogs decoded with U+FFFD.
#include "DialogPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <memory>

#include "win/codepage.h"

namespace vtlocr {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `folder` whose name Qt shows as `shown`, or `shown`'s own bytes.
std::string EntryShownAs(const std::string& folder, const std::string& shownBytes) {
  const QString shown = QString::fromStdU16String(win::Utf8ToUtf16(shownBytes));
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return shownBytes;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (QFile::decodeName(QByteArray::fromStdString(name)) == shown && ++matches == 1) found = name;
  }
  return matches == 1 ? found : shownBytes;
}

}  // namespace

std::u16string PathFromDialog(const QString& chosen) {
  const std::string given = win::Utf16ToUtf8(chosen.toStdU16String());
  if (Exists(given)) return win::Utf8ToUtf16(given);
  std::string resolved;
  size_t start = 0;
  while (start <= given.size()) {
    size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    const std::string level = given.substr(start, end - start);
    if (!level.empty() && level != "." && level != "..") {
      const std::string asGiven = resolved + level;
      resolved = Exists(asGiven) ? asGiven : resolved + EntryShownAs(resolved, level);
    } else {
      resolved += level;
    }
    if (end < given.size()) resolved += '/';
    start = end + 1;
  }
  return win::Utf8ToUtf16(resolved);
}

}  // namespace vtlocr
