// Reading the update package PatchNT.ini and the text file String.ini with the profile functions: every
// call reads the file again, as the profile functions do, so that changes made by earlier actions count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// One entry of an action section: its number and text.
struct PatchEntry {
  int number = 0;
  std::string text;
  bool operator==(const PatchEntry&) const = default;
};

class PatchScript {
 public:
  explicit PatchScript(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The key as a number (GetPrivateProfileInt), or `defaultValue` when the file, section or key is missing.
  int Int(std::string_view section, std::string_view key, int defaultValue) const;
  // The key's text cut to `bufferSize` - 1 characters, or `defaultValue` when missing.
  std::string String(std::string_view section, std::string_view key, std::string_view defaultValue,
                     size_t bufferSize) const;

  // The entries "1" ... `count` of `section` in number order. Missing and empty entries are left out, and
  // so is an entry too long for its field, which would be cut into another path or command: its number
  // is added to `tooLong` when given.
  std::vector<PatchEntry> Entries(std::string_view section, int count,
                                  std::vector<int>* tooLong = nullptr) const;

  // The same over the bytes of a package.
  static std::vector<PatchEntry> EntriesOf(std::string_view fileBytes, std::string_view section, int count,
                                           std::vector<int>* tooLong = nullptr);

 private:
  std::string path_;
};

}  // namespace setup
