// Program starts, the alias table, file copies over programs in use, the platform version and the
// restart hook.
#include "win/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "win/filecopy.h"
#include "win/fileio.h"
#include "win/registry.h"
#include "win/restart.h"
#include "win/systemfolders.h"
#include "win/winversion.h"

namespace fs = std::filesystem;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / (std::string("vtlproc_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    return win::ReadFileBytes(Path(name)).value_or("<missing>");
  }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(win::ReplaceFileBytes(Path(name), bytes));
  }
  // A shell script that writes its arguments, one a line, to `out`.
  std::string RecorderScript(const std::string& name, const std::string& out) const {
    Write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + Path(out) + "'\n");
    fs::permissions(Path(name), fs::perms::owner_all);
    return Path(name);
  }
  fs::path dir_;
};

TEST(SplitCommandLineTest, BlanksSeparateAndQuotesGroup) {
  using V = std::vector<std::string>;
  const struct {
    const char* line;
    V args;
  } cases[] = {
      {"setup.exe /q", V{"setup.exe", "/q"}},
      {"  a\t b  ", V{"a", "b"}},
      {"\"C:\\Program Files\\x.exe\" \"two words\" end", V{"C:\\Program Files\\x.exe", "two words", "end"}},
      {"pre\"fix mid\"dle \"\"", V{"prefix middle", ""}},
      {"", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::SplitCommandLine(c.line), c.args) << c.line;
}

TEST_F(ProcessTest, StartsProgramsDirectlyAndWaits) {
  std::string script = RecorderScript("record dir.sh", "args.txt");
  win::ChildProcess child = win::StartProgram({script, "a b", "$HOME"});
  ASSERT_TRUE(child.started()) << child.error();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Read("args.txt"), "a b\n$HOME\n");  // no shell saw the arguments
  EXPECT_EQ(win::StartCommandLine("sh -c \"exit 3\"").Wait(), 3);
  win::ChildProcess missing = win::StartProgram({Path("no such program")});
  EXPECT_FALSE(missing.started());
  EXPECT_NE(missing.error().find("no such program"), std::string::npos);
  EXPECT_EQ(missing.Wait(), -1);
}

TEST_F(ProcessTest, AliasesAndExeEndings) {
  std::string script = RecorderScript("fake-notepad", "notepad.txt");
  win::SetProgramAlias("NotePad", script);
  EXPECT_EQ(win::StartCommandLine("notepad.exe C:\\Info1.txt").Wait(), 0);
  win::SetProgramAlias("notepad", "xdg-open");
  EXPECT_EQ(Read("notepad.txt"), "C:\\Info1.txt\n");
  // A path ending in ".exe" that names no file starts the file without it; '\' separates folders.
  RecorderScript("setup", "setup.txt");
  std::string windowsPath = Path("") + "\\setup.exe";
  EXPECT_EQ(win::StartCommandLine("\"" + windowsPath + "\" /q").Wait(), 0);
  EXPECT_EQ(Read("setup.txt"), "/q\n");
}

TEST_F(ProcessTest, CmdCopyAndDelRunHere) {
  Write("a b.bak", "new");
  Write("target", "old");
  EXPECT_EQ(
      win::StartCommandLine("CMD.EXE /C COPY \"" + Path("a b.bak") + "\" \"" + Path("target") + "\"").Wait(),
      0);
  EXPECT_EQ(Read("target"), "new");
  EXPECT_EQ(win::StartCommandLine("cmd.exe /c DEL /Q \"" + Path("a b.bak") + "\"").Wait(), 0);
  EXPECT_FALSE(fs::exists(Path("a b.bak")));
  EXPECT_EQ(win::StartCommandLine("CMD.EXE /C DEL /Q \"" + Path("a b.bak") + "\"").Wait(), 1);
  // Anything else goes to the shell, as does the command interpreter.
  EXPECT_EQ(win::StartCommandLine("CMD.EXE /C echo \"x y\" > \"" + Path("echo.txt") + "\"").Wait(), 0);
  EXPECT_EQ(Read("echo.txt"), "x y\n");
  EXPECT_EQ(win::RunCommandInterpreter("copy " + Path("target") + " " + Path("copy")), 0);
  EXPECT_EQ(Read("copy"), "new");
  EXPECT_EQ(win::RunCommandInterpreter("exit 4"), 4);
}

TEST_F(ProcessTest, ARunningProgramIsInUse) {
  // A copy of a real program, running while the test copies over it.
  ASSERT_TRUE(win::CopyFileOver("/bin/sleep", Path("busy")));
  EXPECT_TRUE(fs::status(Path("busy")).permissions() == fs::status("/bin/sleep").permissions());
  Write("update", "new content");
  win::ChildProcess running = win::StartProgram({Path("busy"), "30"});
  ASSERT_TRUE(running.started());
  // The file is busy once the program has been loaded.
  for (int i = 0; i < 200 && win::CanOpenForUpdate(Path("busy")); ++i) ::usleep(10000);
  EXPECT_FALSE(win::CanOpenForUpdate(Path("busy")));
  EXPECT_EQ(errno, ETXTBSY);
  EXPECT_FALSE(win::CopyFileOver(Path("update"), Path("busy")));
  EXPECT_EQ(errno, ETXTBSY);
  // The COPY that finishes a held-back copy replaces the file while the program runs on.
  EXPECT_EQ(
      win::StartCommandLine("CMD.EXE /C COPY \"" + Path("update") + "\" \"" + Path("busy") + "\"").Wait(), 0);
  EXPECT_EQ(Read("busy"), "new content");
  ::kill(running.pid(), SIGKILL);
  EXPECT_EQ(running.Wait(), -1);  // ended by a signal
}

TEST(WindowsVersionTest, OverridesWinOverTheDefault) {
  ::unsetenv("VTL_WINDOWS_VERSION");
  EXPECT_TRUE(win::IsNtFamily(win::GetVersion()));
  EXPECT_EQ(win::MajorVersion(win::GetVersion()), 10u);
  ::setenv("VTL_WINDOWS_VERSION", "0x80000004", 1);
  EXPECT_EQ(win::GetVersion(), 0x80000004u);
  ::setenv("VTL_WINDOWS_VERSION", "not a number", 1);
  EXPECT_EQ(win::MajorVersion(win::GetVersion()), 10u);
  win::SetVersionOverride(0x80000003u);
  EXPECT_EQ(win::GetVersion(), 0x80000003u);
  win::SetVersionOverride(std::nullopt);
  ::unsetenv("VTL_WINDOWS_VERSION");
}

TEST_F(ProcessTest, RestartRunsTheHookAndRunOnceRunsInOrder) {
  int restarts = 0;
  win::SetRestartHook([&] {
    ++restarts;
    return true;
  });
  EXPECT_TRUE(win::RestartSystem());
  win::SetRestartHook(nullptr);
  EXPECT_EQ(restarts, 1);

  win::RegistryStore store(Path("reg"));
  Write("staged.bak", "new");
  Write("dest", "old");
  ASSERT_TRUE(store.CreateKey(win::kRunOnceKey));
  ASSERT_TRUE(store.SetValue(
      win::kRunOnceKey, "CopyFile3",
      win::RegValue::String("CMD.EXE /C COPY \"" + Path("staged.bak") + "\" \"" + Path("dest") + "\"")));
  ASSERT_TRUE(store.SetValue(win::kRunOnceKey, "CopyFile3_1",
                             win::RegValue::String("CMD.EXE /C DEL /Q \"" + Path("staged.bak") + "\"")));
  EXPECT_EQ(win::RunPendingRunOnce(store), 2);
  EXPECT_EQ(Read("dest"), "new");
  EXPECT_FALSE(fs::exists(Path("staged.bak")));
  EXPECT_TRUE(store.Values(win::kRunOnceKey).empty());

  // A copy that fails is named and kept, with its follow-up that would delete the staged file, in their
  // order, until a later start succeeds.
  Write("staged.bak", "newer");
  const std::string copy = "CMD.EXE /C COPY \"" + Path("staged.bak") + "\" \"" + Path("sub/dest") + "\"";
  const std::string del = "CMD.EXE /C DEL /Q \"" + Path("staged.bak") + "\"";
  ASSERT_TRUE(store.SetValue(win::kRunOnceKey, "CopyFile4", win::RegValue::String(copy)));
  ASSERT_TRUE(store.SetValue(win::kRunOnceKey, "CopyFile4_1", win::RegValue::String(del)));
  ASSERT_TRUE(store.SetValue(win::kRunOnceKey, "Tool", win::RegValue::String("/nonexistent/tool")));
  std::vector<std::string> failures;
  EXPECT_EQ(win::RunPendingRunOnce(store, &failures), 2);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "CopyFile4: " + copy + " failed (exit status 1); kept for the next start");
  EXPECT_EQ(failures[1].rfind("Tool: /nonexistent/tool failed (cannot start /nonexistent/tool: ", 0), 0u)
      << failures[1];
  EXPECT_EQ(Read("staged.bak"), "newer");
  std::vector<std::string> kept;
  for (const auto& [name, value] : store.Values(win::kRunOnceKey)) kept.push_back(name);
  EXPECT_EQ(kept, (std::vector<std::string>{"CopyFile4", "CopyFile4_1", "Tool"}));

  store.DeleteValue(win::kRunOnceKey, "Tool");
  fs::create_directories(Path("sub"));
  failures.clear();
  EXPECT_EQ(win::RunPendingRunOnce(store, &failures), 2);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(Read("sub/dest"), "newer");
  EXPECT_FALSE(fs::exists(Path("staged.bak")));
  EXPECT_TRUE(store.Values(win::kRunOnceKey).empty());
}

TEST(SystemFoldersTest, TheSystemRootMovesEverything) {
  ::setenv("VTL_SYSTEM_ROOT", "/scratch/root/", 1);
  EXPECT_EQ(win::SystemRoot(), "/scratch/root");
  EXPECT_EQ(win::GetWindowsDirectory(), "/scratch/root/Windows");
  EXPECT_EQ(win::RegistryRoot(), "/scratch/root/registry");
  ::unsetenv("VTL_SYSTEM_ROOT");
}

}  // namespace
