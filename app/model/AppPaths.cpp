/*
 * Builds every path of the program from the common documents folder and the program folder, and
 * creates the work and temp folders without reporting failures. WorkFolderProblem then checks that
 * both folders exist and that the temp folder accepts a new file, turning the first failure into a
 * message for the user. PurgeFolder empties the temp folder. GetAppCaption prefers the program
 * folder's vtlocr.ini over the UI text. ReadIniNumber trims a profile value and hands it to
 * LeadingNumber for parsing.
 */
#include "AppPaths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "win/codepage.h"
#include "win/numbers.h"
#include "win/paths.h"
#include "win/profile.h"

namespace vtlocr {

AppPaths MakeAppPaths(const std::string& commonDocuments, const std::string& programFolder) {
  AppPaths p;
  // Normalising both folders to end with '/' lets the plain concatenations below produce paths
  // such as "<docs>/VTLOCR/tmp/".
  p.commonDocuments = win::WithTrailingSeparator(commonDocuments);
  p.workFolder = p.commonDocuments + "VTLOCR/";
  p.tempFolder = p.workFolder + "tmp/";
  p.engineFolder = p.workFolder + "tocr/";
  p.programFolder = win::WithTrailingSeparator(programFolder);
  p.settingsPath = p.workFolder + GetUserIniName();
  p.bridgeInfoPath = p.workFolder + "ocrbridge_info.ini";
  p.logPath = p.workFolder + "VtlOCR1.log";
  p.timingLogPath = p.workFolder + "vtlocrlog.txt";
  std::error_code ec;
  // create_directory is not recursive and must run before the temp folder's call, since tmp/ lies
  // inside the work folder. If the common documents folder is missing, both calls fail quietly.
  std::filesystem::create_directory(p.workFolder, ec);
  std::filesystem::create_directory(p.tempFolder, ec);
  return p;
}

std::string WorkFolderProblem(const AppPaths& paths) {
  const std::string advice =
      "; the program needs a documents folder it can write (VTL_COMMON_DOCUMENTS names another)";
  for (const std::string& folder : {paths.workFolder, paths.tempFolder}) {
    // The reason is the one making the folder gave ("Permission denied"); a look at the folder afterwards
    // only finds it missing.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::error_code looked;
    if (!std::filesystem::is_directory(folder, looked)) {
      // The creation error wins, then the lookup error. If neither is set, the path exists but is
      // something else, such as a plain file.
      const std::string reason = made     ? made.message()
                                 : looked ? looked.message()
                                          : std::string("not a folder");
      return "the folder " + folder + " cannot be made (" + reason + ")" + advice;
    }
  }
  // mkstemp replaces the trailing XXXXXX and creates the file exclusively, so a probe never
  // overwrites an existing file.
  std::string probe = paths.tempFolder + ".write-test-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0)
    return "the folder " + paths.tempFolder + " cannot be written (" + std::strerror(errno) + ")" + advice;
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

std::string ProgramFolder() {
  std::error_code ec;
  // Reads the Linux /proc link to the running executable. When it cannot be read, the current
  // directory "./" is used.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  return win::WithTrailingSeparator(self.parent_path().string());
}

bool PurgeFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // Iteration stops at the first error. Failed removals are ignored, so the result is always true.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code entryEc;
    const auto& entry = *it;
    // is_directory follows links but is_symlink does not, so a link to a folder is removed as a
    // link and never descended.
    if (entry.is_directory(entryEc) && !entry.is_symlink(entryEc)) {
      PurgeFolder(win::WithTrailingSeparator(entry.path().string()));
    } else {
      std::filesystem::remove(entry.path(), entryEc);
    }
  }
  return true;
}

std::u16string GetAppCaption(const std::string& programFolder, const UiTexts& texts) {
  // The empty default makes a missing or empty Title fall through to the UI text.
  std::u16string title = win::GetPrivateProfileString(
      u"Info", u"Title", u"", 1000, win::WithTrailingSeparator(programFolder) + "vtlocr.ini");
  if (!title.empty()) return title;
  return texts.LoadUiStringDef(u"IDS_AP_CAPTION", u"Lumedoc 6");
}

double LeadingNumber(std::u16string_view text) {
  std::string ascii;
  for (char16_t c : text) {
    // Copying stops at the first non-ASCII character. For "12３" only "12" is parsed.
    if (c > 0x7F) break;
    ascii.push_back(static_cast<char>(c));
  }
  return win::LeadingDecimal(ascii);
}

double ReadIniNumber(std::u16string_view section, std::u16string_view key, const std::string& iniPath) {
  // With the default "0," a missing key reads as 0. A value " 1 234,5" keeps "1234" and gives
  // 1234.
  std::u16string value = win::GetPrivateProfileString(section, key, u"0,", 30, iniPath);
  std::u16string kept;
  for (char16_t c : value) {
    if (c == u',') break;
    if (c != u' ') kept.push_back(c);
  }
  return LeadingNumber(kept);
}

bool FileHasContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char c;
  // Succeeds only if one byte can be read, so an empty file gives false.
  return static_cast<bool>(in.get(c));
}

}  // namespace vtlocr
