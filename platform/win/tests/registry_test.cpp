/*
 * Tests the REGEDIT4 text form of registry keys and RegistryStore, which keeps each hive as such a
 * text file in a folder. ParseRegFile turns text into keys with their values, or fails with an
 * error naming the line; FormatRegFile writes keys back so that they parse to equal keys. The
 * store tests create, set, delete, export and import through the store, then check the hive files
 * on disk. They also check that a hive file that will not parse is left untouched.
 */
#include "win/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "win/fileio.h"

namespace fs = std::filesystem;

namespace {

// Used by the store tests. Its parent, HKEY_CURRENT_USER\Software, only exists once CreateKey has
// made it.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Test";

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / (std::string("vtlreg_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(RegFileTest, ReadsEveryValueForm) {
  std::string text =
      "\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n"
      "[hkey_current_user\\Software\\Test]\r\n"
      "@=\"default\"\r\n"
      "\"Path\"=\"C:\\\\Program Files\\\\\\\"Q\\\"\"\r\n"
      "\"Flags\"=dword:0000002A\r\n"
      "\"Blob\"=hex:00,ff,\\\r\n   10\r\n"
      "\"Multi\"=hex(7):61,00,00\r\n"
      "\"Gone\"=-\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n";
  std::string error;
  auto keys = win::ParseRegFile(text, &error);
  ASSERT_TRUE(keys) << error;
  ASSERT_EQ(keys->size(), 2u);
  const win::RegFileKey& key = (*keys)[0];
  EXPECT_EQ(key.path, "HKEY_CURRENT_USER\\Software\\Test");
  ASSERT_EQ(key.values.size(), 6u);
  EXPECT_EQ(key.values[0].name, "");
  EXPECT_EQ(key.values[0].value->AsString(), "default");
  EXPECT_EQ(key.values[1].value->AsString(), "C:\\Program Files\\\"Q\"");
  EXPECT_EQ(key.values[2].value->AsDword(), 42u);
  EXPECT_EQ(*key.values[3].value, win::RegValue::Binary(std::string("\x00\xFF\x10", 3)));
  EXPECT_EQ(key.values[4].value->type, 7u);
  EXPECT_FALSE(key.values[5].value.has_value());
  EXPECT_TRUE((*keys)[1].remove);
  EXPECT_EQ((*keys)[1].path, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Old");
  // What is written reads back the same.
  EXPECT_EQ(win::ParseRegFile(win::FormatRegFile(*keys)), keys);
}

// Each error text must start with the number of the offending line. The cases are: a header other
// than REGEDIT4, an unknown hive, an empty path part, a value before any key, an unclosed string,
// a dword longer than eight hex digits, a bad hex digit, and a line that is no value.
TEST(RegFileTest, RefusesBadTextWithItsLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"Windows Registry Editor Version 5.00\r\n", "line 1"},
      {"REGEDIT4\r\n[HKEY_NOWHERE\\x]\r\n", "line 2"},
      {"REGEDIT4\r\n[HKEY_USERS\\a\\\\b]\r\n", "line 2"},
      {"REGEDIT4\r\n\"v\"=\"outside a key\"\r\n", "line 2"},
      {"REGEDIT4\r\n[HKEY_USERS\\a]\r\n\"v\"=\"open\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\a]\r\n\"v\"=dword:123456789\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\a]\r\n\"v\"=hex:0g\r\n", "line 3"},
      {"REGEDIT4\r\n[HKEY_USERS\\a]\r\nplain text\r\n", "line 3"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(win::ParseRegFile(c.text, &error)) << c.text;
    // rfind with position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " -> " << error;
  }
}

// The trailing 00 in the expected hex shows that String data ends in a NUL byte. Data without that
// NUL, or holding a line break, can't be written in quoted form and is written as hex(1) bytes
// instead.
TEST(RegFileTest, StringsTheQuotedFormCannotCarryGoAsHex) {
  win::RegFileKey key{"HKEY_USERS\\a", false, {}};
  key.values.push_back({"Lines", win::RegValue::String("one\r\ntwo")});
  win::RegValue noNul;
  noNul.type = win::kRegSz;
  noNul.data = "x";
  key.values.push_back({"NoNul", noNul});
  std::string text = win::FormatRegFile({key});
  EXPECT_NE(text.find("\"Lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00"), std::string::npos) << text;
  EXPECT_EQ(win::ParseRegFile(text), std::vector<win::RegFileKey>{key});
}

// SetValue fails until the key exists, and CreateKey makes the missing parents. Key and value
// names match without regard to case, but the stored name keeps its first case: "Flags", not
// "FLAGS". Each hive is kept in a file named after it, which a second store reads back. An unknown
// hive is refused.
TEST_F(RegistryStoreTest, KeysAndValuesIgnoreCaseAndKeepTheirOwn) {
  win::RegistryStore store(Path("reg"));
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_FALSE(store.SetValue(kKey, "Flags", win::RegValue::Dword(1)));  // the key must exist
  ASSERT_TRUE(store.CreateKey(kKey));
  EXPECT_TRUE(store.KeyExists("hkey_current_user\\SOFTWARE"));  // parents are created
  ASSERT_TRUE(store.SetValue("HKEY_CURRENT_USER\\software\\test", "Flags", win::RegValue::Dword(42)));
  ASSERT_TRUE(store.SetValue(kKey, "FLAGS", win::RegValue::Dword(7)));  // the same value
  ASSERT_TRUE(store.SetValue(kKey, "Name", win::RegValue::String("x")));
  auto values = store.Values(kKey);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].first, "Flags");
  EXPECT_EQ(values[0].second.AsDword(), 7u);
  EXPECT_EQ(store.SubKeys("HKEY_CURRENT_USER\\Software"), std::vector<std::string>{"Test"});
  // The hive file is REGEDIT4 text that another store reads.
  std::string file = win::ReadFileBytes(Path("reg/HKEY_CURRENT_USER.reg")).value_or("");
  EXPECT_EQ(file.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_EQ(win::RegistryStore(Path("reg")).QueryValue(kKey, "name")->AsString(), "x");
  EXPECT_FALSE(store.CreateKey("HKEY_SOMEWHERE\\x"));
}

TEST_F(RegistryStoreTest, DeletesValuesAndKeysWithoutSubkeys) {
  win::RegistryStore store(Path("reg"));
  ASSERT_TRUE(store.CreateKey(std::string(kKey) + "\\Child"));
  ASSERT_TRUE(store.SetValue(kKey, "A", win::RegValue::String("a")));
  // The value was set as "A" and is deleted as "a"; the second delete finds nothing and fails.
  EXPECT_TRUE(store.DeleteValue(kKey, "a"));
  EXPECT_FALSE(store.DeleteValue(kKey, "a"));
  EXPECT_FALSE(store.DeleteKey(kKey));  // it has a subkey
  EXPECT_TRUE(store.DeleteKey(std::string(kKey) + "\\child"));
  EXPECT_TRUE(store.DeleteKey(kKey));
  EXPECT_FALSE(store.KeyExists(kKey));
  // A hive root can't be deleted.
  EXPECT_FALSE(store.DeleteKey("HKEY_CURRENT_USER"));
}

TEST_F(RegistryStoreTest, ExportAndImportRoundTrip) {
  win::RegistryStore store(Path("reg"));
  ASSERT_TRUE(store.CreateKey(std::string(kKey) + "\\Sub"));
  ASSERT_TRUE(store.SetValue(kKey, "Path", win::RegValue::String("C:\\dir")));
  ASSERT_TRUE(store.SetValue(std::string(kKey) + "\\Sub", "Blob", win::RegValue::Binary("\x01\x02")));
  // Export writes the key together with its subkeys.
  ASSERT_TRUE(store.Export(kKey, Path("out.reg")));
  std::string exported = win::ReadFileBytes(Path("out.reg")).value_or("");
  EXPECT_NE(exported.find("[HKEY_CURRENT_USER\\Software\\Test\\Sub]\r\n\"Blob\"=hex:01,02\r\n"),
            std::string::npos)
      << exported;
  EXPECT_FALSE(store.Export("HKEY_CURRENT_USER\\Missing", Path("missing.reg")));

  // A separate folder, so the values checked below can only have come from the import.
  win::RegistryStore other(Path("other"));
  ASSERT_TRUE(other.Import(Path("out.reg")));
  EXPECT_EQ(other.QueryValue(kKey, "Path")->AsString(), "C:\\dir");
  EXPECT_EQ(other.QueryValue(std::string(kKey) + "\\Sub", "Blob")->data, "\x01\x02");

  // An import deletes values and whole trees.
  ASSERT_TRUE(
      other.ImportText("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Path\"=-\n"
                       "[-HKEY_CURRENT_USER\\Software\\Test\\Sub]\n"));
  EXPECT_FALSE(other.QueryValue(kKey, "Path"));
  EXPECT_FALSE(other.KeyExists(std::string(kKey) + "\\Sub"));
  std::string error;
  // A file that can't be read fails the import, and the error names the file.
  EXPECT_FALSE(other.Import(Path("nothing.reg"), &error));
  EXPECT_NE(error.find("nothing.reg"), std::string::npos);
}

// The hive file holds a line that is no value, so it fails to parse. The store then refuses to
// change that hive and never writes over it; the other hives are kept in their own files and still
// work.
TEST_F(RegistryStoreTest, ADamagedHiveIsNeverOverwritten) {
  fs::create_directories(dir_ / "reg");
  const std::string damaged = "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\ngarbage\r\n";
  ASSERT_TRUE(win::ReplaceFileBytes(Path("reg/HKEY_CURRENT_USER.reg"), damaged));
  win::RegistryStore store(Path("reg"));
  EXPECT_FALSE(store.CreateKey(kKey));
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\x"));
  EXPECT_EQ(win::ReadFileBytes(Path("reg/HKEY_CURRENT_USER.reg")), damaged);
  EXPECT_TRUE(store.CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE"));  // other hives still work
}

}  // namespace
