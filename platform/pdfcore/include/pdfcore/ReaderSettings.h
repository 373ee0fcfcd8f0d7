// The PDF reader's settings. Poppler keeps one settings object (GlobalParams) for the whole process, not one
// per library, so every call that uses the reader installs its own through ReaderSettingsGuard and puts the
// previous one back when it ends. Poppler reads no xpdfrc file itself: ReadXpdfrc reads the settings of
// that syntax that Poppler can take.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GlobalParams;

namespace pdfcore {

// The settings of an xpdfrc file that the reader can take (Poppler keeps its CMap and Unicode tables to
// itself). Every other keyword is ignored.
struct XpdfrcSettings {
  std::string textEncoding;                                    // textEncoding NAME
  std::vector<std::pair<std::string, std::string>> fontFiles;  // fontFile NAME PATH
};

// Parses xpdfrc text: one keyword and its arguments a line, separated by blanks; an argument may be quoted
// with double quotes; '#' starts a comment. Lines with a wrong argument count are skipped.
XpdfrcSettings ParseXpdfrc(std::string_view text);

// Reads and parses the file at path. Returns false, leaving out as it was, when it cannot be read.
bool ReadXpdfrc(const std::string& path, XpdfrcSettings& out);

// The xpdfrc file the reader uses when it is given none, or std::string() when there is none: "xpdfrc"
// beside the program of this process, then "~/.xpdfrc", then "/etc/xpdfrc".
std::string DefaultXpdfrcPath();

// Installs a new settings object for the length of its life and restores the previous one (or none) on
// destruction, on every path. The new object takes the settings of the file at path; with nullptr, or a
// file that cannot be read, those of DefaultXpdfrcPath(). The reader's error messages are switched off.
// Since the settings are the whole process's, a guard holds them for its thread: a guard made on another
// thread waits until this one ends (guards nest on one thread). A guard ends on the thread that made it.
class ReaderSettingsGuard {
 public:
  explicit ReaderSettingsGuard(const char* path);
  ~ReaderSettingsGuard();
  ReaderSettingsGuard(const ReaderSettingsGuard&) = delete;
  ReaderSettingsGuard& operator=(const ReaderSettingsGuard&) = delete;

 private:
  // Taken before the settings are swapped in and let go after the previous ones are back.
  std::unique_lock<std::recursive_mutex> hold_;
  std::unique_ptr<GlobalParams> previous_;
};

}  // namespace pdfcore
