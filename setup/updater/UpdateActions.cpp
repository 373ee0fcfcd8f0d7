// The update actions.
#include "UpdateActions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UpdaterUi.h"
#include "win/codepage.h"
#include "win/filecopy.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/restart.h"

namespace setup {
namespace {

// Pause after each entry of an action dialog, so the dialog stays readable. Copies do not pause.
constexpr int kEntryPauseMs = 1000;
constexpr size_t kMaxKeyPath = 255;
// Byte limits of the key path and of the old and new texts in a Replace String entry.
constexpr size_t kMaxReplaceText = 15;

// A path of the package as a file-system path.
std::string NativePath(const std::string& path) { return win::ToNativeSeparators(path); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Why "HKEY_...\key" is not a known root with a key below it, or empty when it is.
std::string KeyPathProblem(const std::string& path) {
  // The checks run in order: a backslash is present, the root is one that SplitRegistryPath knows,
  // then a key is named below the root. The first failure decides the message.
  std::string root;
  std::string subKey;
  if (path.find('\\') == std::string::npos) return Quoted(path) + " is not a root key, '\\' and a key";
  if (!win::SplitRegistryPath(path, &root, &subKey)) return "unknown root key in " + Quoted(path);
  if (subKey.empty()) return "the key " + Quoted(path) + " names no key below its root";
  return std::string();
}

// Why a copy to `destination` failed with `error`, in the words an administrator looks for.
std::string CopyFailure(const std::string& destination, int error) {
  // The parent folder is named only for ENOENT, where the missing folder is the likely cause.
  std::string folder = std::filesystem::path(destination).parent_path().string();
  if (error == ENOENT) return "the folder " + Quoted(folder) + " is missing";
  if (error == EACCES || error == EPERM || error == EROFS) {
    return "no permission to write " + Quoted(destination) + " (" + std::strerror(error) + ")";
  }
  return "cannot write " + Quoted(destination) + ": " + std::strerror(error);
}

}  // namespace

// package_ keeps its own copy of state.packagePath, so changing packagePath after construction
// does not reach it.
UpdateActions::UpdateActions(RunState& state, const UpdaterContext& context, const UpdateTexts& texts)
    : state_(state), context_(context), texts_(texts), package_(state.packagePath) {}

// The name is compared without regard to case, so "copyfile" runs CopyFileAction. A name not in
// the table, such as "DelFile", runs nothing and gives false.
bool UpdateActions::Run(std::string_view name) {
  using Action = void (UpdateActions::*)();
  static constexpr std::pair<std::string_view, Action> kActions[] = {
      {"CopyFile", &UpdateActions::CopyFileAction},
      {"Command Line", &UpdateActions::CommandLineAction},
      {"DOS Command", &UpdateActions::DosCommandAction},
      {"Ini", &UpdateActions::IniAction},
      {"Registry", &UpdateActions::RegistryAction},
      {"Replace String", &UpdateActions::ReplaceStringAction},
      {"ShowProductInfo", &UpdateActions::ShowProductInfoAction},
  };
  for (const auto& [actionName, action] : kActions) {
    if (win::EqualsIgnoreAsciiCase(actionName, name)) {
      (this->*action)();
      return true;
    }
  }
  return false;
}

// section_ is set by RunEntries, so a problem is labelled with the section most recently run.
void UpdateActions::Problem(int number, const std::string& why) {
  state_.problems.push_back(std::string(section_) + " " + std::to_string(number) + ": " + why);
}

std::optional<std::string> UpdateActions::ExpandPath(const std::string& field, int number) {
  // An unknown macro is reported before expansion, since expansion would leave it in the path as
  // text.
  if (std::string unknown = FindUnknownMacro(field); !unknown.empty()) {
    Problem(number, "unknown macro " + unknown + " in " + Quoted(field));
    return std::nullopt;
  }
  std::optional<std::string> path = ExpandPathMacros(field, state_.macros);
  if (!path) Problem(number, "the path " + Quoted(field) + " is too long once expanded");
  return path;
}

// Steps: set section_, open the copy or action dialog unless silent, read the count key (0 when
// missing), then handle entries 1 to count. A zero count shows an error message, even when silent,
// with the caption "info".
template <typename PerEntry>
void UpdateActions::RunEntries(const char* section, const char* countKey, const char* zeroMessage,
                               bool copyDialog, PerEntry perEntry) {
  UpdaterUi& ui = *context_.ui;
  section_ = section;
  if (!state_.silent) {
    if (copyDialog) {
      ui.OpenCopyProgress(texts_.caption, texts_.msgTo);
    } else {
      ui.OpenActionProgress(state_.actionCaption, state_.actionText);
    }
  }
  int count = package_.Int(section, countKey, 0);
  if (count == 0) {
    ui.ShowMessage(zeroMessage, "info", UpdaterUi::Icon::kError);
  } else {
    std::vector<int> tooLong;
    // Entries reads the package again, so changes made by earlier sections count. Keys numbered
    // above the count are never read.
    for (const PatchEntry& entry : package_.Entries(section, count, &tooLong)) {
      perEntry(entry);
      if (!copyDialog && !state_.silent) ui.Pause(kEntryPauseMs);
    }
    // Over-long entries are reported after all the others have run, in number order.
    for (int number : tooLong) Problem(number, "the entry is longer than its field of 259 characters");
  }
  if (!state_.silent) ui.CloseProgress();
}

void UpdateActions::CopyFileAction() {
  RunEntries("CopyFile", "MaxFileNumber", "Max number is zero of copy file.", true, [&](const PatchEntry& e) {
    // Without a limit, "a,b,c" gives three fields and is rejected. The destination is expanded
    // only when the source expanded, so an entry reports at most one expansion problem.
    std::vector<std::string> fields = SplitFields(e.text);
    if (fields.size() != 2) {
      Problem(e.number, "needs a source and a destination, found " + std::to_string(fields.size()) +
                            " fields in " + Quoted(e.text));
      return;
    }
    std::optional<std::string> source = ExpandPath(fields[0], e.number);
    std::optional<std::string> destination = source ? ExpandPath(fields[1], e.number) : std::nullopt;
    if (!source || !destination) return;
    if (!state_.silent) context_.ui->ShowCopy(texts_.msgUpdating + "  " + *source, *destination);
    CopyFileEntry(NativePath(*source), NativePath(*destination), e.number);
  });
}

void UpdateActions::CopyFileEntry(const std::string& source, const std::string& destination, int number) {
  struct stat info {};
  // The source must be a regular file, so a folder counts as missing.
  if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Problem(number, "the source " + Quoted(source) + " is missing");
    return;
  }
  if (win::CopyFileOver(source, destination)) return;
  // The errno left by CopyFileOver decides the case: only ETXTBSY (a file in use by a running
  // program) leads to staging.
  if (errno != ETXTBSY) {
    Problem(number, "cannot copy " + Quoted(source) + ": " + CopyFailure(destination, errno));
    return;
  }
  // The destination is a running program's file: stage the new file and finish the copy at the next
  // start. Only a staged file with both of its commands recorded is a deferred copy; anything less is
  // undone, so that no stale staged file stays behind.
  std::string staged = destination + ".bak";
  if (!win::CopyFileOver(source, staged)) {
    Problem(number, Quoted(destination) +
                        " is in use, and staging the new file failed: " + CopyFailure(staged, errno));
    return;
  }
  win::RegistryStore& registry = *context_.registry;
  std::string name = "CopyFile" + std::to_string(number);
  // The && chain stops at the first failure: create the key, write the COPY command, then the DEL
  // command. For entry 3 the values are "CopyFile3" and "CopyFile3_1".
  bool recorded = registry.CreateKey(win::kRunOnceKey) &&
                  registry.SetValue(win::kRunOnceKey, name,
                                    win::RegValue::String("CMD.EXE /C COPY " + Quoted(staged) + " " +
                                                          Quoted(destination))) &&
                  registry.SetValue(win::kRunOnceKey, name + "_1",
                                    win::RegValue::String("CMD.EXE /C DEL /Q " + Quoted(staged)));
  if (!recorded) {
    // Deleting the first value covers the case where it was written but the second was not.
    registry.DeleteValue(win::kRunOnceKey, name);
    ::unlink(staged.c_str());
    Problem(number, Quoted(destination) + " is in use, and the copy at the next start could not be recorded");
    return;
  }
  state_.copyDeferred = true;
}

void UpdateActions::CommandLineAction() {
  RunEntries("Command Line", "MaxCommandLineNumber", "Max number is zero of Command Line.", false,
             [&](const PatchEntry& e) {
               // Entries are never empty, so fields[0] always exists. The command is expanded
               // without the unknown-macro check. The second field says whether to wait: missing
               // or not numeric means wait, "1" means wait, and any other number, such as "0" or
               // "2", starts the command without waiting for it.
               std::vector<std::string> fields = SplitFields(e.text, 2);
               std::optional<std::string> command = ExpandPathMacros(fields[0], state_.macros);
               if (!command) {
                 Problem(e.number, "the command " + Quoted(fields[0]) + " is too long once expanded");
                 return;
               }
               std::optional<long long> wait = fields.size() > 1 ? LeadingNumber(fields[1]) : std::nullopt;
               win::ChildProcess child = win::StartCommandLine(*command);
               if (!child.started()) {
                 Problem(e.number, child.error());
               } else if (wait.value_or(1) == 1) {
                 if (int status = child.Wait(); status != 0) {
                   Problem(e.number, Quoted(*command) + " ended with status " + std::to_string(status));
                 }
               }
             });
}

void UpdateActions::DosCommandAction() {
  RunEntries("DOS Command", "MaxDOSCommandNumber", "Max number is zero of DOS Command.", false,
             [&](const PatchEntry& e) {
               // The whole entry is one command, commas included. A non-zero exit status is
               // reported.
               std::optional<std::string> command = ExpandPathMacros(e.text, state_.macros);
               if (!command) {
                 Problem(e.number, "the command " + Quoted(e.text) + " is too long once expanded");
               } else if (int status = win::RunCommandInterpreter(*command); status != 0) {
                 Problem(e.number, Quoted(*command) + " ended with status " + std::to_string(status));
               }
             });
}

void UpdateActions::IniAction() {
  RunEntries("Ini", "MaxIniNumber", "Max number is zero of update ini file.", false,
             [&](const PatchEntry& e) {
               // Fields: file, section, key, value, with the value keeping its commas. Two fields
               // delete the section, three write an empty value, and four write the value after
               // macro expansion.
               std::vector<std::string> fields = SplitFields(e.text, 4);
               if (fields.size() < 2) {
                 Problem(e.number, "needs a file and a section in " + Quoted(e.text));
                 return;
               }
               std::optional<std::string> file = ExpandPath(fields[0], e.number);
               if (!file) return;
               std::optional<std::string> value =
                   fields.size() == 4 ? ExpandPathMacros(fields[3], state_.macros) : "";
               if (!value) {
                 Problem(e.number, "the value " + Quoted(fields[3]) + " is too long once expanded");
                 return;
               }
               std::string path = NativePath(*file);
               if (path.find('/') == std::string::npos) {
                 // A bare file name is a file of the Windows folder, as with the profile functions.
                 std::error_code ec;
                 // A failure to create the Windows folder is ignored here; the write that follows
                 // reports it.
                 std::filesystem::create_directories(context_.windowsDir, ec);
                 path = win::JoinPath(context_.windowsDir, path);
               }
               std::u16string section = win::Utf8ToUtf16(fields[1]);
               // errno is cleared so that a failure which sets no errno can be told apart and
               // reported as an unusable section or key.
               errno = 0;
               bool written = fields.size() == 2
                                  ? win::DeletePrivateProfileSection(section, path)
                                  : win::WritePrivateProfileString(section, win::Utf8ToUtf16(fields[2]),
                                                                   win::Utf8ToUtf16(*value), path);
               if (!written) {
                 int error = errno;
                 Problem(e.number, "cannot update " + Quoted(path) + ": " +
                                       (error == 0 ? std::string("the section or key is unusable")
                                                   : CopyFailure(path, error)));
               }
             });
}

void UpdateActions::RegistryAction() {
  RunEntries("Registry", "MaxRegistryNumber", "Max number is zero of update registry.", false,
             [&](const PatchEntry& e) {
               // Fields: key, value name, data, with the data keeping its commas. One field
               // deletes the key, two delete the value, and three set it.
               std::vector<std::string> fields = SplitFields(e.text, 3);
               const std::string& key = fields[0];
               win::RegistryStore& registry = *context_.registry;
               if (std::string why = KeyPathProblem(key); !why.empty()) {
                 Problem(e.number, why);
                 return;
               }
               // The value is checked before the key is made, so that a bad entry leaves nothing behind.
               std::optional<win::RegValue> value;
               if (fields.size() == 3) {
                 const std::string& data = fields[2];
                 // "#42" gives the 32-bit number 42, "@0aff" gives the bytes 0x0A 0xFF, and any
                 // other data is an expanded string. "@0g" and "#-1" are rejected before anything
                 // is written.
                 if (!data.empty() && data[0] == '#') {
                   if (std::optional<uint32_t> number = ParseDwordData(std::string_view(data).substr(1))) {
                     value = win::RegValue::Dword(*number);
                   } else {
                     Problem(e.number, Quoted(data) + " is not a number from 0 to 4294967295");
                     return;
                   }
                 } else if (!data.empty() && data[0] == '@') {
                   if (std::optional<std::string> bytes = DecodeHexBytes(std::string_view(data).substr(1))) {
                     value = win::RegValue::Binary(*bytes);
                   } else {
                     Problem(e.number, Quoted(data) + " holds a character that is not a hex digit");
                     return;
                   }
                 } else if (std::optional<std::string> text = ExpandPathMacros(data, state_.macros)) {
                   value = win::RegValue::String(*text);
                 } else {
                   Problem(e.number, "the data " + Quoted(data) + " is too long once expanded");
                   return;
                 }
               }
               // The key is opened or created even for the deleting forms, so deleting a missing
               // key first creates it.
               if (!registry.CreateKey(key)) {
                 Problem(e.number, "cannot open or create the key " + Quoted(key));
                 return;
               }
               if (fields.size() == 1) {
                 // The values are removed one by one before DeleteKey; a failed DeleteValue is not
                 // reported, but a failed DeleteKey is.
                 for (const auto& [name, old] : registry.Values(key)) registry.DeleteValue(key, name);
                 if (!registry.DeleteKey(key)) Problem(e.number, "cannot delete the key " + Quoted(key));
               } else if (fields.size() == 2) {
                 registry.DeleteValue(key, fields[1]);
               } else if (!registry.SetValue(key, fields[1], *value)) {
                 Problem(e.number, "cannot set the value " + Quoted(fields[1]) + " of " + Quoted(key));
               }
             });
}

void UpdateActions::ReplaceStringAction() {
  // The install folder is written with single separators from here on.
  std::string& folder = state_.macros.scannerDir;
  // Each search starts again from the front, so every run of backslashes collapses to one:
  // "C:\\\\App" becomes "C:\\App". The change holds for every later action that uses <ScannerDir>.
  for (size_t pos; (pos = folder.find("\\\\")) != std::string::npos;) folder.erase(pos, 1);
  RunEntries("Replace String", "MaxReplaceStringNumber", "Max number is zero of replace String.", false,
             [&](const PatchEntry& e) {
               std::vector<std::string> fields = SplitFields(e.text, 3);
               // The new text may be empty, which removes each occurrence of the old one.
               if (fields.size() < 2 || fields[1].empty()) {
                 Problem(e.number, "needs a key and the text to replace in " + Quoted(e.text));
                 return;
               }
               std::string newText = fields.size() == 3 ? fields[2] : std::string();
               // Longer texts do not fit their fields; a cut text would replace something else.
               if (fields[0].size() > kMaxKeyPath || fields[1].size() > kMaxReplaceText ||
                   newText.size() > kMaxReplaceText) {
                 Problem(e.number,
                         "a key longer than 255 characters or a text longer than 15 in " + Quoted(e.text));
                 return;
               }
               ReplaceStringInRegistry(fields[0], fields[1], newText, e.number);
             });
}

void UpdateActions::ReplaceStringInRegistry(const std::string& keyPath, const std::string& oldText,
                                            const std::string& newText, int number) {
  // The key is exported to Patch.reg in the temp folder. The export is edited, written to a unique
  // temp file, copied back over Patch.reg, and imported silently with /S.
  std::string unique = MakeUniqueTempFile();
  std::string exported = win::JoinPath(context_.tempFolder, "Patch.reg");
  if (std::string failed = RunRegedit({"/a", exported, keyPath}); !failed.empty()) Problem(number, failed);
  if (std::optional<std::string> text = win::ReadFileBytes(exported)) {
    std::string replaced;
    size_t pos = 0;
    // Replacement runs left to right without overlaps, and the search goes on in the original text
    // after each hit, so a new text that contains the old one cannot loop. Example: "aXXXXb" with
    // old "XX" and new "X" gives "aXXb".
    for (size_t hit; (hit = text->find(oldText, pos)) != std::string::npos; pos = hit + oldText.size()) {
      replaced.append(*text, pos, hit - pos);
      replaced += newText;
    }
    replaced.append(*text, pos);
    if (!unique.empty() && win::ReplaceFileBytes(unique, replaced) && win::CopyFileOver(unique, exported)) {
      if (std::string failed = RunRegedit({"/S", exported}); !failed.empty()) Problem(number, failed);
    } else {
      Problem(number, "cannot write the changed export " + Quoted(exported));
    }
  }
  ::unlink(exported.c_str());
  // Both files are removed on every path once the export has been handled.
  if (!unique.empty()) ::unlink(unique.c_str());
}

void UpdateActions::ShowProductInfoAction() {
  RunEntries(
      "ShowProductInfo", "MaxShowProductInfoNumber", "Max number is zero of ShowProductInfo.", false,
      [&](const PatchEntry& e) {
        // The entry text is the key to export. The export goes to a unique temp file and is copied
        // to "Info<n>.txt" on the user's desktop (the drive root when no Desktop value is set),
        // then opened in notepad without waiting for it.
        std::string unique = MakeUniqueTempFile();
        if (unique.empty()) {
          Problem(e.number, "cannot make a file in the temp folder " + Quoted(context_.tempFolder));
          return;
        }
        // An export that failed would show an empty file.
        if (std::string failed = RunRegedit({"/a", unique, e.text}); !failed.empty()) {
          Problem(e.number, failed);
          ::unlink(unique.c_str());
          return;
        }
        std::optional<win::RegValue> desktop = context_.registry->QueryValue(kUserShellFoldersKey, "Desktop");
        std::optional<std::string> folder = desktop ? desktop->AsString() : std::nullopt;
        std::string name = "Info" + std::to_string(e.number) + ".txt";
        std::string info = win::JoinPath(folder ? NativePath(*folder) : context_.driveRoot, name);
        bool copied = win::CopyFileOver(unique, info);
        // errno is saved before unlink, which can change it.
        int error = errno;
        ::unlink(unique.c_str());
        if (!copied) {
          Problem(e.number, "cannot write " + Quoted(info) + ": " + CopyFailure(info, error));
        } else if (win::ChildProcess shown = win::StartProgram({"notepad.exe", info}); !shown.started()) {
          Problem(e.number, shown.error());
        }
      });
}

std::string UpdateActions::MakeUniqueTempFile() const {
  std::string name = win::JoinPath(context_.tempFolder, "NEWXXXXXX");
  // mkstemp replaces the trailing XXXXXX in place and creates the file. Only the descriptor is
  // closed; the file stays for the caller to fill and remove. An empty result means failure.
  int fd = ::mkstemp(name.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return name;
}

std::string UpdateActions::RunRegedit(std::initializer_list<std::string> args) const {
  std::vector<std::string> argv = {"regedit"};
  argv.insert(argv.end(), args);
  win::ChildProcess child = win::StartProgram(argv);
  if (!child.started()) return child.error();
  std::string line;
  // The command line is built only for the failure message.
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
  int status = child.Wait();
  // Empty on success, otherwise the start error or the command with its exit status.
  return status == 0 ? std::string() : line + " failed (status " + std::to_string(status) + ")";
}

}  // namespace setup
