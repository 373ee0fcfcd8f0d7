// Profile (INI) files: one scanner over lines of either code unit (char16_t for UTF-16LE files, char for
// UTF-8 files), so that an edit splices the file's own units and every other line keeps its bytes.
#include "win/profile.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win/codepage.h"
#include "win/fileio.h"

namespace win {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::u16string_view s) {
  for (char16_t c : s) {
    if (IsLineBreak(c)) return true;
  }
  return false;
}

std::u16string Widen(std::u16string_view s) { return std::u16string(s); }
std::u16string Widen(std::string_view s) { return Utf8ToUtf16(s); }

template <typename Unit>
std::basic_string<Unit> Narrow(std::u16string_view s);
template <>
std::u16string Narrow<char16_t>(std::u16string_view s) {
  return std::u16string(s);
}
template <>
std::string Narrow<char>(std::u16string_view s) {
  return Utf16ToUtf8(s);
}

// One line of the text: [begin, end) is its content, `next` the offset after its line break.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

template <typename Unit>
std::vector<Line> SplitLines(std::basic_string_view<Unit> text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    while (pos < text.size() && text[pos] != Unit('\r') && text[pos] != Unit('\n')) ++pos;
    line.end = pos;
    if (pos < text.size() && text[pos] == Unit('\r')) ++pos;
    if (pos < text.size() && text[pos] == Unit('\n')) ++pos;
    line.next = pos;
    lines.push_back(line);
  }
  return lines;
}

// What a line holds, after its blanks are trimmed.
struct ParsedLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::u16string name;   // section or key name
  std::u16string value;  // value of a key line
};

ParsedLine ParseLine(std::u16string_view content) {
  ParsedLine parsed;
  std::u16string_view trimmed = Trim(content);
  if (!trimmed.empty() && trimmed.front() == u'[') {
    std::u16string_view inner = trimmed.substr(1);
    size_t close = inner.find(u']');
    if (close != std::u16string_view::npos) inner = inner.substr(0, close);
    parsed.kind = ParsedLine::kSection;
    parsed.name = std::u16string(Trim(inner));
    return parsed;
  }
  size_t eq = trimmed.find(u'=');
  if (eq != std::u16string_view::npos) {
    parsed.kind = ParsedLine::kKey;
    parsed.name = std::u16string(Trim(trimmed.substr(0, eq)));
    parsed.value = std::u16string(Trim(trimmed.substr(eq + 1)));
  }
  return parsed;
}

// Where a key stands in the text: the first matching section, its last non-blank line and the key's line.
struct Location {
  std::optional<size_t> section;        // index of the section's header line
  std::optional<size_t> lastInSection;  // index of the last non-blank line of the section
  std::optional<size_t> key;            // index of the key's line
};

template <typename Unit>
Location Locate(std::basic_string_view<Unit> text, const std::vector<Line>& lines,
                std::u16string_view section, std::u16string_view key) {
  Location loc;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string content = Widen(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    ParsedLine parsed = ParseLine(content);
    if (parsed.kind == ParsedLine::kSection) {
      if (inSection) break;  // only the first matching section counts
      if (EqualsIgnoreAsciiCase(parsed.name, section)) {
        inSection = true;
        loc.section = i;
        loc.lastInSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(content).empty()) loc.lastInSection = i;
    if (parsed.kind == ParsedLine::kKey && !loc.key && EqualsIgnoreAsciiCase(parsed.name, key)) {
      loc.key = i;
    }
  }
  return loc;
}

// The file's bytes split into byte-order mark, body and (for UTF-16) an odd trailing byte.
struct Decoded {
  bool utf16 = false;
  std::string bom;
  std::u16string wide;  // body of a UTF-16LE file
  std::string narrow;   // body of a UTF-8 file
  std::string tail;
};

Decoded Decode(std::string_view bytes) {
  Decoded d;
  if (bytes.substr(0, 2) == kUtf16LeBom) {
    d.utf16 = true;
    d.bom = std::string(kUtf16LeBom);
    std::string_view body = bytes.substr(2);
    d.wide = FromUtf16LeBytes(body);
    if (body.size() % 2 != 0) d.tail = std::string(body.substr(body.size() - 1));
    return d;
  }
  if (bytes.substr(0, 3) == kUtf8Bom) {
    d.bom = std::string(kUtf8Bom);
    bytes.remove_prefix(3);
  }
  d.narrow = std::string(bytes);
  return d;
}

std::string Encode(const Decoded& d) {
  std::string out = d.bom;
  if (d.utf16) {
    out += ToUtf16LeBytes(d.wide);
    out += d.tail;
  } else {
    out += d.narrow;
  }
  return out;
}

template <typename Unit>
void EditText(std::basic_string<Unit>& text, std::u16string_view section, std::u16string_view key,
              std::u16string_view value) {
  std::basic_string_view<Unit> view(text);
  std::vector<Line> lines = SplitLines(view);
  Location loc = Locate(view, lines, section, key);
  const std::basic_string<Unit> crlf = Narrow<Unit>(u"\r\n");
  std::basic_string<Unit> keyLine = Narrow<Unit>(std::u16string(key) + u"=" + std::u16string(value));
  if (loc.key) {
    const Line& line = lines[*loc.key];
    text.replace(line.begin, line.end - line.begin, keyLine);
    return;
  }
  if (loc.section) {
    const Line& last = lines[*loc.lastInSection];
    std::basic_string<Unit> insert;
    if (last.next == last.end) insert = crlf;  // the section's last line ends the file without a break
    insert += keyLine + crlf;
    text.insert(last.next, insert);
    return;
  }
  if (!text.empty() && text.back() != Unit('\r') && text.back() != Unit('\n')) text += crlf;
  std::u16string header(1, u'[');
  header.append(section);
  header += u']';
  text += Narrow<Unit>(header);
  text += crlf + keyLine + crlf;
}

bool UsableName(std::u16string_view name) { return !Trim(name).empty() && !HasLineBreak(name); }

// What the readers see of a profile file: its sections in file order, each with its keys in file order.
// Lines before the first section and lines that are neither section nor key are left out.
struct ProfileIndex {
  struct Section {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> keys;  // name and value
  };
  std::vector<Section> sections;
};

template <typename Unit>
void IndexLines(std::basic_string_view<Unit> text, ProfileIndex& index) {
  for (const Line& line : SplitLines(text)) {
    ParsedLine parsed = ParseLine(Widen(text.substr(line.begin, line.end - line.begin)));
    if (parsed.kind == ParsedLine::kSection) {
      index.sections.push_back({std::move(parsed.name), {}});
    } else if (parsed.kind == ParsedLine::kKey && !index.sections.empty()) {
      index.sections.back().keys.emplace_back(std::move(parsed.name), std::move(parsed.value));
    }
  }
}

ProfileIndex IndexProfile(std::string_view fileBytes) {
  Decoded d = Decode(fileBytes);
  ProfileIndex index;
  if (d.utf16) {
    IndexLines(std::u16string_view(d.wide), index);
  } else {
    IndexLines(std::string_view(d.narrow), index);
  }
  return index;
}

// The value of the first matching key in the first matching section, cut to the caller's buffer.
std::u16string ValueOrDefault(const ProfileIndex& index, std::u16string_view section, std::u16string_view key,
                              std::u16string_view defaultValue, size_t bufferSize) {
  if (bufferSize == 0) return std::u16string();
  std::u16string_view result = defaultValue;
  for (const ProfileIndex::Section& s : index.sections) {
    if (!EqualsIgnoreAsciiCase(s.name, section)) continue;
    for (const auto& [name, value] : s.keys) {
      if (EqualsIgnoreAsciiCase(name, key)) {
        result = value;
        break;
      }
    }
    break;  // only the first matching section counts
  }
  return std::u16string(result.substr(0, bufferSize - 1));
}

// A file's identity and state as stat reports them: any write changes its change time, a replacement
// its inode.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds
  int64_t changed = 0;   // nanoseconds
  bool operator==(const FileStamp&) const = default;
};

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

FileStamp StampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// Parsed profile files, kept so that a program that reads hundreds of keys of one file (the UI texts)
// parses it once. An entry serves a read only while the file's stamp is unchanged. A file changed shortly
// before it was read is not kept: a second write within the same tick of the file system's clock could
// leave the stamp as it was, so such a file is read again at each call until it has been still for a
// while (the reasoning git applies to its index).
class ProfileCache {
 public:
  std::shared_ptr<const ProfileIndex> Find(const std::string& path, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end() || !(it->second.stamp == stamp)) return nullptr;
    return it->second.index;
  }

  // `readStart` is the wall-clock time taken before the file was opened.
  void Store(const std::string& path, const FileStamp& stamp, int64_t readStart,
             std::shared_ptr<const ProfileIndex> index) {
    if (std::max(stamp.modified, stamp.changed) > readStart - kStillFor) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= kMaxEntries && entries_.find(path) == entries_.end()) entries_.clear();
    entries_[path] = Entry{stamp, std::move(index)};
  }

 private:
  static constexpr int64_t kStillFor = 1'000'000'000;  // one second, far above any clock tick
  static constexpr size_t kMaxEntries = 64;
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const ProfileIndex> index;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

ProfileCache& Cache() {
  static ProfileCache* cache = new ProfileCache;  // never destroyed: readers may run while the program ends
  return *cache;
}

// The parsed profile file at `path`, from the cache while the file is unchanged; nullptr when it is missing
// or cannot be read.
std::shared_ptr<const ProfileIndex> ReadProfileIndex(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (std::shared_ptr<const ProfileIndex> cached = Cache().Find(path, StampOf(st))) return cached;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::optional<std::string> bytes = ReadRestOfFile(fd.get());
  if (!bytes) return nullptr;
  auto index = std::make_shared<const ProfileIndex>(IndexProfile(*bytes));
  Cache().Store(path, StampOf(st), Nanoseconds(now), index);
  return index;
}

}  // namespace

std::u16string ReadProfileString(std::string_view fileBytes, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue,
                                 size_t bufferSize) {
  return ValueOrDefault(IndexProfile(fileBytes), section, key, defaultValue, bufferSize);
}

std::string EditProfileString(std::string_view fileBytes, std::u16string_view section,
                              std::u16string_view key, std::u16string_view value) {
  if (!UsableName(section) || !UsableName(key) || HasLineBreak(value)) return std::string();
  if (section.find(u']') != std::u16string_view::npos || key.find(u'=') != std::u16string_view::npos) {
    return std::string();
  }
  Decoded d = Decode(fileBytes);
  if (d.utf16) {
    EditText(d.wide, section, key, value);
  } else {
    EditText(d.narrow, section, key, value);
  }
  return Encode(d);
}

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, size_t bufferSize,
                                       const std::string& path) {
  std::shared_ptr<const ProfileIndex> index = ReadProfileIndex(path);
  static const ProfileIndex kNoFile;
  return ValueOrDefault(index ? *index : kNoFile, section, key, defaultValue, bufferSize);
}

int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         const std::string& path) {
  // A marker that no trimmed value can equal tells a missing key from a present one.
  static constexpr std::u16string_view kMissing = u"\n";
  std::u16string value = GetPrivateProfileString(section, key, kMissing, 64, path);
  if (value == kMissing) return defaultValue;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
  long long number = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    number = number * 10 + (value[i] - u'0');
    if (number > 0x7FFFFFFFLL) break;  // out of range: stop, as a 32-bit reader would saturate
  }
  if (number > 0x7FFFFFFFLL) number = 0x7FFFFFFFLL;
  return static_cast<int>(negative ? -number : number);
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    // A missing file is created; a file that exists but cannot be read is left alone.
    if (::access(path.c_str(), F_OK) == 0) return false;
    bytes.emplace();
  }
  std::string edited = EditProfileString(*bytes, section, key, value);
  if (edited.empty()) return false;
  // A file that already holds the value is left as it is: rewriting it (a new file synced to the disk and
  // renamed over it) bought nothing, and the program sets its settings so at every start.
  if (edited == *bytes && !bytes->empty()) return true;
  return ReplaceFileBytes(path, edited);
}

namespace {

// The lines [first, last) of the first section named `section`, header included; empty when missing.
template <typename Unit>
std::pair<size_t, size_t> SectionSpan(std::basic_string_view<Unit> text, const std::vector<Line>& lines,
                                      std::u16string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    ParsedLine parsed = ParseLine(Widen(text.substr(lines[i].begin, lines[i].end - lines[i].begin)));
    if (parsed.kind != ParsedLine::kSection || !EqualsIgnoreAsciiCase(parsed.name, section)) continue;
    size_t last = i + 1;
    while (last < lines.size() &&
           ParseLine(Widen(text.substr(lines[last].begin, lines[last].end - lines[last].begin))).kind !=
               ParsedLine::kSection) {
      ++last;
    }
    return {i, last};
  }
  return {0, 0};
}

template <typename Unit>
void EraseSection(std::basic_string<Unit>& text, std::u16string_view section) {
  std::basic_string_view<Unit> view(text);
  std::vector<Line> lines = SplitLines(view);
  auto [first, last] = SectionSpan(view, lines, section);
  if (first == last) return;
  text.erase(lines[first].begin, lines[last - 1].next - lines[first].begin);
}

template <typename Unit>
std::vector<std::u16string> KeyNames(std::basic_string_view<Unit> text, std::u16string_view section) {
  std::vector<Line> lines = SplitLines(text);
  auto [first, last] = SectionSpan(text, lines, section);
  std::vector<std::u16string> names;
  for (size_t i = first + 1; i < last; ++i) {
    ParsedLine parsed = ParseLine(Widen(text.substr(lines[i].begin, lines[i].end - lines[i].begin)));
    if (parsed.kind == ParsedLine::kKey) names.push_back(parsed.name);
  }
  return names;
}

}  // namespace

std::string DeleteProfileSectionText(std::string_view fileBytes, std::u16string_view section) {
  Decoded d = Decode(fileBytes);
  if (d.utf16) {
    EraseSection(d.wide, section);
  } else {
    EraseSection(d.narrow, section);
  }
  return Encode(d);
}

std::vector<std::u16string> ReadProfileKeyNames(std::string_view fileBytes, std::u16string_view section) {
  Decoded d = Decode(fileBytes);
  if (d.utf16) return KeyNames(std::u16string_view(d.wide), section);
  return KeyNames(std::string_view(d.narrow), section);
}

bool DeletePrivateProfileSection(std::u16string_view section, const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return ::access(path.c_str(), F_OK) != 0;  // no file holds no section
  std::string edited = DeleteProfileSectionText(*bytes, section);
  if (edited == *bytes) return true;
  return ReplaceFileBytes(path, edited);
}

}  // namespace win
