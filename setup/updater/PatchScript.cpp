// PatchNT.ini and String.ini through the profile functions.
#include "PatchScript.h"

#include <algorithm>
#include <optional>

#include "PatchFields.h"
#include "win/codepage.h"
#include "win/fileio.h"
#include "win/profile.h"

namespace setup {
namespace {

// A key name that is a plain decimal number from 1 to `count`, as the key "n" would be written.
std::optional<int> EntryNumber(std::u16string_view name, int count) {
  // A leading zero is rejected, so "01" is not entry 1; only the spelling that std::to_string
  // gives is kept. Ten digits keep the value below 10^10, within long long.
  if (name.empty() || name.size() > 10 || name[0] == u'0') return std::nullopt;
  long long number = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + (c - u'0');
  }
  // With a count of 0 or below, every name is rejected.
  if (number > count) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

int PatchScript::Int(std::string_view section, std::string_view key, int defaultValue) const {
  return win::GetPrivateProfileInt(win::Utf8ToUtf16(section), win::Utf8ToUtf16(key), defaultValue, path_);
}

std::string PatchScript::String(std::string_view section, std::string_view key, std::string_view defaultValue,
                                size_t bufferSize) const {
  return win::Utf16ToUtf8(win::GetPrivateProfileString(win::Utf8ToUtf16(section), win::Utf8ToUtf16(key),
                                                       win::Utf8ToUtf16(defaultValue), bufferSize, path_));
}

std::vector<PatchEntry> PatchScript::Entries(std::string_view section, int count,
                                             std::vector<int>* tooLong) const {
  // A file that cannot be read counts as empty bytes, which give no entries.
  return EntriesOf(win::ReadFileBytes(path_).value_or(std::string()), section, count, tooLong);
}

std::vector<PatchEntry> PatchScript::EntriesOf(std::string_view fileBytes, std::string_view section,
                                               int count, std::vector<int>* tooLong) {
  // Only the keys the section holds are read: a count far above them would otherwise mean as many reads.
  std::u16string wideSection = win::Utf8ToUtf16(section);
  std::vector<int> numbers;
  for (const std::u16string& name : win::ReadProfileKeyNames(fileBytes, wideSection)) {
    if (std::optional<int> number = EntryNumber(name, count)) numbers.push_back(*number);
  }
  // Sorting puts the entries in number order, and std::unique means each number is read once even
  // if its name comes back more than once.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<PatchEntry> entries;
  for (int number : numbers) {
    std::u16string key = win::Utf8ToUtf16(std::to_string(number));
    // The 65536-unit buffer is far above kMaxPatchPath, so an over-long entry keeps its length and
    // is reported rather than cut below the limit.
    std::string text = win::Utf16ToUtf8(win::ReadProfileString(fileBytes, wideSection, key, u"", 1 << 16));
    if (text.size() >= kMaxPatchPath && tooLong != nullptr) tooLong->push_back(number);
    if (text.empty() || text.size() >= kMaxPatchPath) continue;
    entries.push_back({number, std::move(text)});
  }
  return entries;
}

}  // namespace setup
