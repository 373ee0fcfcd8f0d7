/*
 * Tests UpdateRunner, which drives a whole update. It finishes copies held back earlier, checks
 * that the suite is installed and the package is newer, and picks a strings file by language. It
 * then asks to go on, waits while the program is running, runs the package's listed actions,
 * deletes the package, and may offer a restart. Run returns kUpdateApplied,
 * kUpdateAppliedPartially or kUpdateNotApplied. Most tests run the runner in process with the
 * scripted ui_ and a restart hook; others start the built updater program with no display and read
 * its exit status and standard error. ConsoleUpdaterUi is also tested for its default answers, and
 * a last test seeds an install with the install script and updates it.
 */
#include "UpdateRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "ConsoleUpdaterUi.h"
#include "SetupTestSupport.h"
#include "win/codepage.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/restart.h"

namespace setup {
namespace {

class UpdateRunnerTest : public test::ScratchSystemTest {
 protected:
  void TearDown() override {
    // The hook captures this, so it is cleared before the fixture goes away.
    win::SetRestartHook(nullptr);
    ScratchSystemTest::TearDown();
  }
  // Each call builds a fresh runner over the same context_, so ui_ records and restarts_ add up
  // across calls.
  int Run() { return UpdateRunner(context_).Run(); }
  // Records restarts instead of making them.
  void HookRestart() {
    win::SetRestartHook([this] {
      ++restarts_;
      // Answering true reports the restart as made without making one; restarts_ stays 0 when
      // every offer is declined.
      return true;
    });
  }
  // Runs the real updater program from the package folder (with the library it loads), without a
  // display, under `env` (VAR=value words), as user nobody when `asNobody`. Returns its exit status and
  // standard error.
  std::pair<int, std::string> RunUpdaterProgram(const std::string& env, bool asNobody = false) {
    // The program looks for PatchNT.ini beside itself, so it and its library are copied into the
    // package folder.
    for (const char* file : {"updater", "libvtlwin.so"}) {
      EXPECT_TRUE(win::CopyFileOver(VTL_BIN_DIR "/" + std::string(file), Path("update dir/") + file));
    }
    // Unsetting the display variables makes the program use its console UI unless env sets one
    // back; setpriv drops to uid and gid 65534 with no groups.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env + " " +
                          (asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") + "\"" +
                          Path("update dir/updater") + "\" 2>\"" + Path("errors.txt") + "\"";
    int raw = std::system(command.c_str());
    // std::system returns a wait status; an abnormal end is reported as -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("errors.txt")};
  }
  int restarts_ = 0;
};

TEST_F(UpdateRunnerTest, NotInstalledIsToldAndThePackageDeleted) {
  // No Install call is made, so the suite is not registered. The DelFile list still deletes
  // new.dll and the package, leaving keep.dll.
  WritePackage("[Main]\nSilent=1\n[DelFile]\nMaxFileNumber=2\n1=new.dll\n2=PatchNT.ini\n");
  Write("update dir/new.dll", "x");
  Write("update dir/keep.dll", "x");
  EXPECT_EQ(Run(), kUpdateNotApplied);
  ASSERT_EQ(ui_.messages.size(), 1u);  // even in silent mode
  EXPECT_EQ(ui_.messages[0].text, "The Lumedoc are not installed!");
  EXPECT_EQ(ui_.messages[0].caption, "Lumedoc Update Program");
  EXPECT_EQ(ui_.messages[0].icon, UpdaterUi::Icon::kError);
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"keep.dll"});
}

// An updater with no PatchNT.ini beside it has nothing to apply: it says so, changes nothing, and ends
// with the "not applied" status, from the program as well.
TEST_F(UpdateRunnerTest, NoPackageIsToldAndNothingIsApplied) {
  Install(1);
  Write("update dir/English/String.ini", "[Main]\nCaption=Up\n");
  EXPECT_EQ(Run(), kUpdateNotApplied);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("no update package"), std::string::npos) << ui_.messages[0].text;
  EXPECT_NE(ui_.messages[0].text.find(Path("update dir/PatchNT.ini")), std::string::npos);
  EXPECT_EQ(ui_.messages[0].icon, UpdaterUi::Icon::kError);
  EXPECT_TRUE(ui_.confirms.empty());
  // A run with no package deletes nothing, not even the strings file.
  EXPECT_TRUE(Exists("update dir/English/String.ini"));

  auto [status, errors] = RunUpdaterProgram("");
  EXPECT_EQ(status, kUpdateNotApplied) << errors;
  EXPECT_NE(errors.find("no update package"), std::string::npos) << errors;
  EXPECT_NE(errors.find("the update was not applied"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("the update was applied"), std::string::npos) << errors;
}

TEST_F(UpdateRunnerTest, AnUpdateThatIsNotNewerIsRefused) {
  Install(5);
  // The installed version equals UpdateVersion, so the package is not newer.
  WritePackage("[Main]\nUpdateVersion=5\nTotalAction=1\n1=Registry\n");
  // A "\n" written in the strings file is shown as CRLF in the message.
  Write("update dir/English/String.ini", "[Main]\nMsg_WrongVersion=Nothing to do.\\nBye.\nCaption=Up\n");
  EXPECT_EQ(Run(), kUpdateNotApplied);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Nothing to do.\r\nBye.");
  EXPECT_EQ(ui_.messages[0].caption, "Up");
  EXPECT_TRUE(ui_.confirms.empty());
  // The refused package and its strings file are deleted, but the English folder stays.
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"English"});
  EXPECT_TRUE(FilesIn("update dir/English").empty());
}

TEST_F(UpdateRunnerTest, VersionZeroSkipsTheCheckAndNoKeepsThePackage) {
  Install(9);
  // UpdateVersion=0 skips the check despite installed version 9, and InstallFailMode=1 selects the
  // _InstallFailMode caption and message keys.
  WritePackage("[Main]\nUpdateVersion=0\nInstallFailMode=1\n");
  Write("update dir/English/String.ini",
        "[Main]\nCaption_InstallFailMode=Repair\nMsg_Run_InstallFailMode=First.\\nSecond.\nYes_btn=Go\n");
  ui_.confirmAnswer = false;
  EXPECT_EQ(Run(), kUpdateNotApplied);
  ASSERT_EQ(ui_.confirms.size(), 1u);
  EXPECT_EQ(ui_.confirms[0].caption, "Repair");
  EXPECT_EQ(ui_.confirms[0].text, "First.\r\nSecond.");
  EXPECT_EQ(ui_.confirms[0].yes, "Go");
  // With no No_btn key, the no button reads "No".
  EXPECT_EQ(ui_.confirms[0].no, "No");
  // Declining keeps both the package and the strings file for a later run.
  EXPECT_TRUE(Exists("update dir/PatchNT.ini"));
  EXPECT_TRUE(Exists("update dir/English/String.ini"));
}

TEST_F(UpdateRunnerTest, TheLanguageFolderFallsBackToEnglishThenToThePackage) {
  Install(1);
  context_.languageId = 1041;
  // The [Main] key 1041 maps the language id to the folder Japanese, which does not exist yet, so
  // English is used.
  WritePackage("[Main]\n1041=Japanese\nReboot=0\n");
  Write("update dir/English/String.ini", "[Main]\nMsg_Run=English text\n");
  ui_.confirmAnswer = false;
  Run();
  // ui_ is not reset between runs, so each run adds one confirm at the next index.
  EXPECT_EQ(ui_.confirms.at(0).text, "English text");
  Write("update dir/Japanese/String.ini", "[Main]\nMsg_Run=Japanese text\n");
  Run();
  EXPECT_EQ(ui_.confirms.at(1).text, "Japanese text");
  std::filesystem::remove_all(Path("update dir/Japanese"));
  std::filesystem::remove_all(Path("update dir/English"));
  // With no language folder left, the texts are read from the package's own [Main] section.
  WritePackage("[Main]\nMsg_Run=Package text\n");
  Run();
  EXPECT_EQ(ui_.confirms.at(2).text, "Package text");
}

TEST_F(UpdateRunnerTest, TheRebootTable) {
  const struct {
    const char* reboot;
    bool deferred;
    bool restartDialog;
    bool doneMessage;
  } cases[] = {
      {"Reboot=0", false, false, true},
      {"", false, true, false},
      {"Reboot=1", false, true, false},
      {"Reboot=0", true, true, true},
  };
  HookRestart();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reboot) + (c.deferred ? " deferred" : ""));
    // A fresh ScriptedUi per case keeps messages and restarts from earlier cases out of the
    // counts.
    ui_ = test::ScriptedUi();
    Install(1);
    std::string package = "[Main]\n" + std::string(c.reboot) + "\nTotalAction=1\n1=CopyFile\n";
    Write("update dir/new.dll", "new");
    // Copying onto a file in use is held back, which forces a restart offer even with Reboot=0.
    if (c.deferred) StartBusyProgram("installed app/busy.dll");
    package += "[CopyFile]\nMaxFileNumber=1\n1=<SourceDir>\\new.dll,<ScannerDir>\\" +
               std::string(c.deferred ? "busy.dll" : "free.dll") + "\n";
    WritePackage(package);
    Run();
    // Stopping here frees the busy file before the next case reinstalls.
    StopBusyProgram();
    EXPECT_EQ(ui_.restarts.size(), c.restartDialog ? 1u : 0u);
    bool done = !ui_.messages.empty() &&
                ui_.messages.back().text == "The scanner files have been updated completely.";
    EXPECT_EQ(done, c.doneMessage);  // with Reboot 0, a declined restart is told done
    if (c.restartDialog && std::string(c.reboot) == "Reboot=0") {
      EXPECT_EQ(ui_.restarts[0].text, "The scanner files have been updated completely.");
      // The Reboot=0 offer has the done text and no "restart now" choice.
      EXPECT_EQ(ui_.restarts[0].restartNow, "");
    } else if (c.restartDialog) {
      EXPECT_EQ(ui_.restarts[0].text,
                "The scanner files have been updated completely, do you want to restart Windows?");
      EXPECT_EQ(ui_.restarts[0].restartNow, "Yes, I want to restart Windows now.");
      EXPECT_EQ(ui_.restarts[0].caption, "Scanner Update Program");
    }
  }
  EXPECT_EQ(restarts_, 0);  // every restart was declined
}

TEST_F(UpdateRunnerTest, SilentModeRunsTheActionsWithoutDialogs) {
  HookRestart();
  Install(1);
  WritePackage(
      "[Main]\nSilent=1\nTotalAction=2\n1=Registry\n2=unknown\n"
      "[Registry]\nMaxRegistryNumber=1\n1=HKEY_CURRENT_USER\\Software\\Test,Silent,#1\n");
  // Silent mode does not offer a restart, so this true answer is never used.
  ui_.restartAnswer = true;
  context_.logFile = Path("updater.log");
  EXPECT_EQ(Run(), kUpdateAppliedPartially);  // the unknown action
  // Without dialogs, the problems and the outcome are written to the log file with the "updater: "
  // prefix.
  EXPECT_NE(Read("updater.log").find("updater: Main 2: unknown action \"unknown\""), std::string::npos);
  EXPECT_NE(Read("updater.log").find("the update was applied, but not all of it"), std::string::npos);
  EXPECT_EQ(registry_->QueryValue("HKEY_CURRENT_USER\\Software\\Test", "Silent")->AsDword(), 1u);
  EXPECT_TRUE(ui_.confirms.empty());
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.restarts.empty());
  EXPECT_EQ(restarts_, 0);
  // The package is deleted after a partial run too.
  EXPECT_FALSE(Exists("update dir/PatchNT.ini"));
}

TEST_F(UpdateRunnerTest, TheProgramInUseIsWaitedForUntilItCloses) {
  Install(1);
  StartBusyProgram("installed app/vtlocr");
  WritePackage("[Main]\nReboot=0\n");
  // The program is stopped while the third warning is answered, so the next check finds it closed
  // and exactly three warnings are shown.
  ui_.retryAnswer = [this] {
    if (ui_.retries == 3) StopBusyProgram();  // closed after the third warning
    return true;
  };
  Run();
  EXPECT_EQ(ui_.retries, 3);
  // The first message is the running warning and the last one the done message.
  EXPECT_EQ(ui_.messages[0].text, "Lumedoc is running.\nPlease close Lumedoc to be continue.");
  EXPECT_EQ(ui_.messages[0].caption, "Warning");
  EXPECT_EQ(ui_.messages.back().text, "The scanner files have been updated completely.");

  // Cancel ends the run and deletes the package.
  ui_ = test::ScriptedUi();
  StartBusyProgram("installed app/vtlocr");
  WritePackage("[Main]\nReboot=0\nTotalAction=1\n1=Registry\n");
  Run();
  EXPECT_EQ(ui_.retries, 1);
  EXPECT_FALSE(Exists("update dir/PatchNT.ini"));
  EXPECT_TRUE(ui_.events.empty());
}

// Copies an earlier update held back are finished when the updater starts, before anything else.
TEST_F(UpdateRunnerTest, PendingCopiesAreFinishedFirst) {
  Write("installed app/tool", "old");
  Write("installed app/tool.bak", "new");
  std::string staged = "\"" + Path("installed app/tool.bak") + "\"";
  ASSERT_TRUE(registry_->CreateKey(win::kRunOnceKey));
  // Queues a copy of the staged file and its delete, in the same form the CopyFile action writes.
  ASSERT_TRUE(registry_->SetValue(
      win::kRunOnceKey, "CopyFile1",
      win::RegValue::String("CMD.EXE /C COPY " + staged + " \"" + Path("installed app/tool") + "\"")));
  ASSERT_TRUE(registry_->SetValue(win::kRunOnceKey, "CopyFile1_1",
                                  win::RegValue::String("CMD.EXE /C DEL /Q " + staged)));
  WritePackage("[Main]\nSilent=1\n");  // the suite is not even registered
  // The pending commands run even though the run stops early because the suite is not installed.
  EXPECT_EQ(Run(), kUpdateNotApplied);
  EXPECT_EQ(Read("installed app/tool"), "new");
  EXPECT_FALSE(Exists("installed app/tool.bak"));
  EXPECT_TRUE(registry_->Values(win::kRunOnceKey).empty());
}

// The regedit stand-in is the one the install put in the install folder when none comes with the
// package; a regedit that fails is reported, not passed over.
TEST_F(UpdateRunnerTest, RegeditIsTheInstalledOneAndItsFailureIsReported) {
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc";
  const struct {
    const char* body;
    int status;
    const char* release;
  } cases[] = {
      {"exec \"" VTL_BIN_DIR "/regedit\" \"$@\"", kUpdateApplied, "release 1.1"},
      {"exit 1", kUpdateAppliedPartially, "release 1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Install(1);
    // With the alias emptied, the runner falls back to the regedit placed in the install folder,
    // which logs its first argument and then runs the case's body.
    win::SetProgramAlias("regedit", "");  // nothing beside the updater, nothing on PATH
    WriteScript("installed app/regedit", "echo \"$1\" >> \"" + Path("regedit.calls") + "\"\n" + c.body);
    ASSERT_TRUE(registry_->CreateKey(key));
    ASSERT_TRUE(registry_->SetValue(key, "Release", win::RegValue::String("release 1.0")));
    WritePackage(
        "[Main]\nSilent=1\nTotalAction=1\n1=Replace String\n[Replace String]\n"
        "MaxReplaceStringNumber=1\n1=" +
        key + ",1.0,1.1\n");
    UpdateRunner runner(context_);
    EXPECT_EQ(runner.Run(), c.status);
    EXPECT_EQ(registry_->QueryValue(key, "Release")->AsString(), c.release);
    // Every case called regedit with "/a".
    EXPECT_NE(Read("regedit.calls").find("/a"), std::string::npos);
    if (c.status != kUpdateApplied) {
      ASSERT_EQ(runner.state().problems.size(), 1u);
      // The problem names the section and entry, the regedit command and its exit status.
      EXPECT_NE(runner.state().problems[0].find("Replace String 1: regedit /a "), std::string::npos);
      EXPECT_NE(runner.state().problems[0].find("failed (status 1)"), std::string::npos);
    }
    std::filesystem::remove(Path("regedit.calls"));
  }
}

// Without a display (or with Qt told to draw off screen) the updater runs to its end: each message on
// standard error with the answer taken, and an exit status that says whether the package was applied.
TEST_F(UpdateRunnerTest, WithoutADisplayMessagesGoToStandardError) {
  const struct {
    const char* env;
    const char* package;
    int status;
    const char* said;
  } cases[] = {
      {"", "[Main]\nSilent=1\nUpdateVersion=1\n", kUpdateNotApplied,
       "updater: Scanner Update Program: The Scanner driver dose not need to upgrade!\n"},
      {"QT_QPA_PLATFORM=offscreen", "[Main]\nUpdateVersion=1\n", kUpdateNotApplied,
       "The Scanner driver dose not need to upgrade!\n"},
      {"",
       "[Main]\nReboot=1\nTotalAction=1\n1=Registry\n[Registry]\nMaxRegistryNumber=1\n"
       "1=HKEY_CURRENT_USER\\Software\\Test,Done,#1\n",
       kUpdateApplied, "do you want to continue? [no display: Yes]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    Install(1);
    WritePackage(c.package);
    auto [status, errors] = RunUpdaterProgram(c.env);
    EXPECT_EQ(status, c.status) << errors;
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_NE(
        errors.find(c.status == kUpdateApplied ? "the update was applied" : "the update was not applied"),
        std::string::npos);
    // The package is deleted in each case, applied or not.
    EXPECT_FALSE(Exists("update dir/PatchNT.ini"));
  }
  // The restart offer of the applied package was answered "later".
  EXPECT_EQ(registry_->QueryValue("HKEY_CURRENT_USER\\Software\\Test", "Done")->AsDword(), 1u);
}

// A user who may not write the installed program is told so, instead of being asked to close the
// program again and again; a file of the package that cannot be written is reported the same way.
TEST_F(UpdateRunnerTest, MissingWritePermissionIsReported) {
  // As root the program runs as uid 65534 through setpriv so the permission checks apply;
  // otherwise it runs as the current user.
  bool root = ::geteuid() == 0;
  if (root && std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
  const struct {
    mode_t programMode;
    int status;
    std::string said;
  } cases[] = {
      {0444, kUpdateNotApplied, "updater: cannot update " + Path("installed app") + "/vtlocr: no permission"},
      {0666, kUpdateAppliedPartially,
       "updater: CopyFile 1: cannot copy \"" + Path("update dir") + "/new.dll\": no permission to write \"" +
           Path("installed app") + "/old.dll\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    ::chmod(Path("installed app").c_str(), 0755);
    Install(1);
    Write("installed app/old.dll", "old");
    Write("update dir/new.dll", "new");
    WritePackage(
        "[Main]\nSilent=1\nTotalAction=1\n1=CopyFile\n[CopyFile]\nMaxFileNumber=1\n"
        "1=<SourceDir>\\new.dll,<ScannerDir>\\old.dll\n");
    ::chmod(Path("installed app/vtlocr").c_str(), c.programMode);
    ::chmod(Path("installed app/old.dll").c_str(), 0444);
    ::chmod(Path("installed app").c_str(), 0555);
    ::chmod(Path("update dir").c_str(), 0777);
    ::chmod(Path("system/registry").c_str(), 0777);
    auto [status, errors] = RunUpdaterProgram("", root);
    EXPECT_EQ(status, c.status) << errors;
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_EQ(errors.find("is running"), std::string::npos) << errors;
    EXPECT_EQ(Read("installed app/old.dll"), "old");
    // A package that was not applied stays for a user who may write the install.
    EXPECT_EQ(Exists("update dir/PatchNT.ini"), c.status == kUpdateNotApplied);
  }
  ::chmod(Path("installed app").c_str(), 0755);
}

// Dialogs are shown when DISPLAY or WAYLAND_DISPLAY is set, or when QT_QPA_PLATFORM names a
// platform, unless that platform is offscreen or minimal.
TEST(ConsoleUpdaterUiTest, DialogsOnlyWithADisplayAndDefaultAnswersWithout) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    bool dialogs;
  } cases[] = {
      {"", "", "", false},         {":0", "", "", true},
      {"", "wayland-0", "", true}, {":0", "", "offscreen", false},
      {"", "", "minimal", false},  {"", "", "xcb", true},
  };
  for (const auto& c : cases) {
    test::ScopedEnv display("DISPLAY", c.display);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    test::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(ShowsDialogs(), c.dialogs) << c.display << "|" << c.wayland << "|" << c.platform;
  }

  // A temporary file catches what the console UI writes so it can be read back.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ConsoleUpdaterUi ui(out);
  // With no display, each question takes its default: Confirm says Yes, AskRetry cancels and
  // AskRestart picks Later.
  EXPECT_TRUE(ui.Confirm({"Update", "Go on?\r\nReally?", "Yes", "No"}));
  EXPECT_FALSE(ui.AskRetry("Lumedoc is running.\nPlease close Lumedoc to be continue.", "Warning"));
  EXPECT_FALSE(ui.AskRestart({"Update", "Restart?", "Now", "Later", "OK", "Cancel"}));
  ui.ShowMessage("Done.", "Update", UpdaterUi::Icon::kInformation);
  std::rewind(out);
  std::string said(4096, '\0');
  said.resize(std::fread(said.data(), 1, said.size(), out));
  std::fclose(out);
  // Each line of a message after the first is indented by two spaces, whether it was split on CRLF
  // or LF, and the default answer is shown in brackets.
  EXPECT_EQ(
      said,
      "updater: Update: Go on?\n  Really? [no display: Yes]\n"
      "updater: Warning: Lumedoc is running.\n  Please close Lumedoc to be continue. [no display: Cancel]\n"
      "updater: Update: Restart? [no display: Later]\n"
      "updater: Update: Done.\n");
}

// A whole update in a scratch system: the install step seeds the registry, and an update package copies
// files (one over a program of the suite that is running), replaces a string, sets registry values and
// asks for a restart, which finishes the held-back copy.
TEST_F(UpdateRunnerTest, EndToEndUpdateOfAnOlderInstall) {
  Write("opt/lib/installed app/vtlocr", "program 1.0");
  Write("opt/lib/installed app/readme.txt", "old readme");
  {
    // The scoped variables point the install script's home, data and config folders into the
    // scratch system, and name the regedit it should use, until the block ends.
    test::ScopedEnv home("HOME", Path("home"));
    test::ScopedEnv data("XDG_DATA_HOME", Path("home/data"));
    test::ScopedEnv config("XDG_CONFIG_HOME", Path("home/config"));
    test::ScopedEnv regedit("REGEDIT", VTL_BIN_DIR "/regedit");
    std::string seed = std::string(VTL_SOURCE_DIR) + "/setup/install/register-install";
    // The install script takes the install folder and the version number, here 100.
    EXPECT_EQ(win::StartProgram({seed, Path("opt/lib/installed app"), "100"}).Wait(), 0);
  }
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "InstallLocation")->AsString(),
            Path("opt/lib/installed app"));
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "Version")->AsDword(), 100u);
  EXPECT_EQ(registry_->QueryValue(kCommonShellFoldersKey, "Common Startup")->AsString(),
            Path("home/config") + "/autostart");
  EXPECT_EQ(registry_->QueryValue(kCurrentVersionKey, "ProgramFilesDir")->AsString(), Path("opt/lib"));
  EXPECT_EQ(registry_->QueryValue(kCurrentVersionKey, "CommonFilesDir")->AsString(), Path("opt/share"));
  // The folders the macros name are made, and each session start finishes held-back copies.
  for (const char* folder :
       {"system/Windows", "opt/share", "home/data/applications", "home/config/autostart"}) {
    EXPECT_TRUE(std::filesystem::is_directory(Path(folder))) << folder;
  }
  // The autostart entry runs the installed runonce at each session start.
  EXPECT_NE(Read("home/config/autostart/vtlocr-runonce.desktop")
                .find("\nExec=\"" + Path("opt/lib/installed app") + "/runonce\"\n"),
            std::string::npos);
  ASSERT_TRUE(registry_->CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc"));
  ASSERT_TRUE(registry_->SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc", "Release",
                                  win::RegValue::String("release 1.0")));

  Write("update dir/helper", "helper 1.1");
  Write("update dir/readme.txt", "new readme");
  // UpdateVersion 101 is newer than the installed 100. The Registry entry's key is the one
  // kUninstallKey names, as the Version check after the run shows. <CommonProgramsDir> expands to
  // the applications folder under XDG_DATA_HOME. DelFile deletes the package's source files once
  // applied.
  WritePackage(
      "[Main]\nUpdateVersion=101\nTotalAction=4\n1=CopyFile\n2=Replace String\n3=Registry\n4=Ini\n"
      "[CopyFile]\nMaxFileNumber=2\n1=<SourceDir>\\readme.txt,<ScannerDir>\\readme.txt\n"
      "2=<SourceDir>\\helper,<ScannerDir>\\helper\n"
      "[Replace String]\nMaxReplaceStringNumber=1\n1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc,1.0,1.1\n"
      "[Registry]\nMaxRegistryNumber=1\n"
      "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
      "{7B29E4D1-5C08-4A6F-93E2-1D7F60C8A35B},Version,#101\n"
      "[Ini]\nMaxIniNumber=1\n1=<ScannerDir>\\vtlocr.ini,Setup,Folder,<CommonProgramsDir>\n"
      "[DelFile]\nMaxFileNumber=2\n1=helper\n2=readme.txt\n");
  Write("update dir/English/String.ini", "[Main]\nCaption=Lumedoc Update\n");
  // helper is in use, so its copy is held back until the restart.
  StartBusyProgram("opt/lib/installed app/helper");

  // The restart runs the held-back copy, as the default restart does, while the helper still runs.
  win::SetRestartHook([this] {
    ++restarts_;
    // The restart succeeds only if both queued commands, the copy and the delete, ran.
    return win::RunPendingRunOnce(*registry_) == 2;
  });
  ui_.restartAnswer = true;
  EXPECT_EQ(Run(), kUpdateApplied);
  EXPECT_EQ(ui_.confirms.at(0).caption, "Lumedoc Update");
  EXPECT_EQ(Read("opt/lib/installed app/readme.txt"), "new readme");
  EXPECT_EQ(registry_->QueryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc", "Release")->AsString(),
            "release 1.1");
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "Version")->AsDword(), 101u);
  EXPECT_EQ(win::ReadProfileString(Read("opt/lib/installed app/vtlocr.ini"), u"Setup", u"Folder", u"", 260),
            win::Utf8ToUtf16(Path("home/data") + "/applications"));
  // Only the strings folder remains after the package and the DelFile files are deleted.
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"English"});
  ASSERT_EQ(ui_.restarts.size(), 1u);
  EXPECT_EQ(ui_.restarts[0].caption, "Lumedoc Update");
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(Read("opt/lib/installed app/helper"), "helper 1.1");
  EXPECT_FALSE(Exists("opt/lib/installed app/helper.bak"));
  EXPECT_TRUE(FilesIn("tmp").empty());
}

}  // namespace
}  // namespace setup
