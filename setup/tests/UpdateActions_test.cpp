/*
 * Tests UpdateActions, which runs one named section of an update package against a scratch system:
 * registry values, file copies, ini text, string replacement, commands and product info. Each test
 * writes a package and runs one action through RunAction, which builds a fresh UpdateActions over
 * the fixture's state_, context_ and texts_. The test then checks files, registry values, the ui_
 * events and state_.problems. SetUp fills the macro folders that <WindowsDir>, <ScannerDir> and
 * <SourceDir> in entries expand to, and the texts that the dialogs show. The action names passed
 * to Run match their sections whatever the case ("registry", "replace string").
 */
#include "UpdateActions.h"

#include <gtest/gtest.h>

#include "SetupTestSupport.h"
#include "win/codepage.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/restart.h"

namespace setup {
namespace {

// The key most registry tests create and inspect; the registry test also reaches it through a
// lower-case root spelling.
constexpr const char* kTestKey = "HKEY_CURRENT_USER\\Software\\Test";

class UpdateActionsTest : public test::ScratchSystemTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that context_ is filled before its windowsDir is copied into
    // the macros.
    ScratchSystemTest::SetUp();
    // The package sits in the same folder as <SourceDir>, so listings of "update dir" include
    // PatchNT.ini beside the source files.
    state_.packagePath = Path("update dir/PatchNT.ini");
    state_.actionCaption = "Caption";
    state_.actionText = "Wait";
    state_.macros.windowsDir = context_.windowsDir;
    state_.macros.scannerDir = Path("installed app");
    state_.macros.sourceDir = Path("update dir");
    texts_.caption = "Copy caption";
    texts_.msgUpdating = "Updating ...";
    texts_.msgTo = "to";
  }
  // Runs one action of a package holding `sections`.
  void RunAction(const std::string& name, const std::string& sections) {
    WritePackage(sections);
    // A new UpdateActions is built for each call, but state_ is shared, so problems and
    // copyDeferred carry over between calls unless a test clears them.
    UpdateActions actions(state_, context_, texts_);
    // Run returns true even when entries fail; the bad-entries test relies on this and finds the
    // failures in state_.problems instead.
    ASSERT_TRUE(actions.Run(name));
  }
  RunState state_;
  UpdateTexts texts_;
};

TEST_F(UpdateActionsTest, RegistryEntriesSetAndDeleteValuesAndKeys) {
  ASSERT_TRUE(registry_->CreateKey(kTestKey));
  ASSERT_TRUE(registry_->SetValue(kTestKey, "Old", win::RegValue::String("o")));
  // Entries 1 to 3 set a DWORD (#), binary (@) and macro-expanded string value, and entry 4, with
  // only a value name, deletes it. Entry 5 has an unknown root and entry 6 has no key below its
  // root, so both are rejected without stopping the others.
  RunAction("registry",
            "[Registry]\nMaxRegistryNumber=6\n"
            "1=HKEY_CURRENT_USER\\Software\\Test,Flags,#42\n"
            "2=hkey_current_user\\Software\\Test,Blob,@00FF10\n"
            "3=HKEY_CURRENT_USER\\Software\\Test,Where,<ScannerDir>\\bin\n"
            "4=HKEY_CURRENT_USER\\Software\\Test,Old\n"
            "5=HKEY_NOWHERE\\Software\\Test,Flags,#1\n"
            "6=HKEY_CURRENT_USER,Flags,#1\n");
  EXPECT_EQ(registry_->QueryValue(kTestKey, "Flags")->AsDword(), 42u);
  // "@00FF10" becomes three bytes, the first a NUL, so the expected string needs its explicit
  // length of 3.
  EXPECT_EQ(*registry_->QueryValue(kTestKey, "Blob"), win::RegValue::Binary(std::string("\x00\xFF\x10", 3)));
  EXPECT_EQ(registry_->QueryValue(kTestKey, "Where")->AsString(), Path("installed app") + "\\bin");
  EXPECT_FALSE(registry_->QueryValue(kTestKey, "Old"));
  // Entry 6 was rejected, so nothing was written on the root itself.
  EXPECT_FALSE(registry_->QueryValue("HKEY_CURRENT_USER", "Flags"));
  // The store file holds them as REGEDIT4 text.
  std::string hive = Read("system/registry/HKEY_CURRENT_USER.reg");
  // 42 is written as eight hex digits (0000002a), the bytes as comma-separated lower-case hex, and
  // each line ends in CRLF.
  EXPECT_NE(hive.find("\"Flags\"=dword:0000002a\r\n\"Blob\"=hex:00,ff,10\r\n"), std::string::npos) << hive;
  // Every pause follows an entry; the dialog shows the action texts.
  EXPECT_EQ(ui_.events.front(), "action dialog: Caption / Wait");
  // Six pauses for six entries shows that the two rejected entries still pause.
  EXPECT_EQ(std::count(ui_.events.begin(), ui_.events.end(), "pause 1000"), 6);

  // An entry holding only a key deletes that key; its parent stays.
  RunAction("Registry", "[Registry]\nMaxRegistryNumber=1\n1=HKEY_CURRENT_USER\\Software\\Test\n");
  EXPECT_FALSE(registry_->KeyExists(kTestKey));
  EXPECT_TRUE(registry_->KeyExists("HKEY_CURRENT_USER\\Software"));
}

TEST_F(UpdateActionsTest, ACopyOverAProgramInUseIsStagedForTheNextStart) {
  Write("update dir/new.dll", "new library");
  Write("update dir/other.dll", "other");
  // Keeping old.dll in use forces the copy onto it to be staged instead of written in place.
  StartBusyProgram("installed app/old.dll");
  // Entry 2 has a third field and is refused. MaxFileNumber is 4, but no entry 4 is given.
  RunAction("CopyFile",
            "[CopyFile]\nMaxFileNumber=4\n"
            "1=<SourceDir>\\other.dll,<ScannerDir>\\other.dll\n"
            "2=<SourceDir>\\other.dll,<ScannerDir>\\three.dll,extra\n"
            "3=<SourceDir>\\new.dll,<ScannerDir>\\old.dll\n");
  EXPECT_EQ(Read("installed app/other.dll"), "other");
  EXPECT_FALSE(Exists("installed app/three.dll"));
  // The staged copy lands beside the target under the ".bak" suffix.
  EXPECT_EQ(Read("installed app/old.dll.bak"), "new library");
  EXPECT_TRUE(state_.copyDeferred);
  std::string bak = Path("installed app/old.dll.bak");
  std::string dest = Path("installed app/old.dll");
  auto runOnce = registry_->Values(win::kRunOnceKey);
  // The first value is the pending copy and the second the delete of the staged file, named after
  // section and entry number with "_1" added.
  ASSERT_EQ(runOnce.size(), 2u);
  EXPECT_EQ(runOnce[0].first, "CopyFile3");
  EXPECT_EQ(runOnce[0].second.AsString(), "CMD.EXE /C COPY \"" + bak + "\" \"" + dest + "\"");
  EXPECT_EQ(runOnce[1].first, "CopyFile3_1");
  EXPECT_EQ(runOnce[1].second.AsString(), "CMD.EXE /C DEL /Q \"" + bak + "\"");
  // The copy dialog shows each copy and never pauses.
  EXPECT_EQ(ui_.events.front(), "copy dialog: Copy caption / to");
  // Each copy event shows msgUpdating, two spaces, then source and destination with the macros
  // expanded.
  EXPECT_EQ(ui_.events[1], "copy: Updating ...  " + Path("update dir") + "\\other.dll -> " +
                               Path("installed app") + "\\other.dll");
  EXPECT_EQ(std::count(ui_.events.begin(), ui_.events.end(), "pause 1000"), 0);

  // At the next start the staged copy is finished.
  StopBusyProgram();
  // RunPendingRunOnce returns how many queued commands ran: here the copy and the delete.
  EXPECT_EQ(win::RunPendingRunOnce(*registry_), 2);
  EXPECT_EQ(Read("installed app/old.dll"), "new library");
  EXPECT_FALSE(Exists("installed app/old.dll.bak"));
}

// Each bad entry is left undone whole, with one problem that says why.
TEST_F(UpdateActionsTest, BadEntriesAreReportedAndLeaveNothingBehind) {
  Write("update dir/new.dll", "new");
  Write("installed app/old.dll", "old");
  const std::string key = "HKEY_CURRENT_USER\\Software\\Test";
  const struct {
    const char* action;
    std::string entry;
    std::string problem;
  } cases[] = {
      {"CopyFile", "<SourceDir>\\new.dll,<ScannerDir>\\old.dll,extra",
       "CopyFile 1: needs a source and a destination, found 3 fields"},
      {"CopyFile", "<SourceDir>\\missing.dll,<ScannerDir>\\old.dll",
       "CopyFile 1: the source \"" + Path("update dir") + "/missing.dll\" is missing"},
      {"CopyFile", "<SourceDir>\\new.dll,<ScannerDir>\\no folder\\old.dll",
       "the folder \"" + Path("installed app") + "/no folder\" is missing"},
      {"CopyFile", "<SourceDir>\\new.dll,<ScanerDir>\\old.dll", "CopyFile 1: unknown macro <ScanerDir>"},
      {"CopyFile", "<SourceDir>\\new.dll,<ScannerDir>\\" + std::string(250, 'x'),
       "CopyFile 1: the entry is longer than its field of 259 characters"},
      {"Ini", "<WindowDir>\\app.ini,Setup,Key,1", "Ini 1: unknown macro <WindowDir>"},
      {"Registry", key + ",Flags,#abc", "Registry 1: \"#abc\" is not a number from 0 to 4294967295"},
      {"Registry", key + ",Flags,#99999999999", "\"#99999999999\" is not a number"},
      {"Registry", key + ",Blob,@0G1", "Registry 1: \"@0G1\" holds a character that is not a hex digit"},
      {"Registry", "HKEY_NOWHERE\\Software\\Test,Flags,#1", "Registry 1: unknown root key"},
      {"Registry", "Software\\Test,Flags,#1", "Registry 1: unknown root key"},
      {"Registry", "HKEY_CURRENT_USER,Flags,#1",
       "Registry 1: \"HKEY_CURRENT_USER\" is not a root key, '\\' and a key"},
  };
  // Each case is a one-entry package. After every case nothing may have been written: the old file
  // is untouched, and no key, folder, deferral or queued command exists.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // state_ outlives each RunAction, so old problems must be cleared for problems[0] to belong to
    // this case.
    state_.problems.clear();
    std::string section = c.action;
    // Each section reads its entry count from its own key name.
    std::string count = section == "CopyFile" ? "MaxFileNumber"
                        : section == "Ini"    ? "MaxIniNumber"
                                              : "MaxRegistryNumber";
    RunAction(c.action, "[" + section + "]\n" + count + "=1\n1=" + c.entry + "\n");
    ASSERT_FALSE(state_.problems.empty());
    // Only a substring is matched, so the exact text around the reason, such as the section and
    // entry prefix, may vary per case.
    EXPECT_NE(state_.problems[0].find(c.problem), std::string::npos) << state_.problems[0];
    EXPECT_EQ(Read("installed app/old.dll"), "old");
    EXPECT_FALSE(registry_->KeyExists(key));
    EXPECT_FALSE(Exists("installed app/no folder"));
    EXPECT_FALSE(state_.copyDeferred);
    EXPECT_FALSE(registry_->KeyExists(win::kRunOnceKey));
  }
  // Nothing named after an unknown macro was made anywhere.
  EXPECT_EQ(FilesIn("installed app"), std::vector<std::string>{"old.dll"});
  EXPECT_EQ(FilesIn("update dir"), (std::vector<std::string>{"PatchNT.ini", "new.dll"}));
}

TEST_F(UpdateActionsTest, ReplaceStringRoundTripsThroughRegedit) {
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc\\Paths";
  ASSERT_TRUE(registry_->CreateKey(key + "\\Sub"));
  ASSERT_TRUE(registry_->SetValue(key, "Data", win::RegValue::String("/opt/v1.0/data;/opt/v1.0/x")));
  ASSERT_TRUE(registry_->SetValue(key + "\\Sub", "Keep", win::RegValue::Dword(10)));
  // The doubled backslashes are there so the assertion after the run can show them made single by
  // the action.
  state_.macros.scannerDir = "C:\\\\Program Files\\\\App";
  // Entry 1 replaces "v1.0" in string values under the key, both times it occurs. Entry 2 names
  // only the key, and after entry 3 the value still holds "data".
  RunAction("replace string",
            "[Replace String]\nMaxReplaceStringNumber=3\n"
            "1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc\\Paths,v1.0,version 2.50\n"
            "2=HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc\\Paths\n"
            "3=HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumedoc\\Paths,data,0123456789abcdef\n");
  EXPECT_EQ(registry_->QueryValue(key, "Data")->AsString(), "/opt/version 2.50/data;/opt/version 2.50/x");
  // The DWORD in the subkey survives the export and reimport unchanged.
  EXPECT_EQ(registry_->QueryValue(key + "\\Sub", "Keep")->AsDword(), 10u);
  EXPECT_EQ(state_.macros.scannerDir, "C:\\Program Files\\App");
  // Neither the export nor the unique files stay behind.
  EXPECT_TRUE(FilesIn("tmp").empty());
}

TEST_F(UpdateActionsTest, IniEntriesWriteAndDeleteProfileText) {
  Write("system/Windows/app.ini", "[Setup]\r\nOld=1\r\n[Keep]\r\nk=v\r\n");
  // Entry 1 writes a macro-expanded value and entry 2 writes an empty one. A bare file name lands
  // in the Windows folder. Fields past the value are joined back with commas ("a,b"). Entries 4
  // and 5, which name a missing section or no section, change nothing that is checked.
  RunAction("Ini",
            "[Ini]\nMaxIniNumber=5\n"
            "1=<WindowsDir>\\app.ini,Setup,Path,<ScannerDir>\n"
            "2=app.ini,Setup,Empty\n"
            "3=<SourceDir>\\local.ini,Other,Key,a,b\n"
            "4=app.ini,Nothing\n"
            "5=app.ini\n");
  std::string app = Read("system/Windows/app.ini");
  // The default "-" tells a missing key apart from an empty value; 260 is the buffer size in
  // characters.
  EXPECT_EQ(win::ReadProfileString(app, u"Setup", u"Path", u"-", 260),
            win::Utf8ToUtf16(Path("installed app")));
  EXPECT_EQ(win::ReadProfileString(app, u"Setup", u"Empty", u"-", 260), u"");
  EXPECT_EQ(win::ReadProfileString(Read("update dir/local.ini"), u"Other", u"Key", u"-", 260), u"a,b");

  // A file and section with no key deletes the whole section, leaving the other section byte for
  // byte.
  RunAction("Ini", "[Ini]\nMaxIniNumber=1\n1=<WindowsDir>\\app.ini,Setup\n");
  EXPECT_EQ(Read("system/Windows/app.ini"), "[Keep]\r\nk=v\r\n");
}

TEST_F(UpdateActionsTest, CommandsWaitUnlessToldNot) {
  // The script sleeps a second before making its file, so the file exists right after the run only
  // if the run waited.
  WriteScript("update dir/slow.sh", "sleep 1; touch \"$1\"");
  std::string script = "\"" + Path("update dir/slow.sh") + "\"";
  RunAction("Command Line",
            "[Command Line]\nMaxCommandLineNumber=1\n1=" + script + " \"" + Path("waited") + "\"\n");
  EXPECT_TRUE(Exists("waited"));
  // A trailing ", 0" field makes the command line run without waiting.
  RunAction("Command Line",
            "[Command Line]\nMaxCommandLineNumber=1\n1=" + script + " \"" + Path("not waited") + "\", 0\n");
  EXPECT_FALSE(Exists("not waited"));
  // The redirect works, so the DOS command text is run through a shell after macro expansion.
  RunAction("DOS Command", "[DOS Command]\nMaxDOSCommandNumber=1\n1=echo done > \"<SourceDir>/dos.txt\"\n");
  EXPECT_EQ(Read("update dir/dos.txt"), "done\n");
}

// "[Main]" alone gives every action a count of zero, which is told once with caption "info" and
// the error icon, even in silent mode.
TEST_F(UpdateActionsTest, ZeroCountsAreToldAndSilentModeShowsNoDialog) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"CopyFile", "Max number is zero of copy file."},
      {"Command Line", "Max number is zero of Command Line."},
      {"DOS Command", "Max number is zero of DOS Command."},
      {"Ini", "Max number is zero of update ini file."},
      {"Registry", "Max number is zero of update registry."},
      {"Replace String", "Max number is zero of replace String."},
      {"ShowProductInfo", "Max number is zero of ShowProductInfo."},
  };
  state_.silent = true;
  for (const auto& c : cases) {
    ui_.messages.clear();
    RunAction(c.name, "[Main]\n");
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].caption, "info");
    EXPECT_EQ(ui_.messages[0].icon, UpdaterUi::Icon::kError);
  }
  // Silent mode showed no action or copy dialog and no pause for any of the seven actions.
  EXPECT_TRUE(ui_.events.empty());
  UpdateActions actions(state_, context_, texts_);
  // An action name that matches no section makes Run return false.
  EXPECT_FALSE(actions.Run("Unknown"));
}

TEST_F(UpdateActionsTest, ProductInfoGoesToTheDesktopAndOpensInTheEditor) {
  // The copy appears whole, so a test that sees the file reads all of it (cp writes after it creates).
  WriteScript("notepad", "cp \"$1\" \"" + Path("opened.part") + "\" && mv \"" + Path("opened.part") +
                             "\" \"" + Path("opened.txt") + "\"");
  // The alias makes the action open the info file with the script above, so the test can see what
  // it opened.
  win::SetProgramAlias("notepad", Path("notepad"));
  ASSERT_TRUE(registry_->CreateKey(kTestKey));
  ASSERT_TRUE(registry_->SetValue(kTestKey, "Product", win::RegValue::String("Lumedoc")));
  // Entry N exports the key to a file named InfoN.txt; with no Desktop shell folder set it goes to
  // the system folder.
  RunAction("ShowProductInfo",
            "[ShowProductInfo]\nMaxShowProductInfoNumber=1\n1=" + std::string(kTestKey) + "\n");
  EXPECT_NE(Read("system/Info1.txt").find("\"Product\"=\"Lumedoc\""), std::string::npos);
  // The wait is up to 500 × 10 ms, five seconds in all.
  for (int i = 0; i < 500 && !Exists("opened.txt"); ++i) ::usleep(10000);  // the editor is not waited for
  // The copy is removed so the next poll waits for the second opening, not the first.
  std::filesystem::remove(Path("opened.txt"));

  // Setting the Desktop value in the user shell folders sends the next info file there.
  ASSERT_TRUE(registry_->CreateKey(kUserShellFoldersKey));
  ASSERT_TRUE(registry_->SetValue(kUserShellFoldersKey, "Desktop", win::RegValue::String(Path("desktop"))));
  RunAction("ShowProductInfo",
            "[ShowProductInfo]\nMaxShowProductInfoNumber=2\n2=" + std::string(kTestKey) + "\n");
  win::SetProgramAlias("notepad", "xdg-open");
  std::string info = Read("desktop/Info2.txt");
  // The export is a regedit file, starting with the REGEDIT4 header.
  EXPECT_EQ(info.rfind("REGEDIT4", 0), 0u);
  for (int i = 0; i < 500 && !Exists("opened.txt"); ++i) ::usleep(10000);
  // The editor was handed exactly the desktop info file.
  EXPECT_EQ(Read("opened.txt"), info);
  EXPECT_TRUE(FilesIn("tmp").empty());
}

}  // namespace
}  // namespace setup
