// The reader's settings guard and the xpdfrc reader.
#include "pdfcore/ReaderSettings.h"

#include <GlobalParams.h>
#include <goo/GooString.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "win/module.h"
#include "win/paths.h"

namespace pdfcore {
namespace {

// Splits one line into words: blanks separate, double quotes group, '#' outside quotes ends the line.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    // Inside quotes, blanks and '#' are kept: the line fontFile "My Font" /f.ttf # x gives three
    // words. A quote that is never closed runs to the end of the line.
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') word += line[i++];
      if (i < line.size()) ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // A quoted "" still adds a word, although the word is empty, so it counts toward the argument
    // count.
    words.push_back(std::move(word));
  }
  return words;
}

// access checks read permission for the process's real user.
bool Readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

}  // namespace

XpdfrcSettings ParseXpdfrc(std::string_view text) {
  XpdfrcSettings settings;
  size_t start = 0;
  // The test uses <= so that a last line without a newline is still parsed. end becomes
  // text.size() there, and start = end + 1 then ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::vector<std::string> w = Words(text.substr(start, end - start));
    start = end + 1;
    if (w.empty()) continue;
    const std::string& key = w[0];
    // A later textEncoding line replaces an earlier one.
    if (key == "textEncoding" && w.size() == 2) {
      settings.textEncoding = w[1];
    } else if (w.size() == 3) {
      std::pair<std::string, std::string> value{w[1], w[2]};
      if (key == "fontFile") settings.fontFiles.push_back(value);
    }
  }
  return settings;
}

bool ReadXpdfrc(const std::string& path, XpdfrcSettings& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read failure is refused. An empty file gives empty settings and true.
  if (in.bad()) return false;
  out = ParseXpdfrc(text.str());
  return true;
}

std::string DefaultXpdfrcPath() {
  std::string beside = win::JoinPath(win::ProgramFolder(), "xpdfrc");
  if (Readable(beside)) return beside;
  // When HOME is unset or empty, the user's file is skipped.
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string user = win::JoinPath(home, ".xpdfrc");
    if (Readable(user)) return user;
  }
  if (Readable("/etc/xpdfrc")) return "/etc/xpdfrc";
  return {};
}

namespace {
// A function-local static exists before its first lock, whatever the order of static
// initialisation. It is recursive so that guards can nest on one thread.
std::recursive_mutex& SettingsInUse() {
  static std::recursive_mutex inUse;
  return inUse;
}
}  // namespace

ReaderSettingsGuard::ReaderSettingsGuard(const char* path)
    : hold_(SettingsInUse()), previous_(std::move(globalParams)) {
  globalParams = std::make_unique<GlobalParams>();
  globalParams->setErrQuiet(true);
  XpdfrcSettings settings;
  // A path that is given but cannot be read falls back to the default file. When no file is read,
  // the reader keeps GlobalParams' own defaults.
  bool read = path != nullptr && ReadXpdfrc(path, settings);
  if (!read) {
    std::string fallback = DefaultXpdfrcPath();
    if (!fallback.empty()) ReadXpdfrc(fallback, settings);
  }
  if (!settings.textEncoding.empty()) globalParams->setTextEncoding(settings.textEncoding.c_str());
  for (const auto& [name, file] : settings.fontFiles) {
    GooString n(name), f(file);
    globalParams->addFontFile(&n, &f);
  }
}

// The body runs before the members are destroyed, so the previous settings are back, and the
// guard's own settings are destroyed by this assignment, before hold_ releases the lock.
ReaderSettingsGuard::~ReaderSettingsGuard() { globalParams = std::move(previous_); }

}  // namespace pdfcore
