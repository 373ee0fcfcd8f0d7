// The helpers every module's tests share: running a shell command and capturing its output, quoting a
// path for the shell, a temporary folder that goes with its content, and the edit distance behind the
// character error rates of the OCR tests.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// Runs `command` with /bin/sh. Returns its exit status (-1 when it could not run or ended by a signal)
// and, when `output` is given, puts its standard output there.
int RunCommand(const std::string& command, std::string* output = nullptr);

// `path` in single quotes for the shell, any single quote in it escaped.
std::string Quoted(const std::string& path);

// The start of a flat OpenDocument text (.fodt) for LibreOffice to print: the XML declaration, the
// document element with the office, style, text, fo and svg namespaces, and one font face "F" of family
// `font`; the caller writes the styles and body and closes the document element.
std::string FlatDocumentStart(const std::string& font);

// A fresh folder under the system's temp folder (its name starts with `prefix`), removed with its content
// when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vtl-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing '/'; empty when it could not be made.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Switches the whole process to the locale `name` (every category, as a Qt program does for its user) and
// back to the one it had when the object goes. ok() is false when the system lacks that locale.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// The comma-decimal locale that scripts/setup generates for the tests.
inline constexpr const char* kCommaDecimalLocale = "de_DE.UTF-8";

// The least number of insertions, deletions and replacements of characters that turn `a` into `b`.
template <typename Char>
size_t EditDistance(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace testkit
