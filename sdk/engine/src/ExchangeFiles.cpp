// Loading a result from the "atemp000" exchange files: the text, one 24-byte index entry per character
// (its geometry) and one candidate entry per character (class and codes).
//
// Index entry, little-endian: 0 int16 the line's left (vertical writing: the line's top), 2 int16 the
// line's top (vertical: the line's right), 4 int16 the line's extent, 6 uint8 line number, 7 uint8
// characters in the line, 8 uint8 index within the line, 9 uint8 type letter with bit 7 for vertical
// writing, 10 uint16 / 12 uint16 / 14 int16 / 16 int16 the character box as a record holds it at 14 to
// 20, 18-23 reserved.
// Candidate file: 20 bytes of header, then per character: class letter, count byte (count = byte - 47),
// that many 16-bit codes, 2 bytes not used.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "COCREditor.h"
#include "win/fileio.h"

namespace kvsdk {
namespace {

constexpr size_t kIndexEntrySize = 24;
constexpr size_t kClassesHeader = 20;
constexpr uint16_t kDroppedCode = 0x8080;
constexpr size_t kMinLoadCapacity = 512000;
constexpr int kLoadErrorMissingFile = 3;

int16_t Int16At(std::span<const uint8_t> bytes, size_t pos) {
  return static_cast<int16_t>(bytes[pos] | bytes[pos + 1] << 8);
}

// A character's candidate entry.
struct ClassEntry {
  char letter;
  std::vector<uint16_t> codes;
};

// Reads the candidate entry at `pos` and moves past it; nothing when the file is cut short or the count
// is outside 1..10.
std::optional<ClassEntry> ReadClassEntry(std::span<const uint8_t> file, size_t& pos) {
  if (file.size() - pos < 2) return std::nullopt;
  const int count = file[pos + 1] - 47;
  if (count < 1 || count > kvx::kMaxCandidates) return std::nullopt;
  const size_t length = 2 + 2 * static_cast<size_t>(count) + 2;
  if (file.size() - pos < length) return std::nullopt;
  ClassEntry entry{static_cast<char>(file[pos]), {}};
  for (int i = 0; i < count; ++i) {
    entry.codes.push_back(static_cast<uint16_t>(Int16At(file, pos + 2 + 2 * static_cast<size_t>(i))));
  }
  pos += length;
  return entry;
}

// A code as the record stores it: a single-byte character (neither 0x80 bit set) keeps its high byte.
uint16_t StoredExchangeCode(uint16_t code) { return (code & 0x8080) == 0 ? code & 0xFF00 : code; }

CharRecord RecordFromEntry(std::span<const uint8_t> entry, const ClassEntry& classes, int16_t region) {
  CharRecord record{};
  const bool vertical = (entry[9] & kVerticalBit) != 0;
  record.linePosition = Int16At(entry, vertical ? 2 : 0);
  record.lineTop = Int16At(entry, vertical ? 0 : 2);
  record.lineExtent = Int16At(entry, 4);
  record.region = region;
  record.lineNumber = entry[6];
  record.lineChars = entry[7];
  record.indexInLine = entry[8];
  record.typeAndVertical = entry[9];
  record.box14 = static_cast<uint16_t>(Int16At(entry, 10));
  record.box16 = static_cast<uint16_t>(Int16At(entry, 12));
  record.box18 = Int16At(entry, 14);
  record.box20 = std::max<int16_t>(1, Int16At(entry, 16));
  record.confidence = classes.letter;
  for (size_t i = 0; i < classes.codes.size(); ++i) record.codes[i] = StoredExchangeCode(classes.codes[i]);
  return record;
}

}  // namespace

bool COCREditor::LoadExchangeData(std::span<const uint8_t> index, std::span<const uint8_t> textFile,
                                  std::span<const uint8_t> classes) {
  if (index.size() % kIndexEntrySize != 0 || classes.size() < kClassesHeader) return false;
  const size_t entries = index.size() / kIndexEntrySize;
  if (entries > kMaxCharacters) return false;  // record indices are 16-bit

  std::vector<uint8_t> text;
  std::vector<uint8_t> records;
  try {
    text.reserve(textFile.size() + textFile.size() / 2 + 2);
    records.assign(entries * kCharRecordSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Records that no character takes belong to no region.
  for (size_t i = 0; i < entries; ++i) {
    CharRecord unused{};
    unused.region = -1;
    std::memcpy(records.data() + i * kCharRecordSize, &unused, kCharRecordSize);
  }

  size_t nextEntry = 0;
  size_t classPos = kClassesHeader;
  int16_t region = -1;
  for (size_t pos = 0; pos < textFile.size();) {
    const uint8_t byte = textFile[pos];
    if (byte == '\r' || byte == '\n' || byte == '\t' || byte == ' ') {
      // Without a build, an empty line (a CR LF at the start or after another line end) is dropped.
      const bool emptyLine = byte == '\r' && pos + 1 < textFile.size() && textFile[pos + 1] == '\n' &&
                             (text.empty() || text.back() == '\n');
      if (emptyLine && !built_) {
        pos += 2;
        continue;
      }
      text.push_back(byte);
      ++pos;
      continue;
    }
    const size_t length = byte >= kEscapeMark ? 2 : 1;
    if (length > textFile.size() - pos || nextEntry >= entries) return false;
    const std::optional<ClassEntry> entry = ReadClassEntry(classes, classPos);
    if (!entry) return false;
    const uint16_t entryIndex = static_cast<uint16_t>(nextEntry++);
    pos += length;
    if (entry->codes[0] == kDroppedCode) continue;
    const std::span<const uint8_t> indexEntry = index.subspan(entryIndex * kIndexEntrySize, kIndexEntrySize);
    // A region starts at the first character of its line 0; characters before any such start take the
    // first region instead of none.
    if ((indexEntry[6] == 0 && indexEntry[8] == 0) || region < 0) ++region;
    const CharRecord record = RecordFromEntry(indexEntry, *entry, region);
    std::memcpy(records.data() + entryIndex * kCharRecordSize, &record, kCharRecordSize);
    const uint16_t code = entry->codes[0];
    if ((code & 0x8080) == 0) {
      AppendEscape(text, 0, static_cast<uint8_t>(code >> 8), entryIndex);
    } else {
      AppendEscape(text, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8), entryIndex);
    }
  }
  // Every line ends with CR LF, the last one too.
  if (text.size() < 2 || text[text.size() - 2] != '\r' || text.back() != '\n') {
    text.push_back('\r');
    text.push_back('\n');
  }

  Reset();
  text_ = std::move(text);
  records_ = std::move(records);
  textLength_ = text_.size();
  textCapacity_ = std::max({kMinLoadCapacity, textFile.size() * 8 + 64000, textLength_});
  lineCount_ = CountLines(0, textLength_ - 1);
  hasResult_ = true;
  modified_ = true;
  return true;
}

bool COCREditor::LoadExchangeFiles(const std::string& folder, int& lastError) {
  const std::filesystem::path base = std::filesystem::path(folder) / "atemp000";
  std::optional<std::string> files[3];
  const char* extensions[3] = {".idx", ".txt", ".c&e"};
  for (int i = 0; i < 3; ++i) {
    files[i] = win::ReadFileBytes(base.string() + extensions[i]);
    if (!files[i]) {
      lastError = kLoadErrorMissingFile;
      return false;
    }
  }
  auto bytes = [](const std::string& file) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  };
  return LoadExchangeData(bytes(*files[0]), bytes(*files[1]), bytes(*files[2]));
}

}  // namespace kvsdk
