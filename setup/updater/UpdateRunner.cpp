// The update run.
#include "UpdateRunner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// An absent value and a value that is not a string both come back as an empty text, so callers
// read empty as "unknown" and cannot tell the two apart.
std::string StringValue(const win::RegistryStore& registry, const char* key, const char* name) {
  std::optional<win::RegValue> value = registry.QueryValue(key, name);
  return value ? value->AsString().value_or(std::string()) : std::string();
}

// The check runs fstat on the descriptor it actually opened, so a path that cannot be opened, or
// one that opens as a directory, gives false; the UniqueFd closes the descriptor on return.
bool IsReadableFile(const std::string& path) {
  win::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

// Drops one trailing separator only: "/opt/app/" becomes "/opt/app", "/opt/app//" becomes
// "/opt/app/", and an empty path stays empty.
std::string WithoutTrailingSeparator(std::string path) {
  if (!path.empty() && win::IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// Compares the resolved forms, so a path such as "x/../PatchNT.ini" or a symlink to the package
// counts as the package itself.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

UpdateRunner::UpdateRunner(const UpdaterContext& context) : context_(context) {}

// Registry values that are missing leave their macro empty. updaterFolder is expected to end in a
// separator: with "/tmp/upd/" the package is "/tmp/upd/PatchNT.ini" and sourceDir is "/tmp/upd".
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

// Needs state_.language to be set first, which RunPackage does just before calling this. With
// language "German" the first try is "<updaterFolder>German/String.ini".
std::string UpdateRunner::ChooseTextFile() const {
  std::string own = context_.updaterFolder + state_.language + "/String.ini";
  if (IsReadableFile(own)) return own;
  std::string english = context_.updaterFolder + "English/String.ini";
  if (IsReadableFile(english)) return english;
  return state_.packagePath;
}

// The existence test uses the native-separator form joined with the program name, but the location
// is returned exactly as the registry stores it.
std::string UpdateRunner::FindInstalledProgram() const {
  std::string location = StringValue(*context_.registry, kUninstallKey, "InstallLocation");
  if (location.empty()) return std::string();
  std::string program = win::JoinPath(win::ToNativeSeparators(location), kProgramFileName);
  struct stat info {};
  return ::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? location : std::string();
}

// Reads errno as the failed CanOpenForUpdate left it. ETXTBSY means the program file is busy
// running, so closing the program can help and the user is asked; any other error ends the wait at
// once.
bool UpdateRunner::WaitForProgramToClose(const std::string& program) {
  while (!win::CanOpenForUpdate(program)) {
    if (errno != ETXTBSY) {
      // Closing the program would not help: say what is missing instead of asking again and again.
      state_.problems.push_back("cannot update " + program + ": " +
                                (errno == EACCES || errno == EPERM || errno == EROFS
                                     ? std::string("no permission to write it; run the update as a user "
                                                   "who may write the install folder")
                                     : std::string(std::strerror(errno))));
      return false;
    }
    // Declining records no problem, so RunPackage treats this as a plain cancel and deletes the
    // package.
    if (!context_.ui->AskRetry(texts_.msgApRunning, "Warning")) return false;
  }
  return true;
}

int UpdateRunner::Run() {
  // What an earlier update held back is finished first, as a session start would.
  std::vector<std::string> failures;
  win::RunPendingRunOnce(*context_.registry, &failures);
  for (const std::string& failure : failures) state_.problems.push_back("pending " + failure);
  int status = RunPackage();
  // Only a full apply is downgraded. Problems from the pending RunOnce commands count too, so they
  // alone can turn a status of 0 into 2.
  if (status == kUpdateApplied && !state_.problems.empty()) status = kUpdateAppliedPartially;
  Report(status);
  return status;
}

// Every line of the log gets the same stamp. If localtime_r fails, the stamp stays empty and the
// lines are written without one. The log is opened for appending, so earlier runs are kept.
void UpdateRunner::Report(int status) const {
  std::string text = "updater: " + state_.packagePath + ": " +
                     (status == kUpdateApplied            ? "the update was applied"
                      : status == kUpdateAppliedPartially ? "the update was applied, but not all of it"
                                                          : "the update was not applied") +
                     (state_.copyDeferred ? "; held-back copies finish at the next session start" : "") +
                     "\n";
  for (const std::string& problem : state_.problems) text += "updater: " + problem + "\n";
  std::fputs(text.c_str(), stderr);
  if (context_.logFile.empty()) return;
  std::FILE* log = std::fopen(context_.logFile.c_str(), "a");
  if (log == nullptr) {
    std::fprintf(stderr, "updater: cannot write the log %s: %s\n", context_.logFile.c_str(),
                 std::strerror(errno));
    return;
  }
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) != nullptr)
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  // Each piece of text ends in '\n' by construction, so splitting on newlines loses nothing after
  // the last one.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::fprintf(log, "%s%s\n", stamp, text.substr(start, end - start).c_str());
  }
  if (std::fclose(log) != 0) {
    std::fprintf(stderr, "updater: cannot write the log %s: %s\n", context_.logFile.c_str(),
                 std::strerror(errno));
  }
}

int UpdateRunner::RunPackage() {
  UpdaterUi& ui = *context_.ui;
  ReadStartValues();
  PatchScript package(state_.packagePath);
  // Only the value 1 counts as on; any other number, or a missing key, leaves the flag off.
  state_.silent = package.Int("Main", "Silent", 0) == 1;
  state_.installFailMode = package.Int("Main", "InstallFailMode", 0) == 1;
  state_.language = package.String("Main", std::to_string(context_.languageId), "", kMaxPatchPath);
  if (state_.language.empty()) state_.language = "English";
  state_.macros.languageDir = state_.macros.sourceDir + "/" + state_.language;
  state_.textFile = ChooseTextFile();
  // The texts are read before the package is checked for readability, so even the error below can
  // use the package's caption.
  texts_ = ReadUpdateTexts(PatchScript(state_.textFile));
  if (!IsReadableFile(state_.packagePath)) {
    // Nothing to apply, and nothing of a package to clean up.
    ui.ShowMessage(
        "This updater has no update package: " + state_.packagePath + " is missing or cannot be read.",
        texts_.caption, UpdaterUi::Icon::kError);
    return kUpdateNotApplied;
  }

  std::string location = FindInstalledProgram();
  if (location.empty()) {
    ui.ShowMessage(texts_.msgNotInstalled, texts_.notInstalledCaption, UpdaterUi::Icon::kError);
    CleanUp();
    return kUpdateNotApplied;
  }
  // The installed Version DWORD counts as 0 when it is missing or not a DWORD. With wanted 5, an
  // installed 5 stops the run and an installed 4 goes on; UpdateVersion 0 skips the check.
  if (int wanted = package.Int("Main", "UpdateVersion", 0); wanted != 0) {
    std::optional<win::RegValue> version = context_.registry->QueryValue(kUninstallKey, "Version");
    int installed = static_cast<int>(version ? version->AsDword().value_or(0) : 0);
    if (installed >= wanted) {
      ui.ShowMessage(texts_.msgWrongVersion, texts_.caption, UpdaterUi::Icon::kInformation);
      CleanUp();
      return kUpdateNotApplied;
    }
  }
  state_.macros.scannerDir = WithoutTrailingSeparator(location);
  // The regedit stand-in of the package beside the updater, else the installed one, else the one on PATH.
  std::string installedRegedit = win::JoinPath(win::ToNativeSeparators(state_.macros.scannerDir), "regedit");
  // The alias is set only when the updater folder holds no executable regedit and the installed
  // one is executable. Otherwise nothing is set, leaving the package's copy or the one on PATH.
  if (::access((context_.updaterFolder + "regedit").c_str(), X_OK) != 0 &&
      ::access(installedRegedit.c_str(), X_OK) == 0) {
    win::SetProgramAlias("regedit", installedRegedit);
  }

  if (!state_.silent) {
    bool failMode = state_.installFailMode;
    UpdaterUi::ConfirmTexts confirm{DialogCaption(failMode ? texts_.captionInstallFailMode : texts_.caption),
                                    failMode ? texts_.msgRunInstallFailMode : texts_.msgRun, texts_.yesButton,
                                    texts_.noButton};
    if (!ui.Confirm(confirm)) return kUpdateNotApplied;  // the package stays for another try
  }
  // Tells a cancel (no new problem, so the package is deleted) apart from a permission failure (a
  // problem was added, so the package is kept).
  size_t problemsBefore = state_.problems.size();
  if (!WaitForProgramToClose(
          win::JoinPath(win::ToNativeSeparators(state_.macros.scannerDir), kProgramFileName))) {
    // A package that could not be applied for want of permission stays, for a run by a user who may.
    if (state_.problems.size() == problemsBefore) CleanUp();
    return kUpdateNotApplied;
  }

  RunActions();
  // The restart offer needs Reboot and its texts, which the clean-up is about to delete.
  int reboot = package.Int("Main", "Reboot", 1);
  UpdaterUi::RebootTexts rebootTexts = ReadRebootTexts(reboot);
  CleanUp();

  if (state_.silent) return kUpdateApplied;
  // A deferred copy forces the restart offer even when Reboot is 0; the dialog then shows
  // msgUpdated. If the restart is declined with Reboot 0, the updated message follows as well.
  if ((reboot == 1 || state_.copyDeferred) && ui.AskRestart(rebootTexts)) {
    // This runs after CleanUp and still returns kUpdateApplied; Run turns the status into
    // kUpdateAppliedPartially because of this problem.
    if (!win::RestartSystem()) state_.problems.push_back("the restart could not be started");
  } else if (reboot == 0) {
    ui.ShowMessage(ExpandLineBreaks(texts_.msgUpdated), texts_.caption, UpdaterUi::Icon::kInformation);
  }
  return kUpdateApplied;
}

void UpdateRunner::RunActions() {
  // Rereads the package from its path instead of sharing RunPackage's copy.
  PatchScript package(state_.packagePath);
  std::string prePatch = package.String("Main", "PrePatchFile", "", kMaxPatchPath);
  if (!prePatch.empty()) {
    std::optional<std::string> expanded = ExpandPathMacros(prePatch, state_.macros);
    std::optional<std::string> path =
        expanded ? MakeAbsoluteToSelf(*expanded, context_.updaterFolder) : std::nullopt;
    // The whole value names the program: a folder with blanks stays one path.
    win::ChildProcess started = path ? win::StartProgram({*path}) : win::ChildProcess();
    if (!path) {
      state_.problems.push_back("PrePatchFile: the path \"" + prePatch + "\" is too long once expanded");
    } else if (!started.started()) {
      state_.problems.push_back("PrePatchFile: " + started.error());
    }
  }
  bool failMode = state_.installFailMode;
  state_.actionCaption = failMode ? texts_.captionInstallFailMode : texts_.caption;
  state_.actionText = failMode ? texts_.msgInfoFailMode : texts_.msgInfo;
  UpdateActions actions(state_, context_, texts_);
  std::vector<int> tooLong;
  // Reads TotalAction entries from [Main]. Names that are too long are collected in tooLong and
  // reported only after every readable action has run.
  for (const PatchEntry& entry : package.Entries("Main", package.Int("Main", "TotalAction", 0), &tooLong)) {
    if (!actions.Run(entry.text)) {
      state_.problems.push_back("Main " + std::to_string(entry.number) + ": unknown action \"" + entry.text +
                                "\"");
    }
  }
  for (int number : tooLong)
    state_.problems.push_back("Main " + std::to_string(number) + ": the name is too long");
}

// Any Reboot value other than 1 gets the updated message and no restart-now or restart-later
// texts.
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

// Each [DelFile] entry is a path under the updater folder. The results of unlink are ignored, so
// entries naming missing files are harmless, and so is deleting the text file when it is the
// package itself.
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
