// The update actions.
#include "UpdateActions.h"

#include <filesystem>

#include <stdlib.h>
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

constexpr int kEntryPauseMs = 1000;
constexpr size_t kMaxKeyPath = 255;
constexpr size_t kMaxReplaceText = 15;

// A path of the package as a file-system path.
std::string NativePath(const std::string& path) { return win::ToNativeSeparators(path); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// "HKEY_...\key" with a known root and a key below it, else false.
bool IsKeyBelowRoot(const std::string& path) {
  std::string root;
  std::string subKey;
  return path.find('\\') != std::string::npos && win::SplitRegistryPath(path, &root, &subKey) &&
         !subKey.empty();
}

}  // namespace

UpdateActions::UpdateActions(RunState& state, const UpdaterContext& context, const UpdateTexts& texts)
    : state_(state), context_(context), texts_(texts), package_(state.packagePath) {}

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

template <typename PerEntry>
void UpdateActions::RunEntries(const char* section, const char* countKey, const char* zeroMessage,
                               bool copyDialog, PerEntry perEntry) {
  UpdaterUi& ui = *context_.ui;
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
    for (const PatchEntry& entry : package_.Entries(section, count)) {
      perEntry(entry);
      if (!copyDialog && !state_.silent) ui.Pause(kEntryPauseMs);
    }
  }
  if (!state_.silent) ui.CloseProgress();
}

void UpdateActions::CopyFileAction() {
  RunEntries("CopyFile", "MaxFileNumber", "Max number is zero of copy file.", true, [&](const PatchEntry& e) {
    std::vector<std::string> fields = SplitFields(e.text);
    if (fields.size() != 2) return;
    std::optional<std::string> source = ExpandPathMacros(fields[0], state_.macros);
    std::optional<std::string> destination = ExpandPathMacros(fields[1], state_.macros);
    if (!source || !destination) return;
    if (!state_.silent) context_.ui->ShowCopy(texts_.msgUpdating + "  " + *source, *destination);
    CopyFileEntry(NativePath(*source), NativePath(*destination), e.number);
  });
}

void UpdateActions::CopyFileEntry(const std::string& source, const std::string& destination, int number) {
  if (win::CopyFileOver(source, destination)) return;
  // The destination is in use: stage the new file and finish the copy at the next start. Without a
  // staged file there is nothing to finish, so nothing is deferred.
  std::string staged = destination + ".bak";
  if (!win::CopyFileOver(source, staged)) return;
  state_.copyDeferred = true;
  win::RegistryStore& registry = *context_.registry;
  if (!registry.CreateKey(win::kRunOnceKey)) return;
  std::string name = "CopyFile" + std::to_string(number);
  registry.SetValue(win::kRunOnceKey, name,
                    win::RegValue::String("CMD.EXE /C COPY " + Quoted(staged) + " " + Quoted(destination)));
  registry.SetValue(win::kRunOnceKey, name + "_1",
                    win::RegValue::String("CMD.EXE /C DEL /Q " + Quoted(staged)));
}

void UpdateActions::CommandLineAction() {
  RunEntries("Command Line", "MaxCommandLineNumber", "Max number is zero of Command Line.", false,
             [&](const PatchEntry& e) {
               std::vector<std::string> fields = SplitFields(e.text, 2);
               std::optional<std::string> command = ExpandPathMacros(fields[0], state_.macros);
               if (!command) return;
               std::optional<long long> wait = fields.size() > 1 ? LeadingNumber(fields[1]) : std::nullopt;
               win::ChildProcess child = win::StartCommandLine(*command);
               if (wait.value_or(1) == 1) child.Wait();
             });
}

void UpdateActions::DosCommandAction() {
  RunEntries("DOS Command", "MaxDOSCommandNumber", "Max number is zero of DOS Command.", false,
             [&](const PatchEntry& e) {
               if (std::optional<std::string> command = ExpandPathMacros(e.text, state_.macros)) {
                 win::RunCommandInterpreter(*command);
               }
             });
}

void UpdateActions::IniAction() {
  RunEntries("Ini", "MaxIniNumber", "Max number is zero of update ini file.", false,
             [&](const PatchEntry& e) {
               std::vector<std::string> fields = SplitFields(e.text, 4);
               if (fields.size() < 2) return;
               std::optional<std::string> file = ExpandPathMacros(fields[0], state_.macros);
               std::optional<std::string> value =
                   fields.size() == 4 ? ExpandPathMacros(fields[3], state_.macros) : "";
               if (!file || !value) return;
               std::string path = NativePath(*file);
               if (path.find('/') == std::string::npos) {
                 // A bare file name is a file of the Windows folder, as with the profile functions.
                 std::error_code ec;
                 std::filesystem::create_directories(context_.windowsDir, ec);
                 path = win::JoinPath(context_.windowsDir, path);
               }
               std::u16string section = win::Utf8ToUtf16(fields[1]);
               if (fields.size() == 2) {
                 win::DeletePrivateProfileSection(section, path);
               } else {
                 win::WritePrivateProfileString(section, win::Utf8ToUtf16(fields[2]),
                                                win::Utf8ToUtf16(*value), path);
               }
             });
}

void UpdateActions::RegistryAction() {
  RunEntries("Registry", "MaxRegistryNumber", "Max number is zero of update registry.", false,
             [&](const PatchEntry& e) {
               std::vector<std::string> fields = SplitFields(e.text, 3);
               const std::string& key = fields[0];
               win::RegistryStore& registry = *context_.registry;
               if (!IsKeyBelowRoot(key) || !registry.CreateKey(key)) return;
               if (fields.size() == 1) {
                 for (const auto& [name, value] : registry.Values(key)) registry.DeleteValue(key, name);
                 registry.DeleteKey(key);
                 return;
               }
               const std::string& name = fields[1];
               if (fields.size() == 2) {
                 registry.DeleteValue(key, name);
                 return;
               }
               const std::string& data = fields[2];
               if (!data.empty() && data[0] == '#') {
                 long long number = LeadingNumber(std::string_view(data).substr(1)).value_or(0);
                 registry.SetValue(key, name, win::RegValue::Dword(static_cast<uint32_t>(number)));
               } else if (!data.empty() && data[0] == '@') {
                 registry.SetValue(key, name, win::RegValue::Binary(DecodeHexBytes(data.substr(1))));
               } else if (std::optional<std::string> text = ExpandPathMacros(data, state_.macros)) {
                 registry.SetValue(key, name, win::RegValue::String(*text));
               }
             });
}

void UpdateActions::ReplaceStringAction() {
  // The install folder is written with single separators from here on.
  std::string& folder = state_.macros.scannerDir;
  for (size_t pos; (pos = folder.find("\\\\")) != std::string::npos;) folder.erase(pos, 1);
  RunEntries("Replace String", "MaxReplaceStringNumber", "Max number is zero of replace String.", false,
             [&](const PatchEntry& e) {
               std::vector<std::string> fields = SplitFields(e.text, 3);
               if (fields.size() < 2 || fields[1].empty()) return;
               std::string newText = fields.size() == 3 ? fields[2] : std::string();
               // Longer texts do not fit their fields; a cut text would replace something else.
               if (fields[0].size() > kMaxKeyPath || fields[1].size() > kMaxReplaceText ||
                   newText.size() > kMaxReplaceText) {
                 return;
               }
               ReplaceStringInRegistry(fields[0], fields[1], newText);
             });
}

void UpdateActions::ReplaceStringInRegistry(const std::string& keyPath, const std::string& oldText,
                                            const std::string& newText) {
  std::string unique = MakeUniqueTempFile();
  std::string exported = win::JoinPath(context_.tempFolder, "Patch.reg");
  RunRegedit({"/a", exported, keyPath});
  if (std::optional<std::string> text = win::ReadFileBytes(exported)) {
    std::string replaced;
    size_t pos = 0;
    for (size_t hit; (hit = text->find(oldText, pos)) != std::string::npos; pos = hit + oldText.size()) {
      replaced.append(*text, pos, hit - pos);
      replaced += newText;
    }
    replaced.append(*text, pos);
    if (!unique.empty() && win::ReplaceFileBytes(unique, replaced) && win::CopyFileOver(unique, exported)) {
      RunRegedit({"/S", exported});
    }
  }
  ::unlink(exported.c_str());
  if (!unique.empty()) ::unlink(unique.c_str());
}

void UpdateActions::ShowProductInfoAction() {
  RunEntries("ShowProductInfo", "MaxShowProductInfoNumber", "Max number is zero of ShowProductInfo.", false,
             [&](const PatchEntry& e) {
               std::string unique = MakeUniqueTempFile();
               if (unique.empty()) return;
               RunRegedit({"/a", unique, e.text});
               std::optional<win::RegValue> desktop =
                   context_.registry->QueryValue(kUserShellFoldersKey, "Desktop");
               std::optional<std::string> folder = desktop ? desktop->AsString() : std::nullopt;
               std::string name = "Info" + std::to_string(e.number) + ".txt";
               std::string info = win::JoinPath(folder ? NativePath(*folder) : context_.driveRoot, name);
               bool copied = win::CopyFileOver(unique, info);
               ::unlink(unique.c_str());
               if (copied) win::StartProgram({"notepad.exe", info});
             });
}

std::string UpdateActions::MakeUniqueTempFile() const {
  std::string name = win::JoinPath(context_.tempFolder, "NEWXXXXXX");
  int fd = ::mkstemp(name.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return name;
}

void UpdateActions::RunRegedit(std::initializer_list<std::string> args) const {
  std::vector<std::string> argv = {"regedit"};
  argv.insert(argv.end(), args);
  win::StartProgram(argv).Wait();
}

}  // namespace setup
