#include "UpdateRunner.h"

#include <gtest/gtest.h>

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
    win::SetRestartHook(nullptr);
    ScratchSystemTest::TearDown();
  }
  int Run() { return UpdateRunner(context_).Run(); }
  // Records restarts instead of making them.
  void HookRestart() {
    win::SetRestartHook([this] {
      ++restarts_;
      return true;
    });
  }
  int restarts_ = 0;
};

TEST_F(UpdateRunnerTest, NotInstalledIsToldAndThePackageDeleted) {
  WritePackage("[Main]\nSilent=1\n[DelFile]\nMaxFileNumber=2\n1=new.dll\n2=PatchNT.ini\n");
  Write("update dir/new.dll", "x");
  Write("update dir/keep.dll", "x");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);  // even in silent mode
  EXPECT_EQ(ui_.messages[0].text, "The Lumedoc are not installed!");
  EXPECT_EQ(ui_.messages[0].caption, "Lumedoc Update Program");
  EXPECT_EQ(ui_.messages[0].icon, UpdaterUi::Icon::kError);
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"keep.dll"});
}

TEST_F(UpdateRunnerTest, AnUpdateThatIsNotNewerIsRefused) {
  Install(5);
  WritePackage("[Main]\nUpdateVersion=5\nTotalAction=1\n1=Registry\n");
  Write("update dir/English/String.ini", "[Main]\nMsg_WrongVersion=Nothing to do.\\nBye.\nCaption=Up\n");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Nothing to do.\r\nBye.");
  EXPECT_EQ(ui_.messages[0].caption, "Up");
  EXPECT_TRUE(ui_.confirms.empty());
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"English"});
  EXPECT_TRUE(FilesIn("update dir/English").empty());
}

TEST_F(UpdateRunnerTest, VersionZeroSkipsTheCheckAndNoKeepsThePackage) {
  Install(9);
  WritePackage("[Main]\nUpdateVersion=0\nInstallFailMode=1\n");
  Write("update dir/English/String.ini",
        "[Main]\nCaption_InstallFailMode=Repair\nMsg_Run_InstallFailMode=First.\\nSecond.\nYes_btn=Go\n");
  ui_.confirmAnswer = false;
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(ui_.confirms.size(), 1u);
  EXPECT_EQ(ui_.confirms[0].caption, "Repair");
  EXPECT_EQ(ui_.confirms[0].text, "First.\r\nSecond.");
  EXPECT_EQ(ui_.confirms[0].yes, "Go");
  EXPECT_EQ(ui_.confirms[0].no, "No");
  EXPECT_TRUE(Exists("update dir/PatchNT.ini"));
  EXPECT_TRUE(Exists("update dir/English/String.ini"));
}

TEST_F(UpdateRunnerTest, TheLanguageFolderFallsBackToEnglishThenToThePackage) {
  Install(1);
  context_.languageId = 1041;
  WritePackage("[Main]\n1041=Japanese\nReboot=0\n");
  Write("update dir/English/String.ini", "[Main]\nMsg_Run=English text\n");
  ui_.confirmAnswer = false;
  Run();
  EXPECT_EQ(ui_.confirms.at(0).text, "English text");
  Write("update dir/Japanese/String.ini", "[Main]\nMsg_Run=Japanese text\n");
  Run();
  EXPECT_EQ(ui_.confirms.at(1).text, "Japanese text");
  std::filesystem::remove_all(Path("update dir/Japanese"));
  std::filesystem::remove_all(Path("update dir/English"));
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
    ui_ = test::ScriptedUi();
    Install(1);
    std::string package = "[Main]\n" + std::string(c.reboot) + "\nTotalAction=1\n1=CopyFile\n";
    Write("update dir/new.dll", "new");
    if (c.deferred) StartBusyProgram("installed app/busy.dll");
    package += "[CopyFile]\nMaxFileNumber=1\n1=<SourceDir>\\new.dll,<ScannerDir>\\" +
               std::string(c.deferred ? "busy.dll" : "free.dll") + "\n";
    WritePackage(package);
    Run();
    StopBusyProgram();
    EXPECT_EQ(ui_.restarts.size(), c.restartDialog ? 1u : 0u);
    bool done = !ui_.messages.empty() &&
                ui_.messages.back().text == "The scanner files have been updated completely.";
    EXPECT_EQ(done, c.doneMessage);  // with Reboot 0, a declined restart is told done
    if (c.restartDialog && std::string(c.reboot) == "Reboot=0") {
      EXPECT_EQ(ui_.restarts[0].text, "The scanner files have been updated completely.");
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
  ui_.restartAnswer = true;
  Run();
  EXPECT_EQ(registry_->QueryValue("HKEY_CURRENT_USER\\Software\\Test", "Silent")->AsDword(), 1u);
  EXPECT_TRUE(ui_.confirms.empty());
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.restarts.empty());
  EXPECT_EQ(restarts_, 0);
  EXPECT_FALSE(Exists("update dir/PatchNT.ini"));
}

TEST_F(UpdateRunnerTest, TheProgramInUseIsWaitedForUntilItCloses) {
  Install(1);
  StartBusyProgram("installed app/vtlocr");
  WritePackage("[Main]\nReboot=0\n");
  ui_.retryAnswer = [this] {
    if (ui_.retries == 3) StopBusyProgram();  // closed after the third warning
    return true;
  };
  Run();
  EXPECT_EQ(ui_.retries, 3);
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

// A whole update in a scratch system: the install step seeds the registry, and an update package copies
// files (one over a program of the suite that is running), replaces a string, sets registry values and
// asks for a restart, which finishes the held-back copy.
TEST_F(UpdateRunnerTest, EndToEndUpdateOfAnOlderInstall) {
  Write("installed app/vtlocr", "program 1.0");
  Write("installed app/readme.txt", "old readme");
  {
    test::ScopedEnv home("HOME", Path("home"));
    test::ScopedEnv data("XDG_DATA_HOME", Path("home/data"));
    test::ScopedEnv config("XDG_CONFIG_HOME", Path("home/config"));
    test::ScopedEnv regedit("REGEDIT", VTL_BIN_DIR "/regedit");
    std::string seed = std::string(VTL_SOURCE_DIR) + "/setup/install/register-install";
    EXPECT_EQ(win::StartProgram({seed, Path("installed app"), "100"}).Wait(), 0);
  }
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "InstallLocation")->AsString(), Path("installed app"));
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "Version")->AsDword(), 100u);
  EXPECT_EQ(registry_->QueryValue(kCommonShellFoldersKey, "Common Startup")->AsString(),
            Path("home/config") + "/autostart");
  ASSERT_TRUE(registry_->CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc"));
  ASSERT_TRUE(registry_->SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc", "Release",
                                  win::RegValue::String("release 1.0")));

  Write("update dir/helper", "helper 1.1");
  Write("update dir/readme.txt", "new readme");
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
  StartBusyProgram("installed app/helper");

  // The restart runs the held-back copy, as the default restart does, while the helper still runs.
  win::SetRestartHook([this] {
    ++restarts_;
    return win::RunPendingRunOnce(*registry_) == 2;
  });
  ui_.restartAnswer = true;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ui_.confirms.at(0).caption, "Lumedoc Update");
  EXPECT_EQ(Read("installed app/readme.txt"), "new readme");
  EXPECT_EQ(registry_->QueryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc", "Release")->AsString(),
            "release 1.1");
  EXPECT_EQ(registry_->QueryValue(kUninstallKey, "Version")->AsDword(), 101u);
  EXPECT_EQ(win::ReadProfileString(Read("installed app/vtlocr.ini"), u"Setup", u"Folder", u"", 260),
            win::Utf8ToUtf16(Path("home/data") + "/applications"));
  EXPECT_EQ(FilesIn("update dir"), std::vector<std::string>{"English"});
  ASSERT_EQ(ui_.restarts.size(), 1u);
  EXPECT_EQ(ui_.restarts[0].caption, "Lumedoc Update");
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(Read("installed app/helper"), "helper 1.1");
  EXPECT_FALSE(Exists("installed app/helper.bak"));
  EXPECT_TRUE(FilesIn("tmp").empty());
}

}  // namespace
}  // namespace setup
