// The registry store: REGEDIT4 reading and writing, and hive files changed under a lock.
#include "win/registry.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "win/codepage.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/systemfolders.h"

namespace win {
namespace {

// The five root names accepted at the head of a key path. SplitRegistryPath hands back the
// spelling used here whatever case the caller typed, and Export and ImportText visit the hives in
// this order.
constexpr std::array<std::string_view, 5> kRoots = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                                                    "HKEY_CURRENT_CONFIG", "HKEY_CLASSES_ROOT"};
constexpr std::string_view kHeader = "REGEDIT4";
// HexList starts a new line once this many bytes sit on the current one, counting the "hex:"
// prefix as if it were bytes.
constexpr size_t kHexBytesPerLine = 24;
constexpr char kHexDigits[] = "0123456789abcdef";

// Upper-cases ASCII letters only and leaves every other byte as it is. Hive map keys are stored
// folded, so key lookups ignore ASCII case.
std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Returns -1 for anything that is not a hex digit, and callers treat a negative result as a parse
// failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The view is built with an explicit length of 3 so that the NUL is part of the search set. Such
// characters cannot be written on one REGEDIT4 line, so paths and names that contain them are
// rejected.
bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// ---- Reading ----

// The text split into logical lines: a line ending in '\' goes on in the next one. Each keeps the number
// of its first physical line.
struct TextLine {
  std::string text;
  size_t number;
};

// The line ending may be "\r\n", "\n" or a lone "\r". For example, "hex:01,\\\r\n  02" becomes the
// one line "hex:01,02" with number 1.
std::vector<TextLine> LogicalLines(std::string_view text) {
  std::vector<TextLine> lines;
  size_t pos = 0;
  size_t number = 0;
  bool continued = false;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view physical = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    ++number;
    // Only continuation lines lose their leading blanks, which removes the two-space indent that
    // HexList writes after each wrap.
    std::string_view content = continued ? TrimBlanks(physical) : physical;
    if (continued) {
      lines.back().text += content;
    } else {
      lines.push_back({std::string(content), number});
    }
    // The first physical line always pushes an entry before this point, so lines.back() exists
    // here.
    std::string_view tail = TrimBlanks(lines.back().text);
    continued = !tail.empty() && tail.back() == '\\';
    if (continued) {
      // tail points into lines.back().text, so this offset is the index of the trailing backslash.
      // Resizing to it drops the backslash together with any blanks after it. A final line that
      // ends in '\' simply loses the backslash.
      lines.back().text.resize(tail.data() + tail.size() - 1 - lines.back().text.data());
    }
  }
  return lines;
}

// Reads a quoted string at the start of `s` (which begins with '"'); `\\` and `\"` are escapes. Leaves
// `s` after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  std::string out;
  // Index 0 is the opening quote. A backslash before any character other than '\' or '"' is kept
  // literally.
  size_t i = 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[i + 1];
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  // There is no closing quote, so `s` is left unmoved.
  return std::nullopt;
}

std::optional<RegValue> ReadHexData(std::string_view s, uint32_t type) {
  RegValue value;
  value.type = type;
  s = TrimBlanks(s);
  // An empty list such as "hex:" is valid and gives a value with no data bytes.
  if (s.empty()) return value;
  while (true) {
    std::string_view item = s.substr(0, s.find(','));
    // This is decided before trimming: the item is the whole remainder only when no comma is left.
    bool last = item.size() == s.size();
    item = TrimBlanks(item);
    // Each item must be one or two hex digits, so a trailing comma ("01,") or an item like "100"
    // fails. For example, " 0a, ff" gives the bytes 0x0a and 0xff.
    if (item.empty() || item.size() > 2) return std::nullopt;
    int byte = 0;
    for (char c : item) {
      int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      byte = byte * 16 + digit;
    }
    value.data += static_cast<char>(byte);
    if (last) return value;
    s.remove_prefix(s.find(',') + 1);
  }
}

// A hexadecimal number of 1 to 8 digits and nothing else.
std::optional<uint32_t> HexNumber(std::string_view s) {
  // Allowing at most eight digits keeps the number inside uint32_t with no overflow, so "ffffffff"
  // is the largest value.
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t number = 0;
  for (char c : s) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<uint32_t>(digit);
  }
  return number;
}

// The data after '=' of a value line; std::nullopt inside the result marks a deletion ("-").
std::optional<std::optional<RegValue>> ReadData(std::string_view s) {
  s = TrimBlanks(s);
  // An outer nullopt means the data could not be read, and an inner nullopt means the line deletes
  // the value.
  if (s == "-") return std::optional<RegValue>();
  if (!s.empty() && s.front() == '"') {
    std::optional<std::string> text = ReadQuoted(s);
    // Anything other than blanks after the closing quote makes the line unreadable.
    if (!text || !TrimBlanks(s).empty()) return std::nullopt;
    return std::optional<RegValue>(RegValue::String(*text));
  }
  // The prefixes are matched case-sensitively. "hex:" is tested before "hex(", and both begin with
  // "hex".
  if (s.substr(0, 6) == "dword:") {
    std::optional<uint32_t> number = HexNumber(TrimBlanks(s.substr(6)));
    if (!number) return std::nullopt;
    return std::optional<RegValue>(RegValue::Dword(*number));
  }
  if (s.substr(0, 4) == "hex:") {
    std::optional<RegValue> value = ReadHexData(s.substr(4), kRegBinary);
    if (!value) return std::nullopt;
    return std::optional<RegValue>(value);
  }
  // For example, "hex(7):41,00" gives type 7 with the bytes 0x41 and 0x00. When "):" is missing
  // the code returns before close + 2 is ever used.
  if (s.substr(0, 4) == "hex(") {
    size_t close = s.find("):");
    std::optional<uint32_t> type =
        close == std::string_view::npos ? std::nullopt : HexNumber(s.substr(4, close - 4));
    if (!type) return std::nullopt;
    std::optional<RegValue> value = ReadHexData(s.substr(close + 2), *type);
    if (!value) return std::nullopt;
    return std::optional<RegValue>(value);
  }
  return std::nullopt;
}

// Always returns false, so ParseRegFile can write `return Fail(...), std::nullopt;`. `error` is
// left untouched when it is null.
bool Fail(std::string* error, const std::string& message, size_t line) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

// ---- Writing ----

std::string Escape(std::string_view text) {
  // This is the inverse of ReadQuoted: only backslash and double quote get a preceding backslash.
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string HexList(std::string_view bytes, size_t prefixLength) {
  std::string out;
  // The prefix is counted as bytes already on the line. With "hex:" (length 4) onLine starts at 1,
  // so the first line holds 23 bytes and each later line holds 24.
  size_t onLine = prefixLength / 3;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
    if (i + 1 < bytes.size()) {
      out += ',';
      // Wrapping happens only after a comma, never after the last byte. The trailing '\' makes
      // LogicalLines join the lines again.
      if (++onLine >= kHexBytesPerLine) {
        out += "\\\r\n  ";
        onLine = 0;
      }
    }
  }
  return out;
}

std::string FormatData(const RegValue& value) {
  // A string is written in quoted form only when its data ends in a NUL and the text before it has
  // no CR, LF or NUL. Any other string falls through to hex(type), so its bytes survive reading
  // back.
  if (value.type == kRegSz && !value.data.empty() && value.data.back() == '\0') {
    std::string_view text(value.data.data(), value.data.size() - 1);
    if (!HasLineBreakOrNul(text)) return "\"" + Escape(text) + "\"";
  }
  // AsDword succeeds only for type kRegDword with exactly four bytes. The number is always written
  // as eight zero-padded digits, so 255 becomes "dword:000000ff".
  if (std::optional<uint32_t> number = value.AsDword()) {
    std::string out = "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(*number >> shift) & 15];
    return out;
  }
  std::string prefix = "hex:";
  if (value.type != kRegBinary) {
    std::string type;
    uint32_t t = value.type;
    do {
      // The type is written in lowercase hex with no padding, so type 0x2 gives "hex(2):".
      // kRegBinary alone uses the plain "hex:" form.
      type.insert(type.begin(), kHexDigits[t & 15]);
      t >>= 4;
    } while (t != 0);
    prefix = "hex(" + type + "):";
  }
  return prefix + HexList(value.data, prefix.size());
}

// ---- The hives ----

struct KeyNode {
  // This keeps the spelling from the first time the key was made. Later references in another case
  // find the same folded entry and leave this path as it is.
  std::string path;  // full path as created
  // Values are stored in insertion order, and an empty name is the default value, written as "@".
  std::vector<std::pair<std::string, RegValue>> values;
};

// Keys by their folded path below the root ("" is the root key itself).
using Hive = std::map<std::string, KeyNode>;

auto FindValue(std::vector<std::pair<std::string, RegValue>>& values, std::string_view name) {
  // Names are matched with EqualsIgnoreAsciiCase, so "Foo" and "FOO" are the same value.
  return std::find_if(values.begin(), values.end(),
                      [&](const auto& v) { return EqualsIgnoreAsciiCase(v.first, name); });
}

// Adds the root entry and every ancestor of subKey. For "Software\\Foo" these are "", "SOFTWARE"
// and "SOFTWARE\\FOO". Entries that already exist keep their stored path.
void EnsureKey(Hive& hive, const std::string& root, const std::string& subKey) {
  size_t pos = 0;
  while (true) {
    size_t end = subKey.find('\\', pos);
    std::string prefix = subKey.substr(0, end);
    auto [it, added] = hive.try_emplace(Fold(prefix));
    if (added) it->second.path = prefix.empty() ? root : root + "\\" + prefix;
    if (end == std::string::npos) return;
    pos = end + 1;
  }
}

// An empty top covers the whole hive. Otherwise the entry must equal top or continue with '\\'
// right after it, so "AB" is not in the tree of "A".
bool IsInTree(const std::string& folded, const std::string& top) {
  if (top.empty()) return true;
  return folded == top || (folded.size() > top.size() && folded.compare(0, top.size(), top) == 0 &&
                           folded[top.size()] == '\\');
}

// A removal erases the key together with everything below it. Otherwise the key and its ancestors
// are made and each listed value is applied in order.
void ApplyKey(Hive& hive, const std::string& root, const std::string& subKey, const RegFileKey& key) {
  if (key.remove) {
    if (subKey.empty()) return;  // a whole hive is never deleted
    std::string top = Fold(subKey);
    std::erase_if(hive, [&](const auto& entry) { return IsInTree(entry.first, top); });
    return;
  }
  EnsureKey(hive, root, subKey);
  KeyNode& node = hive[Fold(subKey)];
  for (const RegFileValue& v : key.values) {
    auto it = FindValue(node.values, v.name);
    if (!v.value) {
      if (it != node.values.end()) node.values.erase(it);
    } else if (it != node.values.end()) {
      // Replacing in place keeps both the value's position and the spelling of its name.
      it->second = *v.value;
    } else {
      node.values.emplace_back(v.name, *v.value);
    }
  }
}

std::vector<RegFileKey> TreeAsFileKeys(const Hive& hive, const std::string& top) {
  std::vector<RegFileKey> keys;
  for (const auto& [folded, node] : hive) {
    if (!IsInTree(folded, top)) continue;
    // The root is left out only when it has no values. Other keys are written even when they have
    // no values, so empty keys survive a save and a load.
    if (folded.empty() && node.values.empty()) continue;
    RegFileKey key;
    key.path = node.path;
    for (const auto& [name, value] : node.values) key.values.push_back({name, value});
    keys.push_back(std::move(key));
  }
  return keys;
}

// One hive file, locked while it is changed.
class HiveFile {
 public:
  // The hive lives in `<rootFolder>/<root>.reg`, and its lock file is `<root>.lock` in the same
  // folder.
  HiveFile(const std::string& rootFolder, const std::string& root)
      : folder_(rootFolder), file_(JoinPath(rootFolder, root + ".reg")), root_(root) {}

  // Loads the hive; false when the file exists but cannot be read or parsed.
  bool Load(Hive& hive) const {
    hive.clear();
    hive[""].path = root_;
    // A missing file is not an error: the hive then holds only its root key.
    if (::access(file_.c_str(), F_OK) != 0) return true;
    std::optional<std::string> bytes = ReadFileBytes(file_);
    if (!bytes) return false;
    std::optional<std::vector<RegFileKey>> keys = ParseRegFile(*bytes);
    if (!keys) return false;
    for (const RegFileKey& key : *keys) {
      std::string keyRoot;
      std::string subKey;
      // Sections that belong to another root are skipped.
      if (SplitRegistryPath(key.path, &keyRoot, &subKey) && keyRoot == root_) {
        ApplyKey(hive, root_, subKey, key);
      }
    }
    return true;
  }

  bool Save(const Hive& hive) const {
    return ReplaceFileBytes(file_, FormatRegFile(TreeAsFileKeys(hive, "")));
  }

  // Takes the hive's lock for a change; false when the folder or lock file cannot be made.
  bool Lock() {
    if (folder_.empty()) return false;
    std::error_code ec;
    // Errors here are ignored, and a folder that could not be made shows up as a failing open.
    std::filesystem::create_directories(folder_, ec);
    lock_.Reset(::open(JoinPath(folder_, root_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock_.get() < 0) return false;
    // This blocks until no other holder of the lock is left, and retries when a signal interrupts
    // the wait. The lock lasts as long as lock_ holds the descriptor.
    while (::flock(lock_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  std::string folder_;
  std::string file_;
  std::string root_;
  UniqueFd lock_;
};

// Loads the hive of `path`, lets `change` edit it and saves it when `change` returns true.
template <typename Change>
bool ChangeHive(const std::string& folder, std::string_view path, Change change) {
  std::string root;
  std::string subKey;
  if (!SplitRegistryPath(path, &root, &subKey)) return false;
  // The lock is taken before loading, so each load, change and save happens while the lock is
  // held.
  HiveFile file(folder, root);
  Hive hive;
  if (!file.Lock() || !file.Load(hive)) return false;
  // When `change` declines, nothing is saved and the file stays as it was.
  if (!change(hive, root, subKey)) return false;
  return file.Save(hive);
}

// Loads the hive of `path` for reading and hands it to `read` with the folded key path.
template <typename Read>
auto ReadHive(const std::string& folder, std::string_view path, Read read) -> decltype(read(Hive(), "")) {
  std::string root;
  std::string subKey;
  Hive hive;
  // No lock is taken for reading. On any failure the result is value-initialized, which is false,
  // nullopt or an empty vector.
  if (!SplitRegistryPath(path, &root, &subKey) || folder.empty() || !HiveFile(folder, root).Load(hive)) {
    return {};
  }
  return read(hive, Fold(subKey));
}

}  // namespace

RegValue RegValue::String(std::string_view text) {
  RegValue value;
  value.type = kRegSz;
  value.data = std::string(text);
  // The stored data always ends in a NUL, which lets FormatData write the value back in quoted
  // form.
  value.data += '\0';
  return value;
}

RegValue RegValue::Dword(uint32_t number) {
  RegValue value;
  value.type = kRegDword;
  // Little-endian order, so 0x12345678 is stored as the bytes 78 56 34 12.
  for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
  return value;
}

RegValue RegValue::Binary(std::string bytes) {
  RegValue value;
  value.type = kRegBinary;
  value.data = std::move(bytes);
  return value;
}

std::optional<std::string> RegValue::AsString() const {
  if (type != kRegSz && type != kRegExpandSz) return std::nullopt;
  // Returns the text up to the first NUL, or all of the data when there is no NUL.
  return data.substr(0, data.find('\0'));
}

std::optional<uint32_t> RegValue::AsDword() const {
  if (type != kRegDword || data.size() != 4) return std::nullopt;
  uint32_t number = 0;
  // Rebuilds the number from the last byte back to the first, the inverse of Dword.
  for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(data[i]);
  return number;
}

bool SplitRegistryPath(std::string_view path, std::string* root, std::string* subKey) {
  if (HasLineBreakOrNul(path)) return false;
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  std::string_view head = path.substr(0, path.find('\\'));
  std::string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::string_view();
  auto known = std::find_if(kRoots.begin(), kRoots.end(),
                            [&](std::string_view r) { return EqualsIgnoreAsciiCase(r, head); });
  if (known == kRoots.end()) return false;
  if (head.size() < path.size() && rest.empty()) return false;
  // Rejects empty parts such as "A\\\\B". Tracing "A\\B": the first part ends at 1, the second at
  // 3, and pos 4 ends the loop.
  for (size_t pos = 0; pos <= rest.size() && !rest.empty();) {
    size_t end = rest.find('\\', pos);
    if (end == std::string_view::npos) end = rest.size();
    if (end == pos) return false;
    pos = end + 1;
  }
  *root = std::string(*known);
  *subKey = std::string(rest);
  return true;
}

std::optional<std::vector<RegFileKey>> ParseRegFile(std::string_view text, std::string* error) {
  // A UTF-8 byte order mark is skipped when present.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<RegFileKey> keys;
  bool header = false;
  for (const TextLine& line : LogicalLines(text)) {
    std::string_view s = TrimBlanks(line.text);
    if (s.empty() || s.front() == ';') continue;
    if (!header) {
      // Comments and blank lines may come before the header, which must match exactly.
      if (s != kHeader) return Fail(error, "not a REGEDIT4 file", line.number), std::nullopt;
      header = true;
      continue;
    }
    if (s.front() == '[') {
      // The last ']' closes the path, so names may contain ']'. Anything after it on the line is
      // ignored.
      size_t close = s.rfind(']');
      if (close == std::string_view::npos)
        return Fail(error, "key line without ']'", line.number), std::nullopt;
      RegFileKey key;
      std::string_view path = s.substr(1, close - 1);
      key.remove = !path.empty() && path.front() == '-';
      if (key.remove) path.remove_prefix(1);
      std::string root;
      std::string subKey;
      if (!SplitRegistryPath(path, &root, &subKey)) {
        return Fail(error, "bad key path \"" + std::string(path) + "\"", line.number), std::nullopt;
      }
      // The path is rebuilt with the canonical root, so ImportText can compare roots directly.
      key.path = subKey.empty() ? root : root + "\\" + subKey;
      keys.push_back(std::move(key));
      continue;
    }
    if (s.front() != '"' && s.front() != '@') {
      return Fail(error, "unreadable line", line.number), std::nullopt;
    }
    // Value lines are allowed only inside a section that is not a removal.
    if (keys.empty() || keys.back().remove) {
      return Fail(error, "value line outside a key", line.number), std::nullopt;
    }
    RegFileValue value;
    if (s.front() == '@') {
      s.remove_prefix(1);
    } else {
      std::optional<std::string> name = ReadQuoted(s);
      if (!name) return Fail(error, "unterminated value name", line.number), std::nullopt;
      value.name = std::move(*name);
    }
    s = TrimBlanks(s);
    if (s.empty() || s.front() != '=')
      return Fail(error, "value line without '='", line.number), std::nullopt;
    std::optional<std::optional<RegValue>> data = ReadData(s.substr(1));
    if (!data) return Fail(error, "unreadable value data", line.number), std::nullopt;
    value.value = std::move(*data);
    keys.back().values.push_back(std::move(value));
  }
  if (!header) return Fail(error, "not a REGEDIT4 file", 1), std::nullopt;
  return keys;
}

std::string FormatRegFile(const std::vector<RegFileKey>& keys) {
  // Lines end in CRLF, and a blank line follows the header and each key.
  std::string out = std::string(kHeader) + "\r\n\r\n";
  for (const RegFileKey& key : keys) {
    out += key.remove ? "[-" : "[";
    out += key.path + "]\r\n";
    for (const RegFileValue& v : key.values) {
      std::string line = v.name.empty() ? std::string("@=") : "\"" + Escape(v.name) + "\"=";
      // A missing value is written as "-", which ParseRegFile reads back as a deletion.
      line += v.value ? FormatData(*v.value) : std::string("-");
      out += line + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

RegistryStore::RegistryStore(std::string rootFolder) : root_(std::move(rootFolder)) {}

// The store uses the folder that RegistryRoot gives.
RegistryStore RegistryStore::Default() { return RegistryStore(RegistryRoot()); }

bool RegistryStore::CreateKey(std::string_view path) {
  // Any missing ancestors are created too. An existing key still succeeds and the hive file is
  // rewritten.
  return ChangeHive(root_, path, [](Hive& hive, const std::string& root, const std::string& subKey) {
    EnsureKey(hive, root, subKey);
    return true;
  });
}

bool RegistryStore::KeyExists(std::string_view path) const {
  // The root key is always present after Load, so a bare root path is true whenever its hive
  // loads.
  return ReadHive(root_, path, [](const Hive& hive, const std::string& key) { return hive.count(key) > 0; });
}

std::optional<RegValue> RegistryStore::QueryValue(std::string_view path, std::string_view name) const {
  return ReadHive(root_, path, [&](Hive hive, const std::string& key) -> std::optional<RegValue> {
    auto node = hive.find(key);
    if (node == hive.end()) return std::nullopt;
    auto it = FindValue(node->second.values, name);
    if (it == node->second.values.end()) return std::nullopt;
    return it->second;
  });
}

// Values come back in stored order, and an unknown key gives an empty list.
std::vector<std::pair<std::string, RegValue>> RegistryStore::Values(std::string_view path) const {
  return ReadHive(root_, path, [](const Hive& hive, const std::string& key) {
    auto node = hive.find(key);
    return node == hive.end() ? std::vector<std::pair<std::string, RegValue>>() : node->second.values;
  });
}

std::vector<std::string> RegistryStore::SubKeys(std::string_view path) const {
  return ReadHive(root_, path, [](const Hive& hive, const std::string& key) {
    std::vector<std::string> names;
    for (const auto& [folded, node] : hive) {
      // Only direct children count. For key "SOFTWARE", "SOFTWARE\\A" is listed but
      // "SOFTWARE\\A\\B" is not.
      if (folded.empty() || folded == key || !IsInTree(folded, key)) continue;
      size_t start = key.empty() ? 0 : key.size() + 1;
      // Each name is taken from the stored path, so it keeps the spelling the key was created
      // with.
      if (folded.find('\\', start) == std::string::npos) names.push_back(FileNameOf(node.path));
    }
    return names;
  });
}

bool RegistryStore::SetValue(std::string_view path, std::string_view name, const RegValue& value) {
  // Such a name could not be written on one REGEDIT4 line.
  if (HasLineBreakOrNul(name)) return false;
  return ChangeHive(root_, path, [&](Hive& hive, const std::string&, const std::string& subKey) {
    auto node = hive.find(Fold(subKey));
    // The key must already exist, because this never creates one. Returning false also skips
    // saving.
    if (node == hive.end()) return false;
    auto it = FindValue(node->second.values, name);
    if (it != node->second.values.end()) {
      it->second = value;
    } else {
      node->second.values.emplace_back(std::string(name), value);
    }
    return true;
  });
}

bool RegistryStore::DeleteValue(std::string_view path, std::string_view name) {
  return ChangeHive(root_, path, [&](Hive& hive, const std::string&, const std::string& subKey) {
    auto node = hive.find(Fold(subKey));
    if (node == hive.end()) return false;
    auto it = FindValue(node->second.values, name);
    if (it == node->second.values.end()) return false;
    node->second.values.erase(it);
    return true;
  });
}

bool RegistryStore::DeleteKey(std::string_view path) {
  return ChangeHive(root_, path, [&](Hive& hive, const std::string&, const std::string& subKey) {
    // The root key of a hive is never deleted.
    if (subKey.empty()) return false;
    std::string folded = Fold(subKey);
    auto node = hive.find(folded);
    if (node == hive.end()) return false;
    auto next = std::next(node);
    if (next != hive.end() && IsInTree(next->first, folded)) return false;  // it has subkeys
    hive.erase(node);
    return true;
  });
}

bool RegistryStore::Export(std::string_view path, const std::string& file) const {
  std::vector<RegFileKey> keys;
  // An empty path exports all five hives in kRoots order, and the first hive that fails to load
  // aborts the export.
  if (path.empty()) {
    for (std::string_view root : kRoots) {
      Hive hive;
      if (root_.empty() || !HiveFile(root_, std::string(root)).Load(hive)) return false;
      std::vector<RegFileKey> more = TreeAsFileKeys(hive, "");
      keys.insert(keys.end(), more.begin(), more.end());
    }
  } else {
    bool found = ReadHive(root_, path, [&](const Hive& hive, const std::string& key) {
      if (hive.count(key) == 0) return false;
      keys = TreeAsFileKeys(hive, key);
      // The tree yields nothing only for a root key with no values and no subkeys. A bare section
      // line is then written so the export still names the key.
      if (keys.empty()) keys.push_back({hive.at(key).path, false, {}});  // a root without values
      return true;
    });
    if (!found) return false;
  }
  return ReplaceFileBytes(file, FormatRegFile(keys));
}

bool RegistryStore::Import(const std::string& file, std::string* error) {
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) {
    // A read failure is reported without a line number.
    if (error != nullptr) *error = "cannot read " + file;
    return false;
  }
  return ImportText(*bytes, error);
}

bool RegistryStore::ImportText(std::string_view text, std::string* error) {
  // The whole text is parsed first, so a syntax error leaves every hive unchanged.
  std::optional<std::vector<RegFileKey>> keys = ParseRegFile(text, error);
  if (!keys) return false;
  // Each hive the file names is changed once, with its sections in file order.
  for (std::string_view root : kRoots) {
    std::vector<const RegFileKey*> mine;
    for (const RegFileKey& key : *keys) {
      if (EqualsIgnoreAsciiCase(key.path.substr(0, key.path.find('\\')), root)) mine.push_back(&key);
    }
    if (mine.empty()) continue;
    // Passing the bare root as the path makes the subKey given to the lambda empty, and each
    // section supplies its own subkey. Hives already saved stay changed when a later hive fails.
    bool changed = ChangeHive(root_, root, [&](Hive& hive, const std::string& name, const std::string&) {
      for (const RegFileKey* key : mine) {
        std::string keyRoot;
        std::string subKey;
        // ParseRegFile has already checked each path, so the result here is not checked again.
        SplitRegistryPath(key->path, &keyRoot, &subKey);
        ApplyKey(hive, name, subKey, *key);
      }
      return true;
    });
    if (!changed) {
      if (error != nullptr) *error = "cannot write the " + std::string(root) + " hive under " + root_;
      return false;
    }
  }
  return true;
}

}  // namespace win
