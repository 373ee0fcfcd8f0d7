// Recovering the bytes of names that Qt's dialogs cannot show.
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

// A byte that is not part of UTF-8, as Utf8ToUtf16 carries it.
bool IsStandInByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// True when `typed` names the entry `name` with '?' or U+FFFD for each of its bytes that are not UTF-8.
bool TypedWithMarks(const std::u16string& typed, const std::string& name) {
  const std::u16string wide = win::Utf8ToUtf16(name);
  if (wide.size() != typed.size()) return false;
  for (size_t i = 0; i < wide.size(); ++i) {
    const bool mark = typed[i] == u'?' || typed[i] == u'\uFFFD';
    if (typed[i] != wide[i] && !(mark && IsStandInByte(wide[i]))) return false;
  }
  return true;
}

// The one entry of `folder` that `levelBytes` stands for (see PathFromDialog), or `levelBytes` itself.
std::string EntryMatching(const std::string& folder, const std::string& levelBytes) {
  const std::u16string typed = win::Utf8ToUtf16(levelBytes);
  const QString shown = QString::fromStdU16String(typed);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return levelBytes;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    const bool match =
        QFile::decodeName(QByteArray::fromStdString(name)) == shown || TypedWithMarks(typed, name);
    if (match && ++matches == 1) found = name;
  }
  return matches == 1 ? found : levelBytes;
}

}  // namespace

std::u16string PathFromDialog(const QString& chosen, LastLevel last) {
  const std::string given = win::Utf16ToUtf8(chosen.toStdU16String());
  if (Exists(given)) return win::Utf8ToUtf16(given);
  std::string resolved;
  size_t start = 0;
  while (start <= given.size()) {
    size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    const std::string level = given.substr(start, end - start);
    const bool lastLevel = end == given.size();
    const std::string asGiven = resolved + level;
    if (level.empty() || level == "." || level == ".." || Exists(asGiven) ||
        (lastLevel && last == LastLevel::kMayBeNew))
      resolved = asGiven;
    else
      resolved += EntryMatching(resolved, level);
    if (!lastLevel) resolved += '/';
    start = end + 1;
  }
  return win::Utf8ToUtf16(resolved);
}

}  // namespace vtlocr
