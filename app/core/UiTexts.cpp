// UI text files and their lookup.
#include "UiTexts.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "UiResources.h"
#include "win/codepage.h"
#include "win/debugout.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/profile.h"
#include "win/userinfo.h"

namespace vtlocr {
namespace {

// Profile buffer sizes include the terminator, so a UI text keeps at most 999 characters and a
// dialog text at most 99.
constexpr size_t kTextBuffer = 1000;
constexpr size_t kDialogBuffer = 100;

using win::EqualsIgnoreAsciiCase;

// A UI language name goes into a file path: it must stay a plain name inside the Language folder.
bool IsPlainName(std::u16string_view name) {
  // An empty name is rejected, so the caller falls back to English instead of building
  // "Language/.ini".
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c == u'\0') return false;
  }
  // Any ".." is refused, even inside a name such as "a..b", which also rules out "..".
  return name.find(u"..") == std::u16string_view::npos;
}

}  // namespace

std::string GetUserIniName() {
  std::optional<std::u16string> user = win::GetUserName();
  // A missing or empty user name gives "lang_default.ini"; otherwise the UTF-16 name is converted
  // to UTF-8, so "Ana" gives "lang_Ana.ini".
  return "lang_" + (user && !user->empty() ? win::Utf16ToUtf8(*user) : std::string("default")) + ".ini";
}

UiTexts::UiTexts(std::string workFolder, std::string settingsPath)
    : workFolder_(std::move(workFolder)), settingsPath_(std::move(settingsPath)) {}

std::u16string UiTexts::Read(std::u16string_view key, std::u16string_view defaultText, size_t buffer) const {
  std::string file = CurrentFile();
  // Before SaveUiLanguage has run there is no file to read, so the default is cut to buffer - 1
  // characters, the same cap the profile read applies.
  if (file.empty()) return std::u16string(defaultText).substr(0, buffer - 1);
  return win::GetPrivateProfileString(u"String", key, defaultText, buffer, file);
}

std::u16string UiTexts::LoadUiString(std::u16string_view key) const {
  return LoadUiStringDef(key, u"Not found");
}

std::u16string UiTexts::LoadUiStringDef(std::u16string_view key, std::u16string_view defaultText) const {
  std::u16string text = Read(key, defaultText, kTextBuffer);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Each backslash directly followed by 'n' becomes one line feed and the 'n' is skipped. A lone
    // trailing backslash is copied as it is. For "a\\\\nb" the first backslash is copied and the
    // second pair becomes a line feed.
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
      out += u'\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::u16string UiTexts::LoadDialogText(std::u16string_view key, std::u16string_view defaultText) const {
  return Read(key, defaultText, kDialogBuffer);
}

int UiTexts::ResourceIdForLanguage(std::u16string_view name) {
  if (EqualsIgnoreAsciiCase(name, u"S-Chinese")) return kResourceSChinese;
  if (EqualsIgnoreAsciiCase(name, u"T-Chinese")) return kResourceTChinese;
  if (EqualsIgnoreAsciiCase(name, u"Korean")) return kResourceKorean;
  if (EqualsIgnoreAsciiCase(name, u"Japanese")) return kResourceJapanese;
  return kResourceEnglish;
}

bool UiTexts::ExtractLanguageFile(int id, const std::string& path) {
  std::optional<std::string_view> bytes = FindLanguageResource(id);
  if (!bytes) return false;
  win::ReplaceFileBytes(path, *bytes);
  return true;
}

std::string UiTexts::LanguageFilePath(std::u16string_view name) const {
  return win::JoinPath(win::JoinPath(workFolder_, "Language"), win::Utf16ToUtf8(name) + ".ini");
}

std::string UiTexts::CurrentFile() const {
  // Returns a copy taken under the lock, so Read keeps a stable path while SaveUiLanguage may
  // switch current_ on another thread.
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void UiTexts::SaveUiLanguage(std::u16string_view name) {
  std::u16string chosen(name);
  if (chosen.empty())
    chosen = win::GetPrivateProfileString(u"Setting", u"Language", u"English", 1000, settingsPath_);
  // Checked again after the settings lookup, because the stored name comes from a file the user
  // can edit.
  if (!IsPlainName(chosen)) chosen = u"English";
  std::string file = LanguageFilePath(chosen);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = file;
  }
  std::error_code ec;
  // When exists reports an error it returns false, so the file is treated as missing and extracted
  // again.
  if (!std::filesystem::exists(file, ec)) {
    std::filesystem::create_directories(win::FolderOf(file), ec);
    ExtractLanguageFile(ResourceIdForLanguage(chosen), file);
  }
  if (!win::WritePrivateProfileString(u"Setting", u"Language", chosen, settingsPath_)) {
    // errno is written in decimal after the message text.
    win::OutputDebugString(u"Save language setting error:" + win::Utf8ToUtf16(std::to_string(errno)) + u"\n");
  }
}

}  // namespace vtlocr
