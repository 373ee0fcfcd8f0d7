/*
 * Keeps a UTF-16 path list where each path is ended by a NUL and the list by one more NUL. Add and
 * Finish build that buffer, Paths splits it back by count, and ToAnsi and DeleteFiles both work
 * from Paths.
 */
#include "CPathList.h"

#include <filesystem>

#include "win/codepage.h"

namespace vtlocr {

void CPathList::Reserve(size_t bytes) {
  text_.clear();
  text_.reserve(bytes / sizeof(char16_t));
  count_ = 0;
  finished_ = false;
}

void CPathList::Add(std::u16string_view path) {
  if (finished_) text_.pop_back();  // the list goes on after its closing empty string
  finished_ = false;
  text_.append(path.substr(0, path.find(u'\0')));  // a path ends at its first NUL
  text_.push_back(u'\0');
  ++count_;
}

void CPathList::Finish() {
  // A second Finish adds nothing, so the buffer never ends in more than one extra NUL.
  if (!finished_) text_.push_back(u'\0');
  finished_ = true;
}

std::string CPathList::ToAnsi() const {
  std::string ansi;
  for (const std::string& path : Paths()) {
    ansi += path;
    ansi.push_back('\0');
  }
  if (finished_) ansi.push_back('\0');
  return ansi;
}

std::vector<std::string> CPathList::Paths() const {
  std::vector<std::string> paths;
  size_t start = 0;
  // The walk goes by count_ rather than stopping at a double NUL, so an added empty path still
  // counts as one entry.
  for (int k = 0; k < count_; ++k) {
    const size_t end = text_.find(u'\0', start);
    paths.push_back(win::Utf16ToUtf8(std::u16string_view(text_).substr(start, end - start)));
    start = end + 1;
  }
  return paths;
}

void CPathList::DeleteFiles() const {
  for (const std::string& path : Paths()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
}

}  // namespace vtlocr
