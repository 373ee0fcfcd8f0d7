// The registry as files: one REGEDIT4 text file per hive ("HKEY_LOCAL_MACHINE.reg", ...) under a root
// folder. Key paths and value names are matched without regard to case and keep the case they were
// created with; values keep the order they were set in. The same reader and writer serve the hive files,
// `regedit /a` exports and `regedit /s` imports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

// Value types, by their Windows numbers.
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

// A typed value. `data` holds the raw bytes: a string its UTF-8 text and the terminating NUL, a 32-bit
// number four little-endian bytes.
struct RegValue {
  uint32_t type = kRegNone;
  std::string data;

  static RegValue String(std::string_view text);
  static RegValue Dword(uint32_t number);
  static RegValue Binary(std::string bytes);

  // The text of a string value up to its first NUL, or std::nullopt for another type.
  std::optional<std::string> AsString() const;
  // The number of a REG_DWORD of four bytes, or std::nullopt.
  std::optional<uint32_t> AsDword() const;

  bool operator==(const RegValue&) const = default;
};

// One value line of a REGEDIT4 text. The default value has the empty name ("@"); a value without data
// ("name"=-) deletes the value on import.
struct RegFileValue {
  std::string name;
  std::optional<RegValue> value;
  bool operator==(const RegFileValue&) const = default;
};

// One key section of a REGEDIT4 text: the full key path ("HKEY_CURRENT_USER\Software\Test"), whether the
// section deletes the key and its subkeys ("[-path]"), and its value lines in order.
struct RegFileKey {
  std::string path;
  bool remove = false;
  std::vector<RegFileValue> values;
  bool operator==(const RegFileKey&) const = default;
};

// Parses REGEDIT4 text: the "REGEDIT4" line, then key sections with their value lines; blank lines and
// lines starting with ';' are skipped, a line ending in '\' goes on in the next. Returns std::nullopt,
// with the reason and line number in *error (when not null), for another header, a key path under an
// unknown root, or a line that cannot be read.
std::optional<std::vector<RegFileKey>> ParseRegFile(std::string_view text, std::string* error = nullptr);

// Writes keys as REGEDIT4 text with CR LF line ends. Strings that the quoted form cannot carry (line
// breaks, inner NULs, no terminating NUL) are written as hex(1).
std::string FormatRegFile(const std::vector<RegFileKey>& keys);

// Splits a full key path into its root, by the root's canonical name ("HKEY_LOCAL_MACHINE" ...), and the
// key path below it (empty for the root itself). Roots are compared without regard to case; a trailing
// '\' is dropped. Returns false for another root or an empty component ("a\\b").
bool SplitRegistryPath(std::string_view path, std::string* root, std::string* subKey);

// The hive files under one root folder. Every call reads the hive file it needs; a change is written back
// whole, under a lock, before the call returns, so that separate processes (the regedit stand-in) see each
// other's changes. A hive file that cannot be read makes every call on that hive fail, and it is never
// overwritten.
class RegistryStore {
 public:
  // A store in `rootFolder` (created when a key is first written).
  explicit RegistryStore(std::string rootFolder);
  // The store the suite uses: RegistryRoot() of systemfolders.h.
  static RegistryStore Default();

  const std::string& root() const { return root_; }

  // Opens the key for writing, creating it and its parents when missing. Returns false for a bad path
  // or when the hive cannot be read or written.
  bool CreateKey(std::string_view path);
  bool KeyExists(std::string_view path) const;

  // The value named `name` ("" is the default value), or std::nullopt when the key or value is missing.
  std::optional<RegValue> QueryValue(std::string_view path, std::string_view name) const;
  // Every value of the key in order; empty when it is missing.
  std::vector<std::pair<std::string, RegValue>> Values(std::string_view path) const;
  // The names of the key's direct subkeys.
  std::vector<std::string> SubKeys(std::string_view path) const;

  // Sets a value of an existing key (replacing one of the same name in its place). False when the key
  // is missing or the hive cannot be written.
  bool SetValue(std::string_view path, std::string_view name, const RegValue& value);
  // Deletes a value; false when the key or value is missing.
  bool DeleteValue(std::string_view path, std::string_view name);
  // Deletes a key that has no subkeys; false when it is missing, has subkeys or is a root.
  bool DeleteKey(std::string_view path);

  // Writes the key and its subkeys (every hive for an empty path) as a REGEDIT4 file. False when the
  // key is missing or the file cannot be written (an existing file is then unchanged).
  bool Export(std::string_view path, const std::string& file) const;
  // Applies a REGEDIT4 file: creates the keys of its sections and sets or deletes their values, and
  // deletes the keys of "[-path]" sections with their subkeys. Nothing is changed when the file cannot be
  // read or parsed (the reason goes to *error).
  bool Import(const std::string& file, std::string* error = nullptr);
  bool ImportText(std::string_view text, std::string* error = nullptr);

 private:
  std::string root_;
};

}  // namespace win
