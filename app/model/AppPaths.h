// The folders and files of the program, fixed at start-up, and the small helpers of the application that
// work on them: emptying the temp folder, the main-window caption, numbers from the bridge's info file.
#pragma once

#include <optional>
#include <string>

#include "UiTexts.h"

namespace vtlocr {

// All folders end with '/'.
struct AppPaths {
  std::string commonDocuments;  // the common documents folder
  std::string workFolder;       // <common documents>/VTLOCR/
  std::string tempFolder;       // <work>/tmp/
  std::string engineFolder;     // <work>/tocr/
  std::string programFolder;    // the folder of the program file
  std::string settingsPath;     // <work>/lang_<user>.ini
  std::string bridgeInfoPath;   // <work>/ocrbridge_info.ini
  std::string logPath;          // <work>/VtlOCR1.log
  std::string timingLogPath;    // <work>/vtlocrlog.txt
};

// Derives every path from the common documents folder and the program folder (either with or without a
// trailing '/') and creates the work and temp folders (failures are not reported: start-up goes on).
AppPaths MakeAppPaths(const std::string& commonDocuments, const std::string& programFolder);

// Why the program cannot keep its files in the work folder of `paths` (the folder or its temp folder cannot
// be made, or takes no new file), or empty when it can.
std::string WorkFolderProblem(const AppPaths& paths);

// The folder of the running program, with a trailing '/'.
std::string ProgramFolder();

// Deletes every file in `folder` and, descending, in its subfolders; the folders themselves remain and
// failed deletions are ignored. Symbolic links are removed, never followed. Returns true.
bool PurgeFolder(const std::string& folder);

// The caption: key Title of section Info of vtlocr.ini in the program folder (at most 999 characters),
// else the UI text IDS_AP_CAPTION with the default "Lumedoc 6".
std::u16string GetAppCaption(const std::string& programFolder, const UiTexts& texts);

// Reads `key` of `section` (default "0,", at most 29 characters), keeps what comes before the first comma,
// drops blanks and reads the rest as a decimal number (0 when it has none).
double ReadIniNumber(std::u16string_view section, std::u16string_view key, const std::string& iniPath);

// Reads the leading decimal number of `text` as _wtof does: blanks, a sign, digits, a fraction and an
// exponent; 0 when there is none.
double LeadingNumber(std::u16string_view text);

// True when the file opens for reading and is longer than 0 bytes.
bool FileHasContent(const std::string& path);

}  // namespace vtlocr
