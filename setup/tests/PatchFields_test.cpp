/*
 * Table tests for the patch script's field helpers: comma fields, path macros, hex bytes, numbers,
 * paths relative to the updater folder, and the numbered entries of a package section. Each row
 * pairs an input with the output the helper must give, so a change in parsing shows up as the
 * failing row.
 */
#include "PatchFields.h"

#include <gtest/gtest.h>

#include "PatchScript.h"

namespace setup {
namespace {

using Fields = std::vector<std::string>;

// Blanks before a field are dropped but blanks after it are kept. A limit of n leaves the rest of
// the entry, commas included, in field n, and 0 means no limit. An empty entry gives no fields,
// and a trailing comma gives an empty last field.
TEST(SplitFieldsTest, Table) {
  const struct {
    const char* entry;
    size_t limit;
    Fields fields;
  } cases[] = {
      {"", 0, Fields{}},
      {"a,b", 0, Fields{"a", "b"}},
      {"  a,   b c ,c ", 0, Fields{"a", "b c ", "c "}},
      {"a,", 0, Fields{"a", ""}},
      {"<SourceDir>\\new.dll, <ScannerDir>\\old.dll", 0,
       Fields{"<SourceDir>\\new.dll", "<ScannerDir>\\old.dll"}},
      {"a,b,c", 0, Fields{"a", "b", "c"}},
      {"setup.exe /q, 0", 2, Fields{"setup.exe /q", "0"}},
      {"cmd, a, b,c", 2, Fields{"cmd", "a, b,c"}},
      {"x", 3, Fields{"x"}},
      {"HKEY_CURRENT_USER\\Software\\Test,Blob,@00FF10", 3,
       Fields{"HKEY_CURRENT_USER\\Software\\Test", "Blob", "@00FF10"}},
      {"k,name,a,b", 3, Fields{"k", "name", "a,b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitFields(c.entry, c.limit), c.fields) << c.entry << " / " << c.limit;
}

// Macro names match in any case. ShellFolderName and ProductName expand to nothing. An unknown or
// unclosed macro stays as written, and in "<<SourceDir>" only the second '<' starts a macro.
TEST(PathMacrosTest, Table) {
  MacroValues m;
  m.windowsDir = "/sys/Windows";
  m.scannerDir = "/opt/app";
  m.programFilesDir = "/opt";
  m.commonFilesDir = "/opt/share";
  m.commonProgramsDir = "/apps";
  m.commonStartupDir = "/autostart";
  m.sourceDir = "/upd";
  m.languageDir = "/upd/English";
  const struct {
    const char* path;
    const char* expanded;
  } cases[] = {
      {"<WindowsDir>\\app.ini", "/sys/Windows\\app.ini"},
      {"<scannerdir>/x", "/opt/app/x"},
      {"<ProgramFilesDir>|<CommonFilesDir>", "/opt|/opt/share"},
      {"<CommonProgramsDir>|<CommonStartupDir>", "/apps|/autostart"},
      {"<SourceDir>\\<LanguageDir>", "/upd\\/upd/English"},
      {"a<ShellFolderName>b<PRODUCTNAME>c", "abc"},
      {"<Unknown>\\<x", "<Unknown>\\<x"},
      {"<<SourceDir>", "</upd"},
      {"<", "<"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathMacros(c.path, m), c.expanded) << c.path;
  // The result is the length of the macro matched, 12 for "<WindowsDir>", or 0 when the text ends
  // before the macro does.
  EXPECT_EQ(MatchMacro("<windowsdir>rest", "<WindowsDir>"), 12u);
  EXPECT_EQ(MatchMacro("<Windows", "<WindowsDir>"), 0u);
  // A path that would not fit its field is refused, not cut.
  m.scannerDir = std::string(250, 'x');
  EXPECT_EQ(ExpandPathMacros("<ScannerDir>/123456789", m), std::nullopt);
  EXPECT_EQ(ExpandPathMacros("<ScannerDir>/12345678", m)->size(), 259u);
}

TEST(PatchFieldsTest, HexBytesLineBreaksNumbersAndSelfPaths) {
  EXPECT_EQ(DecodeHexBytes("00FF10"), std::string("\x00\xFF\x10", 3));
  // Hex digits are taken in either case. A blank or a non-hex digit anywhere refuses the whole
  // string.
  EXPECT_EQ(DecodeHexBytes("0aBc1"), "\x0A\xBC");  // the lone last digit is dropped
  EXPECT_EQ(DecodeHexBytes(""), "");
  EXPECT_EQ(DecodeHexBytes("0G1"), std::nullopt);  // not "\x01"
  EXPECT_EQ(DecodeHexBytes("00 FF"), std::nullopt);
  EXPECT_EQ(ExpandLineBreaks("One.\\nTwo.\\"), "One.\r\nTwo.\\");
  // Leading blanks are skipped, reading stops at the first non-digit, and an overflow is clamped
  // to 0xFFFFFFFF.
  EXPECT_EQ(LeadingNumber(" 42x"), 42);
  EXPECT_EQ(LeadingNumber("-3"), -3);
  EXPECT_EQ(LeadingNumber("x1"), std::nullopt);
  EXPECT_EQ(LeadingNumber("99999999999"), 0xFFFFFFFFLL);
  // Only a path not starting with '/', '\\' or a drive gets the folder put in front; 5 + 255 = 260
  // characters is too long.
  EXPECT_EQ(MakeAbsoluteToSelf("pre.sh", "/upd/"), "/upd/pre.sh");
  EXPECT_EQ(MakeAbsoluteToSelf("/bin/true", "/upd/"), "/bin/true");
  EXPECT_EQ(MakeAbsoluteToSelf("\\bin", "/upd/"), "\\bin");
  EXPECT_EQ(MakeAbsoluteToSelf("C:\\x.exe", "/upd/"), "C:\\x.exe");
  EXPECT_EQ(MakeAbsoluteToSelf(std::string(255, 'p'), "/upd/"), std::nullopt);
}

// Dword data is strict: digits only, no sign or blank, and nothing above 4294967295.
TEST(PatchFieldsTest, NumberDataAndUnknownMacrosAreRecognised) {
  const struct {
    const char* digits;
    std::optional<uint32_t> number;
  } numbers[] = {
      {"42", 42u},
      {"0", 0u},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"99999999999", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"4x", std::nullopt},
      {" 4", std::nullopt},
  };
  for (const auto& c : numbers) EXPECT_EQ(ParseDwordData(c.digits), c.number) << c.digits;

  const struct {
    const char* path;
    const char* unknown;
  } macros[] = {
      {"<ScannerDir>\\a.dll", ""},
      {"<scannerdir>\\a.dll", ""},
      {"<ShellFolderName><ProductName>", ""},
      {"<ScanerDir>\\a.dll", "<ScanerDir>"},
      {"<WindowsDir>\\<Foo>\\x", "<Foo>"},
      {"a<b.txt", ""},
      {"<1>\\<>\\x>", ""},
  };
  // Only the first unknown name is reported. Known names count in any case, and text without a
  // closing '>' is not a macro.
  for (const auto& c : macros) EXPECT_EQ(FindUnknownMacro(c.path), c.unknown) << c.path;
}

// Only entries numbered 1 to the limit are taken, in number order. "01", an empty value and a
// repeated number (the first is kept) are skipped. An entry too long for its field goes to tooLong
// instead. With the largest limit, 1, 3 and 5 remain.
TEST(PatchScriptTest, EntriesAreNumberedPresentAndFitTheirField) {
  std::string package = "[CopyFile]\r\nMaxFileNumber=4\r\n3=c\r\n1=a\r\n2=\r\n01=zero\r\n5=beyond\r\n4=" +
                        std::string(260, 'x') + "\r\n1=again\r\n[Other]\r\n2=b\r\n";
  std::vector<int> tooLong;
  std::vector<PatchEntry> entries = PatchScript::EntriesOf(package, "copyfile", 4, &tooLong);
  EXPECT_EQ(entries, (std::vector<PatchEntry>{{1, "a"}, {3, "c"}}));
  EXPECT_EQ(tooLong, std::vector<int>{4});
  EXPECT_TRUE(PatchScript::EntriesOf(package, "CopyFile", 0).empty());
  EXPECT_EQ(PatchScript::EntriesOf(package, "CopyFile", 2147483647).size(), 3u);
}

}  // namespace
}  // namespace setup
