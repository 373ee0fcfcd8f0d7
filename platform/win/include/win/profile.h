// Profile (INI) file reading and writing with the rules of the Windows profile functions: section and key
// are matched without regard to case, a value runs from after "=" to the end of its line with the blanks
// around it removed, and files are UTF-16LE with a byte-order mark or "ANSI" text (UTF-8 here).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Reads `key` of `section` from the profile file at `path` (a UTF-8 file-system path). Returns the value
// cut to `bufferSize` - 1 characters, as a caller's buffer of that many characters would hold it. When the
// file, the section or the key is missing the result is `defaultValue`, cut the same way. A bufferSize of
// 0 gives an empty string. Lines end at CR, LF or CR LF, so a value holding a bare line feed ends there.
// The first matching section is searched, and in it the first matching key. Every call sees the file as it
// is: the parsed file is kept between calls only while its inode, size and times are unchanged (and not for
// a file changed within a second before it was read, as a second write within one tick of a coarse file
// system clock would leave them unchanged). Safe on any thread.
std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, size_t bufferSize,
                                       const std::string& path);

// Reads `key` of `section` as a decimal integer: optional blanks, an optional sign, then digits; reading
// stops at the first other character (a value without digits gives 0). A missing file, section or key
// gives `defaultValue`.
int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         const std::string& path);

// Sets `key` of `section` to `value` in the profile file at `path`. The file is edited in place: the key's
// line is replaced, or a new "key=value" line is added after the last line of the section, or the section
// is added at the end; every other line keeps its bytes, and the file keeps its encoding. A missing file is
// created as UTF-8 text. The new content replaces the old file only once it is written whole. Returns
// false when the section or key is empty or holds a line break, the value holds a line break, or the file
// cannot be read or written (the old file is then unchanged).
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::string& path);

// The same rules over profile text already in memory (the bytes of a file), for callers that hold the
// text themselves and for tests.
std::u16string ReadProfileString(std::string_view fileBytes, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue,
                                 size_t bufferSize);

// Returns `fileBytes` with the key set as WritePrivateProfileString sets it, or an empty string when the
// section, key or value is unusable (see WritePrivateProfileString).
std::string EditProfileString(std::string_view fileBytes, std::u16string_view section,
                              std::u16string_view key, std::u16string_view value);

// Deletes the first section named `section` from the profile file at `path`: its header line and every
// line up to the next section header (WritePrivateProfileString with no key). Every other line keeps its
// bytes. Returns true when the file no longer holds the section (a missing file or section is no change);
// false when the file cannot be read or written, leaving it unchanged.
bool DeletePrivateProfileSection(std::u16string_view section, const std::string& path);

// The same over profile text in memory: `fileBytes` without the section (unchanged when it is missing).
std::string DeleteProfileSectionText(std::string_view fileBytes, std::u16string_view section);

// The key names of the first section named `section`, in file order (empty when it is missing).
std::vector<std::u16string> ReadProfileKeyNames(std::string_view fileBytes, std::u16string_view section);

}  // namespace win
