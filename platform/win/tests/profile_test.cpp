/*
 * Tests the reading and editing of profile (INI) text. ReadProfileString and EditProfileString
 * take the file's bytes and return a value or new bytes, so the parsing rules are checked on text
 * alone. GetPrivateProfileString, GetPrivateProfileInt and WritePrivateProfileString work on a
 * real file in a per-test folder. Those tests also check that a read notices every change made
 * after an earlier read, and that a write which changes nothing leaves the file in place. Section
 * and key names match without regard to case throughout.
 */
#include "win/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "win/codepage.h"
#include "win/fileio.h"

namespace {

// The bytes of a UTF-16LE profile file with its byte-order mark.
std::string Utf16File(std::u16string_view text) { return "\xFF\xFE" + win::ToUtf16LeBytes(text); }

// One read: the raw file bytes, the section and key asked for, the buffer size in UTF-16 units,
// and the string expected back.
struct ReadCase {
  const char* name;
  std::string file;
  std::u16string section;
  std::u16string key;
  // Counts the terminating NUL, so at most buffer - 1 units come back: 1000 gives 999, 3 cuts the
  // default "dflt" to "df", and 0 gives an empty string.
  size_t buffer;
  std::u16string expected;
};

TEST(Profile, ReadFollowsTheProfileRules) {
  const std::u16string body =
      u"[Setting]\r\nLanguage = English \r\n\r\n[String]\r\nA=one\r\nSAVE=Save modifications\nin file\r\n";
  // 1200 units, longer than both the 1000 and the 100 buffers, so both cut-offs are exercised.
  const std::u16string longValue(1200, u'x');
  // The ANSI case expects its bytes read as UTF-8, with the tab after '=' and the trailing blank
  // trimmed away.
  const ReadCase cases[] = {
      {"utf16 with bom", Utf16File(body), u"Setting", u"Language", 1000, u"English"},
      {"section and key ignore case", Utf16File(body), u"setting", u"LANGUAGE", 1000, u"English"},
      {"bare line feed ends the value", Utf16File(body), u"String", u"save", 1000, u"Save modifications"},
      {"text after the bare line feed is no key", Utf16File(body), u"String", u"in file", 1000, u"dflt"},
      {"missing key gives the default", Utf16File(body), u"Setting", u"Nope", 1000, u"dflt"},
      {"missing section gives the default", Utf16File(body), u"Other", u"A", 1000, u"dflt"},
      {"key of another section is not found", Utf16File(body), u"Setting", u"A", 1000, u"dflt"},
      {"ansi file", "[Info]\nTitle=\t\xE6\x97\xA5\xE6\x9C\xAC \n", u"info", u"title", 1000, u"\u65E5\u672C"},
      {"utf8 bom is skipped", "\xEF\xBB\xBF[Info]\r\nTitle=T\r\n", u"Info", u"Title", 1000, u"T"},
      {"bare carriage return ends a line", "[S]\rK=v\rL=w", u"S", u"L", 1000, u"w"},
      {"blanks around section and key", "  [ S ]  \n  K  =  v v  \n", u"S", u"K", 1000, u"v v"},
      {"empty value", "[S]\nK=\n", u"S", u"K", 1000, u""},
      {"value keeps later equals signs", "[S]\nK=a=b\n", u"S", u"K", 1000, u"a=b"},
      {"first key wins", "[S]\nK=1\nK=2\n", u"S", u"K", 1000, u"1"},
      {"only the first matching section", "[S]\nA=1\n[T]\n[s]\nB=2\n", u"S", u"B", 1000, u"dflt"},
      {"long value cut at the buffer", Utf16File(u"[S]\r\nK=" + longValue + u"\r\n"), u"S", u"K", 1000,
       longValue.substr(0, 999)},
      {"dialog buffer of 100", Utf16File(u"[S]\r\nK=" + longValue + u"\r\n"), u"S", u"K", 100,
       longValue.substr(0, 99)},
      {"default cut at the buffer too", "", u"S", u"K", 3, u"df"},
      {"buffer of zero", "[S]\nK=v\n", u"S", u"K", 0, u""},
      {"odd trailing byte of a utf16 file", Utf16File(u"[S]\r\nK=v") + "\x41", u"S", u"K", 1000, u"v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "dflt" is the default passed in, so it is what every missing-key and missing-section case
    // returns.
    EXPECT_EQ(win::ReadProfileString(c.file, c.section, c.key, u"dflt", c.buffer), c.expected);
  }
}

// One edit: the file bytes before, and the exact bytes expected after, so every untouched byte is
// checked too.
struct EditCase {
  const char* name;
  std::string before;
  std::u16string section;
  std::u16string key;
  std::u16string value;
  std::string after;
};

TEST(Profile, EditsInPlaceAndKeepsEveryOtherLine) {
  // Blanks around '=' are dropped and the key takes the caller's case. A new key goes after the
  // section's last non-empty line, before any blank lines. New lines end in CRLF while existing
  // lines keep their own breaks. A last line without a break gets CRLF first. BOMs and undecodable
  // bytes on other lines are kept byte for byte.
  const EditCase cases[] = {
      {"replace a value, case of the key as given", "; note\r\n[Setting]\r\nlanguage = Korean  \r\nX=1\r\n",
       u"SETTING", u"Language", u"English", "; note\r\n[Setting]\r\nLanguage=English\r\nX=1\r\n"},
      {"add a key after the section's last line", "[Setting]\r\nLanguage=T-Chinese\r\n\r\n[Other]\r\nA=1\r\n",
       u"Setting", u"OCRLanguage", u"2003",
       "[Setting]\r\nLanguage=T-Chinese\r\nOCRLanguage=2003\r\n\r\n[Other]\r\nA=1\r\n"},
      {"add a key to a last line without a break", "[S]\nA=1", u"S", u"B", u"2", "[S]\nA=1\r\nB=2\r\n"},
      {"add a section", "[S]\nA=1\n", u"T", u"B", u"2", "[S]\nA=1\n[T]\r\nB=2\r\n"},
      {"add a section after a line without a break", "[S]\nA=1", u"T", u"B", u"2",
       "[S]\nA=1\r\n[T]\r\nB=2\r\n"},
      {"new file", "", u"S", u"K", u"v", "[S]\r\nK=v\r\n"},
      {"bare line feeds kept", "[S]\nA=1\nB=2\n", u"S", u"A", u"x", "[S]\nA=x\nB=2\n"},
      {"utf8 bom kept", "\xEF\xBB\xBF[S]\nA=1\n", u"S", u"A", u"\u00E9", "\xEF\xBB\xBF[S]\nA=\xC3\xA9\n"},
      {"invalid bytes of other lines kept", "[S]\n\xFF\xFE\x80=junk\nA=1\n", u"S", u"A", u"2",
       "[S]\n\xFF\xFE\x80=junk\nA=2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(win::EditProfileString(c.before, c.section, c.key, c.value), c.after);
  }
}

TEST(Profile, EditsUtf16FilesInUtf16) {
  std::string before = Utf16File(u"[Setting]\r\nLanguage=T-Chinese\r\n\r\nOCRLanguage=0\r\n");
  std::string after = win::EditProfileString(before, u"Setting", u"Language", u"\u65E5\u672C");
  // The blank line does not end the section, so OCRLanguage stays in Setting; the edit is written
  // back as UTF-16 with its BOM.
  EXPECT_EQ(after, Utf16File(u"[Setting]\r\nLanguage=\u65E5\u672C\r\n\r\nOCRLanguage=0\r\n"));
}

// An empty result means refusal. Each of these would break the file: a value with a line break, a
// key holding '=', a section holding ']', an empty section, or a key that is only blanks.
TEST(Profile, RefusesEditsThatWouldBreakTheFile) {
  const std::string file = "[S]\nA=1\n";
  EXPECT_EQ(win::EditProfileString(file, u"S", u"A", u"two\nlines"), "");
  EXPECT_EQ(win::EditProfileString(file, u"S", u"A=B", u"v"), "");
  EXPECT_EQ(win::EditProfileString(file, u"S]", u"A", u"v"), "");
  EXPECT_EQ(win::EditProfileString(file, u"", u"A", u"v"), "");
  EXPECT_EQ(win::EditProfileString(file, u"S", u"  ", u"v"), "");
}

// Each test gets its own folder named after the test, with settings.ini as the file under test;
// the folder is removed afterwards.
class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("profile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "settings.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(ProfileFile, WriteThenReadBack) {
  ASSERT_TRUE(win::ReplaceFileBytes(path_, Utf16File(u"[Setting]\r\nLanguage=T-Chinese\r\n")));
  EXPECT_TRUE(win::WritePrivateProfileString(u"Setting", u"OCRLanguage", u"2003", path_));
  // The section and key are asked for in lower case; the file holds them in mixed case.
  EXPECT_EQ(win::GetPrivateProfileInt(u"setting", u"ocrlanguage", 0, path_), 2003);
  EXPECT_EQ(win::GetPrivateProfileString(u"Setting", u"Language", u"English", 1000, path_), u"T-Chinese");
  // The new key follows the section's last line, and the file stays UTF-16 with its BOM.
  EXPECT_EQ(*win::ReadFileBytes(path_),
            Utf16File(u"[Setting]\r\nLanguage=T-Chinese\r\nOCRLanguage=2003\r\n"));
}

// Reads keep the parsed file while it is unchanged; every kind of change after a read must still be seen
// by the next read: an in-place rewrite of the same size, one that puts the old modification time back, a
// replacement through WritePrivateProfileString, and removal. The file is first left still for over a
// second, so that its parse is kept and the later reads take the kept path.
TEST_F(ProfileFile, ReadSeesEveryChangeMadeAfterARead) {
  // Opens without O_TRUNC and writes content of the same length, so the file keeps its inode and
  // size and only its bytes change.
  auto rewriteInPlace = [&](std::string_view bytes) {
    win::UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_GE(fd.get(), 0);
    ASSERT_TRUE(win::WriteAll(fd.get(), bytes));
  };
  auto read = [&] { return win::GetPrivateProfileString(u"S", u"K", u"none", 1000, path_); };
  ASSERT_TRUE(win::ReplaceFileBytes(path_, "[S]\r\nK=one\r\n"));
  EXPECT_EQ(read(), u"one");
  rewriteInPlace("[S]\r\nK=two\r\n");  // at once: with coarse time stamps, within the same tick
  EXPECT_EQ(read(), u"two");

  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  // Waits past a second so that, as the comment above says, the parse is kept and the next reads
  // take the kept path.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(read(), u"two");
  EXPECT_EQ(read(), u"two");
  rewriteInPlace("[S]\r\nK=six\r\n");
  // Puts the access and modification times back to those taken before the sleep, so size and times
  // both match the kept parse.
  const timespec oldTimes[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), oldTimes, 0), 0);
  // The read must still see "six", even though the size and time stamps match the earlier parse.
  EXPECT_EQ(read(), u"six");
  EXPECT_TRUE(win::WritePrivateProfileString(u"S", u"K", u"ten", path_));
  EXPECT_EQ(read(), u"ten");
  std::filesystem::remove(path_);
  // With the file gone, the default comes back and nothing from the kept parse is returned.
  EXPECT_EQ(read(), u"none");
}

// A write that changes nothing leaves the file as it is (no new file renamed over it: the file held open
// keeps its name); one that changes the value, its case or adds a key replaces it.
TEST_F(ProfileFile, AWriteOfTheValueTheFileHoldsLeavesItAlone) {
  ASSERT_TRUE(
      win::ReplaceFileBytes(path_, Utf16File(u"[Setting]\r\nLanguage=English\r\n\r\nOCRLanguage=0\r\n")));
  // Whether the file open as `fd` is still the one under the name (a replaced file has no name left).
  auto stillNamed = [](const win::UniqueFd& fd) {
    struct stat info {};
    EXPECT_EQ(::fstat(fd.get(), &info), 0);
    // A file renamed over or removed keeps no link, so st_nlink drops to 0 while the descriptor
    // stays open.
    return info.st_nlink > 0;
  };
  const win::UniqueFd original(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(original.get(), 0);
  // Both writes repeat what the file already holds; the second names the section in another case
  // and is still a match.
  EXPECT_TRUE(win::WritePrivateProfileString(u"Setting", u"Language", u"English", path_));
  EXPECT_TRUE(win::WritePrivateProfileString(u"setting", u"OCRLanguage", u"0", path_));
  EXPECT_TRUE(stillNamed(original));
  const struct {
    const char16_t* key;
    const char16_t* value;
    const char16_t* file;
  } changes[] = {
      {u"Language", u"english", u"[Setting]\r\nLanguage=english\r\n\r\nOCRLanguage=0\r\n"},
      {u"OCRLanguage", u"3", u"[Setting]\r\nLanguage=english\r\n\r\nOCRLanguage=3\r\n"},
      {u"Scale", u"0", u"[Setting]\r\nLanguage=english\r\n\r\nOCRLanguage=3\r\nScale=0\r\n"},
  };
  // Each change is written while a descriptor to the current file is open, so it can be checked
  // whether the file was replaced.
  for (const auto& change : changes) {
    const win::UniqueFd before(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(before.get(), 0);
    EXPECT_TRUE(win::WritePrivateProfileString(u"Setting", change.key, change.value, path_));
    EXPECT_FALSE(stillNamed(before));
    EXPECT_EQ(*win::ReadFileBytes(path_), Utf16File(change.file));
  }
}

TEST_F(ProfileFile, MissingFileGivesDefaultsAndIsCreatedByAWrite) {
  EXPECT_EQ(win::GetPrivateProfileString(u"S", u"K", u"English", 1000, path_), u"English");
  EXPECT_EQ(win::GetPrivateProfileInt(u"S", u"K", 7, path_), 7);
  EXPECT_TRUE(win::WritePrivateProfileString(u"S", u"K", u"v", path_));
  // A new file is written as plain bytes without a BOM, with CRLF line ends.
  EXPECT_EQ(*win::ReadFileBytes(path_), "[S]\r\nK=v\r\n");
}

TEST_F(ProfileFile, WriteIntoAMissingFolderFailsCleanly) {
  // Both fail: the folder does not exist, and the path names a folder rather than a file.
  EXPECT_FALSE(win::WritePrivateProfileString(u"S", u"K", u"v", (dir_ / "no" / "x.ini").string()));
  EXPECT_FALSE(win::WritePrivateProfileString(u"S", u"K", u"v", dir_.string()));  // a folder
}

TEST(Profile, IntegerValues) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"1", 1}, {" 42abc", 42}, {"-3", -3}, {"abc", 0}, {"", 0}, {"99999999999", 0x7FFFFFFF}};
  auto dir = std::filesystem::path(::testing::TempDir());
  std::string path = (dir / "profile_int.ini").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case rewrites the same path at once, so every read must notice the new content.
    ASSERT_TRUE(win::ReplaceFileBytes(path, std::string("[heocr]\nadd=") + c.value + "\n"));
    EXPECT_EQ(win::GetPrivateProfileInt(u"heocr", u"add", 5, path), c.expected);
  }
  std::filesystem::remove(path);
}

}  // namespace

namespace {

// Key names come from the section asked for, without regard to case, and comment lines are
// skipped. Deleting a section removes its header and lines up to the next section; the blank line
// before [Setup] belongs to [A] and stays. An unknown section leaves the text unchanged, and
// UTF-16 text stays UTF-16.
TEST(ProfileSectionTest, DeletesOneSectionAndListsKeys) {
  const std::string text = "[A]\r\nx=1\r\n\r\n[Setup]\r\nPath=p\r\n; note\r\nMode=2\r\n[B]\r\ny=2\r\n";
  EXPECT_EQ(win::ReadProfileKeyNames(text, u"setup"), (std::vector<std::u16string>{u"Path", u"Mode"}));
  EXPECT_TRUE(win::ReadProfileKeyNames(text, u"none").empty());
  EXPECT_EQ(win::DeleteProfileSectionText(text, u"SETUP"), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(win::DeleteProfileSectionText(text, u"none"), text);
  std::string wide =
      win::DeleteProfileSectionText("\xFF\xFE" + win::ToUtf16LeBytes(u"[S]\r\nk=v\r\n[T]\r\n"), u"S");
  EXPECT_EQ(wide, "\xFF\xFE" + win::ToUtf16LeBytes(u"[T]\r\n"));
}

}  // namespace
