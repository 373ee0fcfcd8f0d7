// Entry fields, path macros, hex data and line breaks of the update package.
#include "PatchFields.h"

#include <array>
#include <utility>

#include "win/codepage.h"

namespace setup {

// Example: SplitFields("a, b,c", 2) first takes "a" up to the comma. It then skips the blank,
// finds that one more field would reach the limit, and takes "b,c" whole, giving {"a", "b,c"}.
// "a," gives {"a", ""}, since the empty text after the last comma is still a field.
std::vector<std::string> SplitFields(std::string_view entry, size_t maxFields) {
  std::vector<std::string> fields;
  if (entry.empty()) return fields;
  size_t pos = 0;
  while (true) {
    while (pos < entry.size() && entry[pos] == ' ') ++pos;
    // The limit is checked before the comma search, so the last allowed field keeps its commas.
    // With maxFields 1, the result is the whole text minus its leading blanks.
    if (maxFields != 0 && fields.size() + 1 == maxFields) {
      fields.emplace_back(entry.substr(pos));
      return fields;
    }
    size_t comma = entry.find(',', pos);
    if (comma == std::string_view::npos) {
      fields.emplace_back(entry.substr(pos));
      return fields;
    }
    fields.emplace_back(entry.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

// Only a prefix of `text` is compared, so "<sourcedir>\a.exe" matches "<SourceDir>" with length
// 11, and the caller skips those 11 characters.
size_t MatchMacro(std::string_view text, std::string_view name) {
  if (text.size() < name.size() || !win::EqualsIgnoreAsciiCase(text.substr(0, name.size()), name)) return 0;
  return name.size();
}

namespace {

// The macros in the order they are tested, each with its value (none for the names that expand to nothing).
std::array<std::pair<std::string_view, const std::string*>, 10> MacroTable(const MacroValues& macros) {
  // The pointers refer into `macros`, so the table must not be used after `macros` is gone.
  return {{
      {"<WindowsDir>", &macros.windowsDir},
      {"<ScannerDir>", &macros.scannerDir},
      {"<ProgramFilesDir>", &macros.programFilesDir},
      {"<CommonFilesDir>", &macros.commonFilesDir},
      {"<CommonProgramsDir>", &macros.commonProgramsDir},
      {"<CommonStartupDir>", &macros.commonStartupDir},
      {"<ShellFolderName>", nullptr},
      {"<SourceDir>", &macros.sourceDir},
      {"<LanguageDir>", &macros.languageDir},
      {"<ProductName>", nullptr},
  }};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<std::string> ExpandPathMacros(std::string_view path, const MacroValues& macros) {
  const auto table = MacroTable(macros);
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    bool replaced = false;
    // The table is tried only at a '<'. The first name that matches is consumed whole: with
    // windowsDir "C:\W", "<windowsdir>\x" becomes "C:\W\x". A '<' that matches no name is copied
    // as a single character, and the scan goes on from the next one.
    if (path[i] == '<') {
      for (const auto& [name, value] : table) {
        if (size_t length = MatchMacro(path.substr(i), name)) {
          if (value != nullptr) out += *value;
          i += length;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += path[i++];
  }
  // The limit applies to the whole result: 259 bytes pass, and 260 give std::nullopt.
  if (out.size() >= kMaxPatchPath) return std::nullopt;
  return out;
}

std::string FindUnknownMacro(std::string_view path) {
  // Only the names are compared here, so a MacroValues with empty values is enough to build the
  // table.
  const MacroValues none;
  const auto table = MacroTable(none);
  // Each '<' is a possible start. In "<<WindowsDir>" the first '<' is skipped because no letter
  // follows it, and the second '<' gives a known name.
  for (size_t open = path.find('<'); open != std::string_view::npos; open = path.find('<', open + 1)) {
    size_t end = open + 1;
    while (end < path.size() && IsAsciiLetter(path[end])) ++end;
    // A candidate is a run of one or more letters followed directly by '>'. So "<Source Dir>" is
    // not a candidate and is not reported.
    if (end == open + 1 || end >= path.size() || path[end] != '>') continue;
    std::string_view name = path.substr(open, end + 1 - open);
    bool known = false;
    // A name counts as known only when a table name matches all of it, without regard to case.
    for (const auto& entry : table) known = known || MatchMacro(name, entry.first) == name.size();
    if (!known) return std::string(name);
  }
  return std::string();
}

std::optional<std::string> DecodeHexBytes(std::string_view digits) {
  std::string bytes;
  int high = -1;
  for (char c : digits) {
    int value = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (value < 0) return std::nullopt;
    if (high < 0) {
      high = value;
    } else {
      bytes += static_cast<char>(high * 16 + value);
      high = -1;
    }
  }
  return bytes;
}

std::optional<uint32_t> ParseDwordData(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    // The check after each digit keeps the 64-bit value far from overflow: "4294967296" fails on
    // its last digit. Leading zeros are accepted, so "007" gives 7.
    if (number > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(number);
}

std::optional<std::string> MakeAbsoluteToSelf(std::string_view path, std::string_view updaterFolder) {
  // Example: "sub\a.exe" with the folder "/upd/" becomes "/upd/sub\a.exe". "C:x" and "\x" stay as
  // they are, and an empty path becomes the folder itself.
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::string out = drive || rooted ? std::string(path) : std::string(updaterFolder) + std::string(path);
  if (out.size() >= kMaxPatchPath) return std::nullopt;
  return out;
}

std::string ExpandLineBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text, or that is not followed by 'n', is copied. So a backslash
    // followed by "\n" gives one backslash, then CR LF.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<long long> LeadingNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  // Only one sign is taken: "+-5" has no digit after its sign and gives std::nullopt.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  if (i >= field.size() || field[i] < '0' || field[i] > '9') return std::nullopt;
  long long number = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    // Digits stop adding once the value reaches 4294967295. The value was below that before its
    // last multiplication, so it stays far within long long. Example: "99999999999" stops at
    // 9999999999 and is then clamped, giving 4294967295 (or -4294967295 with a '-'). "12abc" gives
    // 12.
    if (number < 0xFFFFFFFFLL) number = number * 10 + (field[i] - '0');
  }
  if (number > 0xFFFFFFFFLL) number = 0xFFFFFFFFLL;
  return negative ? -number : number;
}

}  // namespace setup
