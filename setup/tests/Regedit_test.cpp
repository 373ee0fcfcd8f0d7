// The regedit stand-in program: exports and imports over the store of VTL_SYSTEM_ROOT.
#include <gtest/gtest.h>

#include "SetupTestSupport.h"
#include "win/process.h"

namespace setup {
namespace {

class RegeditTest : public test::ScratchSystemTest {
 protected:
  // Runs the built regedit with `args` and returns its exit status.
  int Regedit(std::vector<std::string> args) {
    args.insert(args.begin(), VTL_BIN_DIR "/regedit");
    return win::StartProgram(args).Wait();
  }
};

// Switches work in either case, and a key given in lower case is exported under its stored names.
// A line that is not a value, a missing file or a missing key gives 1, and the failed export
// leaves no file; an unknown switch or no arguments gives 2.
TEST_F(RegeditTest, ImportsExportsAndTellsFailures) {
  Write("in.reg", "REGEDIT4\r\n[HKEY_USERS\\S-1\\Test]\r\n\"Name\"=\"a b\"\r\n");
  EXPECT_EQ(Regedit({"/S", Path("in.reg")}), 0);
  EXPECT_EQ(registry_->QueryValue("HKEY_USERS\\S-1\\Test", "Name")->AsString(), "a b");
  EXPECT_EQ(Regedit({"/a", Path("out.reg"), "hkey_users\\s-1"}), 0);
  EXPECT_EQ(Read("out.reg"),
            "REGEDIT4\r\n\r\n[HKEY_USERS\\S-1]\r\n\r\n[HKEY_USERS\\S-1\\Test]\r\n\"Name\"=\"a b\"\r\n\r\n");

  Write("bad.reg", "REGEDIT4\r\n[HKEY_USERS\\x]\r\nnonsense\r\n");
  EXPECT_EQ(Regedit({"/s", Path("bad.reg")}), 1);
  EXPECT_EQ(Regedit({"/s", Path("missing.reg")}), 1);
  EXPECT_EQ(Regedit({"/a", Path("none.reg"), "HKEY_USERS\\Missing"}), 1);
  EXPECT_FALSE(Exists("none.reg"));
  EXPECT_EQ(Regedit({"/x", Path("in.reg")}), 2);
  EXPECT_EQ(Regedit({}), 2);
}

}  // namespace
}  // namespace setup
