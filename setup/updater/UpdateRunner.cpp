// The update run.
#include "UpdateRunner.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UpdateActions.h"
#include "win/filecopy.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/restart.h"

namespace setup {
namespace {

std::string StringValue(const win::RegistryStore& registry, const char* key, const char* name) {
  std::optional<win::RegValue> value = registry.QueryValue(key, name);
  return value ? value->AsString().value_or(std::string()) : std::string();
}

bool IsReadableFile(const std::string& path) {
  win::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithoutTrailingSeparator(std::string path) {
  if (!path.empty() && win::IsPathSeparator(path.back())) path.pop_back();
  return path;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

UpdateRunner::UpdateRunner(const UpdaterContext& context) : context_(context) {}

void UpdateRunner::ReadStartValues() {
  const win::RegistryStore& registry = *context_.registry;
  MacroValues& m = state_.macros;
  m.windowsDir = context_.windowsDir;
  m.programFilesDir = StringValue(registry, kCurrentVersionKey, "ProgramFilesDir");
  m.commonFilesDir = StringValue(registry, kCurrentVersionKey, "CommonFilesDir");
  m.commonProgramsDir = StringValue(registry, kCommonShellFoldersKey, "Common Programs");
  m.commonStartupDir = StringValue(registry, kCommonShellFoldersKey, "Common Startup");
  state_.packagePath = context_.updaterFolder + "PatchNT.ini";
  m.sourceDir = WithoutTrailingSeparator(context_.updaterFolder);
}

std::string UpdateRunner::ChooseTextFile() const {
  std::string own = context_.updaterFolder + state_.language + "/String.ini";
  if (IsReadableFile(own)) return own;
  std::string english = context_.updaterFolder + "English/String.ini";
  if (IsReadableFile(english)) return english;
  return state_.packagePath;
}

std::string UpdateRunner::FindInstalledProgram() const {
  std::string location = StringValue(*context_.registry, kUninstallKey, "InstallLocation");
  if (location.empty()) return std::string();
  std::string program = win::JoinPath(win::ToNativeSeparators(location), kProgramFileName);
  struct stat info {};
  return ::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? location : std::string();
}

bool UpdateRunner::WaitForProgramToClose(const std::string& program) const {
  while (!win::CanOpenForUpdate(program)) {
    if (!context_.ui->AskRetry(texts_.msgApRunning, "Warning")) return false;
  }
  return true;
}

int UpdateRunner::Run() {
  UpdaterUi& ui = *context_.ui;
  ReadStartValues();
  PatchScript package(state_.packagePath);
  state_.silent = package.Int("Main", "Silent", 0) == 1;
  state_.installFailMode = package.Int("Main", "InstallFailMode", 0) == 1;
  state_.language = package.String("Main", std::to_string(context_.languageId), "", kMaxPatchPath);
  if (state_.language.empty()) state_.language = "English";
  state_.macros.languageDir = state_.macros.sourceDir + "/" + state_.language;
  state_.textFile = ChooseTextFile();
  texts_ = ReadUpdateTexts(PatchScript(state_.textFile));

  std::string location = FindInstalledProgram();
  if (location.empty()) {
    ui.ShowMessage(texts_.msgNotInstalled, texts_.notInstalledCaption, UpdaterUi::Icon::kError);
    CleanUp();
    return 0;
  }
  if (int wanted = package.Int("Main", "UpdateVersion", 0); wanted != 0) {
    std::optional<win::RegValue> version = context_.registry->QueryValue(kUninstallKey, "Version");
    int installed = static_cast<int>(version ? version->AsDword().value_or(0) : 0);
    if (installed >= wanted) {
      ui.ShowMessage(texts_.msgWrongVersion, texts_.caption, UpdaterUi::Icon::kInformation);
      CleanUp();
      return 0;
    }
  }
  state_.macros.scannerDir = WithoutTrailingSeparator(location);

  if (!state_.silent) {
    bool failMode = state_.installFailMode;
    UpdaterUi::ConfirmTexts confirm{DialogCaption(failMode ? texts_.captionInstallFailMode : texts_.caption),
                                    failMode ? texts_.msgRunInstallFailMode : texts_.msgRun, texts_.yesButton,
                                    texts_.noButton};
    if (!ui.Confirm(confirm)) return 0;  // the package stays for another try
  }
  if (!WaitForProgramToClose(
          win::JoinPath(win::ToNativeSeparators(state_.macros.scannerDir), kProgramFileName))) {
    CleanUp();
    return 0;
  }

  RunActions();
  // The restart offer needs Reboot and its texts, which the clean-up is about to delete.
  int reboot = package.Int("Main", "Reboot", 1);
  UpdaterUi::RebootTexts rebootTexts = ReadRebootTexts(reboot);
  CleanUp();

  if (state_.silent) return 0;
  if ((reboot == 1 || state_.copyDeferred) && ui.AskRestart(rebootTexts)) {
    win::RestartSystem();
  } else if (reboot == 0) {
    ui.ShowMessage(ExpandLineBreaks(texts_.msgUpdated), texts_.caption, UpdaterUi::Icon::kInformation);
  }
  return 0;
}

void UpdateRunner::RunActions() {
  PatchScript package(state_.packagePath);
  std::string prePatch = package.String("Main", "PrePatchFile", "", kMaxPatchPath);
  if (!prePatch.empty()) {
    std::optional<std::string> expanded = ExpandPathMacros(prePatch, state_.macros);
    std::optional<std::string> path =
        expanded ? MakeAbsoluteToSelf(*expanded, context_.updaterFolder) : std::nullopt;
    // The whole value names the program: a folder with blanks stays one path.
    if (path) win::StartProgram({*path});
  }
  bool failMode = state_.installFailMode;
  state_.actionCaption = failMode ? texts_.captionInstallFailMode : texts_.caption;
  state_.actionText = failMode ? texts_.msgInfoFailMode : texts_.msgInfo;
  UpdateActions actions(state_, context_, texts_);
  for (const PatchEntry& entry : package.Entries("Main", package.Int("Main", "TotalAction", 0))) {
    actions.Run(entry.text);
  }
}

UpdaterUi::RebootTexts UpdateRunner::ReadRebootTexts(int reboot) const {
  bool failMode = state_.installFailMode;
  UpdaterUi::RebootTexts t;
  t.caption = DialogCaption(failMode ? texts_.captionInstallFailMode : texts_.caption);
  if (reboot == 1) {
    t.text = failMode ? texts_.msgRebootInstallFailMode : texts_.msgReboot;
    t.restartNow = texts_.msgRebootYes;
    t.restartLater = texts_.msgRebootNo;
  } else {
    t.text = texts_.msgUpdated;
  }
  t.ok = texts_.okButton;
  t.cancel = texts_.cancelButton;
  return t;
}

void UpdateRunner::CleanUp() {
  PatchScript package(state_.packagePath);
  for (const PatchEntry& entry : package.Entries("DelFile", package.Int("DelFile", "MaxFileNumber", 0))) {
    std::string path = context_.updaterFolder + win::ToNativeSeparators(entry.text);
    if (!SameFile(path, state_.packagePath)) ::unlink(path.c_str());
  }
  ::unlink(state_.packagePath.c_str());
  ::unlink(state_.textFile.c_str());
}

}  // namespace setup
