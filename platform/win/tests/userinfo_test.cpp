/*
 * Tests how locale names map to numeric language ids, how the system language comes from the
 * environment with VTL_LANGID as an override, and that a user name is found. Special folders are
 * looked up from HOME, the XDG user-dirs file, and the VTL_COMMON_DOCUMENTS and VTL_PERSONAL
 * overrides, which win over both. These tests change process environment variables, and clean up
 * after themselves.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "win/fileio.h"
#include "win/shellfolders.h"
#include "win/userinfo.h"

namespace {

TEST(UserInfo, LanguageIdFromLocale) {
  // The language and, for Chinese, the script or region pick the id; the encoding and modifier
  // after '.' or '@' are ignored. Anything not matched, including "jam", which only starts like
  // "ja", gives 1033.
  struct Case {
    const char* locale;
    uint16_t id;
  } cases[] = {
      {"zh_CN.UTF-8", 2052},  {"zh", 2052},          {"zh_Hans", 2052},
      {"zh_TW.UTF-8", 1028},  {"zh_Hant", 1028},     {"zh_HK", 3076},
      {"zh_SG.GB2312", 4100}, {"zh_MO", 5124},       {"ja_JP.UTF-8", 1041},
      {"ko_KR.eucKR", 1042},  {"en_US.UTF-8", 1033}, {"de_DE@euro", 1033},
      {"C.UTF-8", 1033},      {"POSIX", 1033},       {"", 1033},
      {"jam", 1033},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(win::LangIdFromLocale(c.locale), c.id);
  }
}

// LC_ALL picks the language. A numeric VTL_LANGID overrides it, and a non-numeric one is ignored,
// so the result falls back to LC_ALL. LC_ALL is left at C.UTF-8 at the end.
TEST(UserInfo, SystemLanguageFromEnvironmentWithOverride) {
  ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
  ::unsetenv("VTL_LANGID");
  EXPECT_EQ(win::GetSystemDefaultLangID(), 1042);
  ::setenv("VTL_LANGID", "4100", 1);
  EXPECT_EQ(win::GetSystemDefaultLangID(), 4100);
  ::setenv("VTL_LANGID", "bad", 1);
  EXPECT_EQ(win::GetSystemDefaultLangID(), 1042);
  ::unsetenv("VTL_LANGID");
  ::setenv("LC_ALL", "C.UTF-8", 1);
}

TEST(UserInfo, UserNameIsKnown) {
  auto name = win::GetUserName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
}

TEST(ShellFolders, OverridesXdgAndHome) {
  auto root = std::filesystem::path(::testing::TempDir()) / "shellfolders";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "home" / ".config");
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("VTL_COMMON_DOCUMENTS");
  ::unsetenv("VTL_PERSONAL");
  const std::string home = (root / "home").string();

  // No user-dirs file exists yet, so Documents under HOME is the answer.
  EXPECT_EQ(win::GetSpecialFolderPath(win::kCsidlCommonDocuments, false), home + "/Documents");

  ASSERT_TRUE(win::ReplaceFileBytes(home + "/.config/user-dirs.dirs",
                                    "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
  // $HOME in the user-dirs entry is expanded. Passing true also creates the folder, as the next
  // check shows.
  EXPECT_EQ(win::GetSpecialFolderPath(win::kCsidlPersonal, true), home + "/Dokumente");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Dokumente"));

  ::setenv("VTL_COMMON_DOCUMENTS", (root / "common/").c_str(), 1);
  ::setenv("VTL_PERSONAL", (root / "personal").c_str(), 1);
  // The overrides win over HOME and the user-dirs file, and a trailing slash is dropped.
  EXPECT_EQ(win::GetSpecialFolderPath(win::kCsidlCommonDocuments, false), (root / "common").string());
  EXPECT_EQ(win::GetSpecialFolderPath(win::kCsidlPersonal, false), (root / "personal").string());
  // An id that isn't handled gives no path.
  EXPECT_EQ(win::GetSpecialFolderPath(0x1234, false), std::nullopt);

  // A folder that cannot be created is reported.
  ASSERT_TRUE(win::ReplaceFileBytes((root / "file").string(), "x"));
  ::setenv("VTL_PERSONAL", (root / "file" / "sub").c_str(), 1);
  // The folder would lie under a plain file, so it can't be created, and no path is returned.
  EXPECT_EQ(win::GetSpecialFolderPath(win::kCsidlPersonal, true), std::nullopt);

  ::unsetenv("VTL_COMMON_DOCUMENTS");
  ::unsetenv("VTL_PERSONAL");
  std::filesystem::remove_all(root);
}

}  // namespace
