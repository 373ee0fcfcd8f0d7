// The launcher program, run from a folder with blanks in its path, with marker scripts as its setup files.
#include "Launcher.h"

#include <gtest/gtest.h>

#include "SetupTestSupport.h"
#include "win/process.h"

namespace setup {
namespace {

TEST(SetupFileForTest, PlatformFamilies) {
  EXPECT_STREQ(SetupFileFor(0x4A61000Au), "temp~nt.tmp");
  EXPECT_STREQ(SetupFileFor(0x00000004u), "temp~nt.tmp");
  EXPECT_STREQ(SetupFileFor(0xC0000A04u), "temp~95.tmp");
  EXPECT_STREQ(SetupFileFor(0x80000004u), "temp~95.tmp");
  EXPECT_STREQ(SetupFileFor(0x80000003u), "temp~31.tmp");
}

class LauncherTest : public test::ScratchSystemTest {
 protected:
  void SetUp() override {
    ScratchSystemTest::SetUp();
    // The launcher and the library it loads, in a folder with blanks.
    std::filesystem::create_directories(Path("set up disk"));
    for (const char* file : {"launcher", "libvtlwin.so"}) {
      std::filesystem::copy_file(std::string(VTL_BIN_DIR) + "/" + file,
                                 Path(std::string("set up disk/") + file));
    }
    for (const char* family : {"nt", "95", "31"}) {
      WriteScript(std::string("set up disk/temp~") + family + ".tmp",
                  std::string("echo \"$@\" > \"") + Path("ran ") + family + "\"");
    }
    WriteScript("set up disk/first step", "echo \"$1|$2\" > \"" + Path("ran command") + "\"");
  }
  // Runs the launcher with `args` on `version`; returns its exit status.
  int Launch(const std::string& version, std::vector<std::string> args) {
    test::ScopedEnv forced("VTL_WINDOWS_VERSION", version);
    args.insert(args.begin(), Path("set up disk/launcher"));
    return win::StartProgram(args).Wait();
  }
  // The markers written, once the expected ones have appeared (the launcher does not wait for them).
  std::vector<std::string> Markers(size_t expected) const {
    std::vector<std::string> found;
    for (int i = 0; i < 500; ++i) {
      found.clear();
      for (const std::string& name : FilesIn("")) {
        if (name.rfind("ran ", 0) == 0) found.push_back(name.substr(4));
      }
      if (found.size() >= expected) break;
      ::usleep(10000);
    }
    ::usleep(50000);  // time for a marker that should not come
    return found;
  }
};

TEST_F(LauncherTest, VersionAndCommandLineChooseWhatRuns) {
  using Names = std::vector<std::string>;
  const struct {
    const char* version;
    bool withCommand;
    Names markers;
  } cases[] = {
      {"0x4A61000A", false, Names{"nt"}},
      {"0x4A61000A", true, Names{"command", "nt"}},
      {"0x80000004", true, Names{"95", "command"}},
      {"0x80000003", false, Names{"31"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    for (const std::string& name : FilesIn("")) {
      if (name.rfind("ran ", 0) == 0) std::filesystem::remove(Path(name));
    }
    std::vector<std::string> args;
    if (c.withCommand) args = {Path("set up disk/first step"), "two words", "C:\\x y"};
    EXPECT_EQ(Launch(c.version, args), 0);
    EXPECT_EQ(Markers(c.markers.size()), c.markers);
    if (c.withCommand) {
      EXPECT_EQ(Read("ran command"), "two words|C:\\x y\n");
    }
  }
}

TEST_F(LauncherTest, AMissingSetupFileIsToldButNotAFailure) {
  std::filesystem::remove(Path("set up disk/temp~nt.tmp"));
  EXPECT_EQ(Launch("10", {Path("set up disk/no such program")}), 0);
  EXPECT_TRUE(Markers(0).empty());
}

}  // namespace
}  // namespace setup
