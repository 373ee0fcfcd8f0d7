// The text helpers of the update package: entry fields, path macros, hex data, line breaks in texts and
// paths relative to the updater's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The longest path or entry the package's fixed fields hold, terminator included.
inline constexpr size_t kMaxPatchPath = 260;

// The values the path macros stand for. Folders carry no trailing separator.
struct MacroValues {
  std::string windowsDir;         // <WindowsDir>
  std::string scannerDir;         // <ScannerDir>: the install folder
  std::string programFilesDir;    // <ProgramFilesDir>
  std::string commonFilesDir;     // <CommonFilesDir>
  std::string commonProgramsDir;  // <CommonProgramsDir>
  std::string commonStartupDir;   // <CommonStartupDir>
  std::string sourceDir;          // <SourceDir>: the updater's own folder
  std::string languageDir;        // <LanguageDir>: the updater's folder and the language name
};

// Splits an entry at its commas. Blanks at the start of a field are dropped, other blanks kept. With
// `maxFields` above 0, the last field takes the rest of the text, commas included. An empty text has no
// fields.
std::vector<std::string> SplitFields(std::string_view entry, size_t maxFields = 0);

// The length of `name` when `text` begins with it (compared without regard to case), else 0.
size_t MatchMacro(std::string_view text, std::string_view name);

// Replaces each macro of the table (tested in table order at every '<') by its value; a name in angle
// brackets that is not in the table stays as it is. Returns std::nullopt when the result does not fit a
// path field of kMaxPatchPath bytes: a cut path would name another file.
std::optional<std::string> ExpandPathMacros(std::string_view path, const MacroValues& macros);

// The first name in angle brackets (letters only, such as "<ScanerDir>") that is not a macro of the table,
// or empty when there is none. Such a name would stay in the expanded path as text.
std::string FindUnknownMacro(std::string_view path);

// The bytes of the hex digits of `digits` (either case), two digits a byte; a lone last digit is dropped.
// Std::nullopt when `digits` holds anything but hex digits: the bytes would not be the ones written.
std::optional<std::string> DecodeHexBytes(std::string_view digits);

// The number of a registry number field (the text after '#'): decimal digits only, at most 4294967295.
// Std::nullopt for anything else, which would store another number.
std::optional<uint32_t> ParseDwordData(std::string_view digits);

// A path that begins neither with a drive letter and colon nor with a separator, put after the updater's
// folder (which ends with a separator). Std::nullopt when the result does not fit a path field.
std::optional<std::string> MakeAbsoluteToSelf(std::string_view path, std::string_view updaterFolder);

// Replaces each backslash-n pair by CR LF.
std::string ExpandLineBreaks(std::string_view text);

// The leading decimal number of a field (blanks, a sign, digits), or std::nullopt when it has no digits.
std::optional<long long> LeadingNumber(std::string_view field);

}  // namespace setup
