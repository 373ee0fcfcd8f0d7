/*
 * Checks the built-in UI language resources and the UiTexts lookups over them. Each resource is
 * UTF-16LE INI text with a [Setting] section naming the language and a [String] section of
 * key=text lines. UiTexts works over a scratch folder and a settings file: SaveUiLanguage writes
 * the chosen language's resource to Language/<name>.ini once, makes it the current file and stores
 * the name, and the Load* calls read keys from that file. The later tests cover dialog and menu
 * tables, the start-up choice of UI and OCR language, the OCR-language combo, and program messages
 * in each UI language.
 */
#include "UiTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ProgramMessages.h"
#include "TestSupport.h"
#include "UiLanguageChoice.h"
#include "UiResources.h"
#include "UiTextTables.h"
#include "win/debugout.h"
#include "win/profile.h"
#include "win/userinfo.h"

namespace vtlocr {
namespace {

using test::ReadFile;
using test::U16;
using test::Utf16Le;
using test::WriteFile;

// The key=text lines of section String of a resource, decoded from its UTF-16LE bytes.
std::map<std::u16string, std::u16string> StringSection(std::string_view bytes) {
  // EXPECT rather than ASSERT, so a missing byte-order mark is reported but decoding still starts
  // at byte 2.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string text;
  // Joins each byte pair low byte first: the bytes 'A',0 give u'A'. The i + 1 < size condition
  // drops a trailing odd byte.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  std::map<std::u16string, std::u16string> keys;
  bool inString = false;
  size_t pos = 0;
  while (pos < text.size()) {
    // Lines end only at CRLF, so a lone LF stays inside a value, as in the "Save modifications\nin
    // file" text checked below.
    size_t end = text.find(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(pos, end - pos);
    // On the last line end equals text.size(), so pos moves past the end and the loop stops.
    pos = end + 2;
    // Any header line switches sections, and only the exact "[String]" turns collecting on, so
    // keys of [Setting] are never counted.
    if (!line.empty() && line[0] == u'[') {
      inString = line == u"[String]";
      continue;
    }
    // Splits at the first '=', so a value may itself contain '='.
    size_t eq = line.find(u'=');
    if (inString && eq != std::u16string::npos) {
      // Keys are compared with case here. emplace keeps the first value of a repeated key and
      // reports the repeat as a failure.
      EXPECT_TRUE(keys.emplace(line.substr(0, eq), line.substr(eq + 1)).second) << "duplicate key";
    }
  }
  return keys;
}

TEST(UiResources, FiveLanguageFilesShareTheSameKeysAndInvariants) {
  struct Language {
    int id;
    std::u16string ownName;  // how the file names itself
    std::u16string uiKeySuffix;
  };
  // The language resource ids. 187 is left out on purpose and checked as absent at the end.
  const Language languages[] = {{184, u"English", u"E"},
                                {185, u"Japanese", u"J"},
                                {186, u"Korean", u"K"},
                                {188, u"S-Chinese", u"SC"},
                                {189, u"T-Chinese", u"TC"}};
  // For each menu-item suffix, the parenthesised text its item must end with. It is the same in
  // every file, whatever the file's own language.
  const std::map<std::u16string, std::u16string> ownScript = {{u"E", u"(English)"},
                                                              {u"J", u"(\u65E5\u672C\u8A9E)"},
                                                              {u"K", u"(\uD55C\uAD6D\uC5B4)"},
                                                              {u"SC", u"(\u7B80\u4F53\u4E2D\u6587)"},
                                                              {u"TC", u"(\u7E41\u9AD4\u4E2D\u6587)"}};
  auto english = StringSection(*FindLanguageResource(184));
  // English is the reference key set, 162 keys.
  ASSERT_EQ(english.size(), 162u);
  for (const auto& lang : languages) {
    SCOPED_TRACE(lang.id);
    std::optional<std::string_view> bytes = FindLanguageResource(lang.id);
    ASSERT_TRUE(bytes.has_value());
    auto keys = StringSection(*bytes);
    // std::map iterates in key order, so equal vectors mean exactly the same key set.
    std::vector<std::u16string> names, englishNames;
    for (const auto& [k, v] : keys) names.push_back(k);
    for (const auto& [k, v] : english) englishNames.push_back(k);
    EXPECT_EQ(names, englishNames);
    // Reads from the in-memory bytes, with a 1000-character buffer.
    EXPECT_EQ(win::ReadProfileString(*bytes, u"Setting", u"Language", u"", 1000), lang.ownName);
    EXPECT_EQ(keys[u"IDS_AP_CAPTION"], u"Lumedoc 6");
    EXPECT_NE(keys[u"IDS_LANGUAGE_KVENGLISH"].find(u"(KV)"), std::u16string::npos);
    for (const auto& [suffix, script] : ownScript) {
      // operator[] inserts an empty text for a missing key, which then fails the size check below
      // instead of reading out of range.
      const std::u16string& item = keys[u"IDS_MENU_SETTING_UILANGUAGE_" + suffix];
      ASSERT_GE(item.size(), script.size());
      EXPECT_EQ(item.substr(item.size() - script.size()), script) << win::Utf16ToUtf8(suffix);
    }
  }
  EXPECT_FALSE(FindLanguageResource(187).has_value());
}

// Pins texts exactly as the file holds them, spacing and wording included.
TEST(UiResources, EnglishTextsAsTheProgramShowsThem) {
  std::string_view bytes = *FindLanguageResource(184);
  auto text = [&](std::u16string_view key) {
    // "?" as the default tells a missing key apart from an empty value.
    return win::ReadProfileString(bytes, u"String", key, u"?", 1000);
  };
  // The profile lookup ignores case, while StringSection does not; the next line proves the file's
  // spelling differs.
  EXPECT_EQ(text(u"IDS_MENU_EDIT_COPY"), u"Copy");  // spelled IDS_MENU_EDIT_Copy in the file
  EXPECT_EQ(StringSection(bytes).count(u"IDS_MENU_EDIT_Copy"), 1u);
  // Unlike StringSection, the profile reader ends the value at the lone LF, so only the first line
  // is returned.
  EXPECT_EQ(text(u"ERROR_TEXT_SAVEMODIFY_F"), u"Save modifications");
  EXPECT_NE(bytes.find(Utf16Le(u"Save modifications\nin file\r\n")), std::string_view::npos);
  EXPECT_EQ(text(u"MSG_ERROR_SAVEFILEDLG"),
            u"Not saved, the folder cannot be written. Please change to writable  folder.");
  EXPECT_EQ(text(u"MSG_IMAGE_FILE"), u"is not a validimage file");
  EXPECT_EQ(text(u"RECOGNIZEBAR_ROTATING"), u"Rotation in progress \u2026");
  // The two-character escape "\\n" stays literal in a raw read: 45 characters of sentence plus 2
  // make the 47 compared.
  EXPECT_EQ(text(u"MSG_IN_IMAGEZONE").substr(0, 47), u"Optimal OCR requires a resolution of 300 dpi.\\n");
  EXPECT_EQ(text(u"IDS_MENU_SETTING_UILANGUAGE_K"), u"Korean (\uD55C\uAD6D\uC5B4)");
  // 29 characters: "[Setting]" 9, CRLF 2, "Language=English" 16, CRLF 2. Each is two bytes after
  // the 2-byte mark.
  EXPECT_EQ(bytes.substr(0, 2 + 2 * 29), "\xFF\xFE" + Utf16Le(u"[Setting]\r\nLanguage=English\r\n"));
}

// Resource 190 is the default settings file, compared whole.
TEST(UiResources, DefaultSettingsByteForByte) {
  EXPECT_EQ(*FindLanguageResource(190),
            "\xFF\xFE" + Utf16Le(u"[Setting]\r\nLanguage=T-Chinese\r\n\r\nOCRLanguage=0\r\n"));
}

class UiTextsTest : public test::ScratchTest {
 protected:
  std::string Settings() const { return Path("lang_user.ini"); }
};

TEST_F(UiTextsTest, LookupRules) {
  UiTexts texts(Folder(), Settings());
  // Before any SaveUiLanguage there is no current file, so lookups give the "Not found" text and
  // Def gives its default.
  EXPECT_EQ(texts.LoadUiString(u"MSG_DISK_FULL"), u"Not found");  // no file current yet
  EXPECT_EQ(texts.LoadUiStringDef(u"IDS_AP_CAPTION", u"Lumedoc 6"), u"Lumedoc 6");
  texts.SaveUiLanguage(u"English");
  EXPECT_EQ(texts.CurrentFile(), Path("Language/English.ini"));
  const std::u16string longText(1200, u'w');
  // Replaces the extracted English file with a file of known content.
  WriteFile(texts.CurrentFile(), "\xFF\xFE" + Utf16Le(u"[String]\r\nK=a\\nb\r\nLONG=" + longText +
                                                      u"\r\nmsg_disk_full = Full \r\n"));
  // "k" finds "K": the lookup ignores case. LoadUiString turns the escape into a newline, while
  // LoadDialogText keeps it.
  EXPECT_EQ(texts.LoadUiString(u"k"), u"a\nb");
  EXPECT_EQ(texts.LoadDialogText(u"K", u"d"), u"a\\nb");
  // A 1000-character buffer yields 999 characters. The dialog read is capped at 99.
  EXPECT_EQ(texts.LoadUiString(u"LONG"), longText.substr(0, 999));
  EXPECT_EQ(texts.LoadDialogText(u"LONG", u"d"), longText.substr(0, 99));
  // Matched without case, with spaces around '=' and at the end trimmed.
  EXPECT_EQ(texts.LoadUiString(u"MSG_DISK_FULL"), u"Full");
  EXPECT_EQ(texts.LoadUiString(u"MISSING"), u"Not found");
  EXPECT_EQ(texts.LoadUiStringDef(u"MISSING", u"mine"), u"mine");
  // Tool-tip id 100 has no entry, so the missing-kit text is returned.
  EXPECT_EQ(GetToolTipText(texts, 100), u"Sorry,not find the language kit!");
}

TEST_F(UiTextsTest, SavingALanguageExtractsItsFileOnceAndStoresTheName) {
  struct Case {
    const char* name;
    std::u16string requested;
    std::string file;
    int resource;
    std::u16string stored;
  };
  const Case cases[] = {
      {"japanese", u"Japanese", "Japanese.ini", 185, u"Japanese"},
      {"name compared without case", u"s-chinese", "s-chinese.ini", 188, u"s-chinese"},
      {"unknown name gets the English texts", u"French", "French.ini", 184, u"French"},
      {"separator falls back to English", u"../../escape", "English.ini", 184, u"English"},
      {"backslash falls back to English", u"a\\b", "English.ini", 184, u"English"},
      {"dot dot falls back to English", u"..", "English.ini", 184, u"English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root for each case, so the file listing below sees only this case's writes.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    UiTexts texts(Folder(), Settings());
    // The settings file must exist from the defaults before the name can be stored in it.
    UiTexts::ExtractLanguageFile(kResourceDefaultSettings, Settings());
    texts.SaveUiLanguage(c.requested);
    EXPECT_EQ(texts.CurrentFile(), Path("Language/" + c.file));
    // Unknown names get the English resource under their own file name. Names with '/', '\\' or
    // ".." are replaced by English entirely. Case is ignored when picking the resource, but the
    // requested spelling names the file.
    EXPECT_EQ(ReadFile(texts.CurrentFile()), std::string(*FindLanguageResource(c.resource)));
    EXPECT_EQ(win::GetPrivateProfileString(u"Setting", u"Language", u"", 100, Settings()), c.stored);
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      if (e.is_regular_file()) written.push_back(std::filesystem::relative(e.path(), root_).string());
    }
    std::sort(written.begin(), written.end());
    // Exactly one language file is written besides the settings file.
    EXPECT_EQ(written, (std::vector<std::string>{"Language/" + c.file, "lang_user.ini"}));
  }
}

TEST_F(UiTextsTest, UserEditsSurviveAndTheStoredNameIsUsed) {
  UiTexts texts(Folder(), Settings());
  WriteFile(Settings(), "\xFF\xFE" + Utf16Le(u"[Setting]\r\nLanguage=Korean\r\n"));
  WriteFile(Path("Language/Korean.ini"), "\xFF\xFE" + Utf16Le(u"[String]\r\nIDS_MENU_FILE=Edited\r\n"));
  // An empty name takes the stored "Korean". The existing file is not rewritten, so the hand edit
  // is read back.
  texts.SaveUiLanguage(u"");
  EXPECT_EQ(texts.LoadUiString(u"IDS_MENU_FILE"), u"Edited");
  // Deleting the file brings the built-in texts back at the next choice.
  std::filesystem::remove(Path("Language/Korean.ini"));
  // With the file gone, choosing again extracts the built-in Korean text.
  texts.SaveUiLanguage(u"Korean");
  EXPECT_EQ(texts.LoadUiString(u"IDS_MENU_FILE"), u"\uD30C\uC77C");
}

TEST_F(UiTextsTest, StoringFailureGoesToTheDebugger) {
  std::u16string debugText;
  // The hook is cleared before the assertions, so it no longer refers to the local string.
  win::SetDebugOutputHook([&](std::u16string_view text) { debugText += text; });
  UiTexts texts(Folder(), Path("no/such/folder/lang.ini"));
  texts.SaveUiLanguage(u"English");
  win::SetDebugOutputHook(nullptr);
  // rfind(x, 0) == 0 tests that the output starts with x.
  EXPECT_EQ(debugText.rfind(u"Save language setting error:", 0), 0u);
  // Storing the name failed, but the language file was still extracted and made current.
  EXPECT_EQ(texts.LoadUiString(u"IDS_MENU_FILE"), u"File");
}

TEST_F(UiTextsTest, DialogTextsAndMenuTable) {
  UiTexts texts(Folder(), Settings());
  // Without a file the table's own defaults are used, which differ from the file's texts (the
  // colon, upper case).
  auto before = DialogTexts(texts, 135);  // no UI text file: the table's defaults
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before[1].text, u"Recommend value:");
  EXPECT_EQ(before[4].text, u"CANCEL");
  texts.SaveUiLanguage(u"English");
  auto threshold = DialogTexts(texts, 135);
  ASSERT_EQ(threshold.size(), 5u);
  EXPECT_EQ(threshold[0].controlId, kDialogCaption);
  EXPECT_EQ(threshold[1].text, u"Recommend value");
  EXPECT_EQ(threshold[2].controlId, kDialogStaticLabel);
  EXPECT_EQ(threshold[4].text, u"Cancel");
  auto info = DialogTexts(texts, 136);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0].text, u"Time");
  EXPECT_EQ(info[1].controlId, 1002);
  // Control 1002 has an empty text rather than being left out.
  EXPECT_EQ(info[1].text, u"");
  EXPECT_EQ(DialogTexts(texts, 168).at(0).text, u"Document Processing\u2026");
  // An unknown dialog id gives an empty list.
  EXPECT_TRUE(DialogTexts(texts, 100).empty());
  EXPECT_EQ(GetToolTipText(texts, 32799), u"OCR Language");
  // Every key the menu table names is in the English file.
  ASSERT_EQ(MenuTextTable().size(), 7u);
  for (const MenuPopupKeys& popup : MenuTextTable()) {
    EXPECT_NE(texts.LoadUiString(popup.titleKey), u"Not found");
    for (const MenuItemKey& item : popup.items) EXPECT_NE(texts.LoadUiString(item.key), u"Not found");
  }
}

TEST(UiTextsName, SettingsFileIsNamedAfterTheUser) {
  // value() throws if the user name cannot be read, failing the test.
  EXPECT_EQ(GetUserIniName(), "lang_" + win::Utf16ToUtf8(win::GetUserName().value()) + ".ini");
}

// System language ids map to a UI language and a combo entry: 2052 to S-Chinese/1, the four
// T-Chinese ids to 2, 1041 to Japanese/3, 1042 to Korean/4, and everything else, 0 included, to
// English/0.
TEST(UiLanguageChoice, SystemLanguageTable) {
  struct Case {
    uint16_t id;
    std::u16string ui;
    int entry;
  } cases[] = {{2052, u"S-Chinese", 1}, {1028, u"T-Chinese", 2}, {3076, u"T-Chinese", 2},
               {4100, u"T-Chinese", 2}, {5124, u"T-Chinese", 2}, {1041, u"Japanese", 3},
               {1042, u"Korean", 4},    {1033, u"English", 0},   {1036, u"English", 0},
               {0, u"English", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(UiLanguageForSystem(c.id), c.ui);
    EXPECT_EQ(DefaultComboEntry(c.id), c.entry);
  }
}

// The start-up choice of UI language and OCR-language entry, from the system language, the settings file
// and the offered list.
TEST_F(UiTextsTest, StartUpChoiceTable) {
  // Seven offered ids; 2003 sits at index 6.
  const std::vector<int32_t> sdkAndTess = {1000, 1001, 1002, 1003, 1004, 2000, 2003};
  struct Case {
    const char* name;
    uint16_t langId;
    std::optional<std::u16string> settings;  // content of the settings file, none when missing
    bool commandLine;
    std::vector<int32_t> list;
    std::u16string uiLanguage;
    int selection;
    size_t entries;
  };
  // Traces: a stored 2003 selects index 6. Without 2003 in the list it falls back to
  // DefaultComboEntry(1042) = 4. A stored 0 gives 1041's default 3. With the two-entry list, index
  // 0. The command line ignores the stored file and uses 2052, giving S-Chinese/1. An empty list
  // selects -1.
  const Case cases[] = {
      {"first start on 4100", 4100, std::nullopt, false, sdkAndTess, u"T-Chinese", 2, 7},
      {"first start on 2052", 2052, std::nullopt, false, sdkAndTess, u"S-Chinese", 1, 7},
      {"first start, list without the SDK", 1041, std::nullopt, false, {2000, 2003}, u"Japanese", 0, 2},
      {"stored Italian offered", 1033, u"[Setting]\r\nLanguage=Korean\r\nOCRLanguage=2003\r\n", false,
       sdkAndTess, u"Korean", 6, 7},
      {"stored Italian no longer offered",
       1042,
       u"[Setting]\r\nLanguage=Korean\r\nOCRLanguage=2003\r\n",
       false,
       {1000, 1001, 1002, 1003, 1004, 2000},
       u"Korean",
       4,
       6},
      {"stored 0 selects the system default", 1041, u"[Setting]\r\nLanguage=English\r\nOCRLanguage=0\r\n",
       false, sdkAndTess, u"English", 3, 7},
      {"stored SDK language", 1033, u"[Setting]\r\nLanguage=English\r\nOCRLanguage=1004\r\n", false,
       sdkAndTess, u"English", 4, 7},
      {"command line resets to the system", 2052, u"[Setting]\r\nLanguage=Korean\r\nOCRLanguage=2003\r\n",
       true, sdkAndTess, u"S-Chinese", 1, 7},
      {"empty list", 1033, std::nullopt, false, {}, u"English", -1, 0},
      {"unsafe stored name", 1033, u"[Setting]\r\nLanguage=../x\r\n", false, {2000}, u"English", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // A missing file is simply not written.
    if (c.settings) WriteFile(Settings(), "\xFF\xFE" + Utf16Le(*c.settings));
    OcrLanguageList list;
    for (int32_t id : c.list) list.Append(id);
    UiTexts texts(Folder(), Settings());
    OcrLanguageCombo combo = InitUiLanguage(texts, list, c.langId, c.commandLine);
    EXPECT_EQ(texts.CurrentFile(), texts.LanguageFilePath(c.uiLanguage));
    EXPECT_EQ(win::GetPrivateProfileString(u"Setting", u"Language", u"", 100, Settings()), c.uiLanguage);
    EXPECT_EQ(combo.selection, c.selection);
    EXPECT_EQ(combo.entries.size(), c.entries);
    // The default settings resource holds OCRLanguage=0.
    if (!c.settings || c.commandLine) {
      // Written anew from the default settings, with the chosen language.
      EXPECT_EQ(win::GetPrivateProfileInt(u"Setting", u"OCRLanguage", -1, Settings()), 0);
    }
  }
}

TEST_F(UiTextsTest, ComboTextsAndStoredSelection) {
  UiTexts texts(Folder(), Settings());
  texts.SaveUiLanguage(u"Japanese");
  OcrLanguageList list;
  for (int32_t id : {1000, 1001, 1002, 1003, 1004, 2000, 2001, 3001}) list.Append(id);
  struct Case {
    const char* stored;  // nullptr: no key
    int selection;
  } cases[] = {{nullptr, 0}, {"1002", 2}, {"2001", 6}, {"3001", 7}, {"1999", 2},
               {"1005", 2},  {"1007", 2}, {"-5", 2},   {"2005", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // No byte-order mark and LF line ends here. The nullptr case writes an empty file.
    WriteFile(Settings(), c.stored ? std::string("[Setting]\nOCRLanguage=") + c.stored + "\n" : "");
    OcrLanguageCombo combo;
    // The return value is 1028's default entry in every case.
    EXPECT_EQ(FillOcrLanguageCombo(texts, list, 1028, combo), 2);
    EXPECT_EQ(combo.selection, c.selection);
    ASSERT_EQ(combo.entries.size(), 8u);
    // Entry texts come from the current Japanese file; the first keeps the "(KV)" mark.
    EXPECT_EQ(combo.entries[0], u"\u82F1\u8A9E (KV)");
    EXPECT_EQ(combo.entries[7], u"\u30D8\u30D6\u30E9\u30A4\u8A9E");
  }
}

// The program's own messages come in the UI language in force, written in that language's script, with
// the same places for the file and the reason as the English text.
TEST_F(UiTextsTest, ProgramMessagesFollowTheUiLanguage) {
  // Scripts are told apart by UTF-16 code unit ranges: kana 3040–30FF, Hangul syllables AC00–D7A3,
  // CJK ideographs 4E00–9FFF, and ASCII letters.
  enum Script { kLatin, kJapanese, kHangul, kHan };
  const auto scriptsOf = [](const std::u16string& text) {
    std::set<Script> scripts;
    for (char16_t c : text) {
      if (c >= 0x3040 && c <= 0x30FF) scripts.insert(kJapanese);  // kana
      if (c >= 0xAC00 && c <= 0xD7A3) scripts.insert(kHangul);
      if (c >= 0x4E00 && c <= 0x9FFF) scripts.insert(kHan);
      if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) scripts.insert(kLatin);
    }
    return scripts;
  };
  const ProgramMessage messages[] = {ProgramMessage::kCannotOpen, ProgramMessage::kPdfProtected,
                                     ProgramMessage::kPdfNeedsPassword, ProgramMessage::kPdfPageNotRendered,
                                     ProgramMessage::kNoHelpViewer};
  const struct {
    std::u16string language;
    Script script;  // a script every text of the language shows
    Script never;   // one none of them shows
  } languages[] = {{u"English", kLatin, kHan},
                   {u"Japanese", kJapanese, kHangul},
                   {u"Korean", kHangul, kJapanese},
                   {u"S-Chinese", kHan, kJapanese},
                   {u"T-Chinese", kHan, kJapanese}};
  UiTexts texts(Folder(), Settings());
  // With no language current the English text is used, with both arguments filled in.
  EXPECT_EQ(LoadProgramMessage(texts, ProgramMessage::kCannotOpen, u"x", u"y"), u"Cannot open \"x\":\ny");
  std::map<std::u16string, std::set<std::u16string>> seen;  // each message's texts, one per language
  for (const auto& language : languages) {
    SCOPED_TRACE(win::Utf16ToUtf8(language.language));
    texts.SaveUiLanguage(language.language);
    for (ProgramMessage message : messages) {
      // Section-sign markers are arguments that no message text contains, so their places can be
      // found.
      const std::u16string text = LoadProgramMessage(texts, message, u"\u00A71", u"\u00A72");
      const std::set<Script> scripts = scriptsOf(text);
      EXPECT_TRUE(scripts.count(language.script)) << win::Utf16ToUtf8(text);
      EXPECT_FALSE(scripts.count(language.never)) << win::Utf16ToUtf8(text);
      // A separate instance with its own settings file, so switching it to English leaves `texts`
      // in its language.
      const std::u16string english = [&] {
        UiTexts inEnglish(Folder(), Path("english.ini"));
        inEnglish.SaveUiLanguage(u"English");
        return LoadProgramMessage(inEnglish, message, u"\u00A71", u"\u00A72");
      }();
      // A translation holds each argument exactly when the English text does.
      for (const char16_t* argument : {u"\u00A71", u"\u00A72"})
        EXPECT_EQ(text.find(argument) != std::u16string::npos,
                  english.find(argument) != std::u16string::npos);
      // No '%' left means every placeholder was replaced.
      EXPECT_EQ(text.find(u'%'), std::u16string::npos) << win::Utf16ToUtf8(text);
      seen[english].insert(text);
    }
  }
  // Five distinct texts per English message, so no language falls back to another's text.
  for (const auto& [english, texts] : seen) EXPECT_EQ(texts.size(), 5u) << win::Utf16ToUtf8(english);

  // A name of another case is the same language; a language without texts of its own reads English; an
  // argument's own "%2" is not filled in again.
  texts.SaveUiLanguage(u"korean");
  EXPECT_TRUE(scriptsOf(LoadProgramMessage(texts, ProgramMessage::kCannotOpen)).count(kHangul));
  texts.SaveUiLanguage(u"French");
  // The "%2" inside the first argument is left as is, so substitution runs once over the template.
  EXPECT_EQ(LoadProgramMessage(texts, ProgramMessage::kCannotOpen, u"50%2.png", u"why"),
            u"Cannot open \"50%2.png\":\nwhy");
}

}  // namespace
}  // namespace vtlocr
