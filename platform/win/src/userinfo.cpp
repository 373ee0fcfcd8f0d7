// User name from the password database; language id from the locale environment.
#include "win/userinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "win/codepage.h"

namespace win {

// The name is that of the effective user. A failed lookup, a missing entry, an empty name or an
// entry larger than the 4096-byte buffer gives nullopt.
std::optional<std::u16string> GetUserName() {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
      found->pw_name == nullptr || *found->pw_name == '\0') {
    return std::nullopt;
  }
  return Utf8ToUtf16(found->pw_name);
}

// The codeset and modifier are cut off, then the language is split at '_' or '-'. For example,
// "zh_TW.UTF-8" gives language "zh" and region "TW", hence Taiwan. A bare "zh" gives Simplified
// Chinese, and any other language, including "C", gives US English.
uint16_t LangIdFromLocale(const std::string& locale) {
  std::string_view name(locale);
  size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  std::string_view language = name.substr(0, name.find_first_of("_-"));
  std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : "";
  if (language == "ja") return kLangIdJapanese;
  if (language == "ko") return kLangIdKorean;
  if (language != "zh") return kLangIdEnglishUs;
  if (region == "TW" || region == "Hant") return kLangIdChineseTaiwan;
  if (region == "HK") return kLangIdChineseHongKong;
  if (region == "SG") return kLangIdChineseSingapore;
  if (region == "MO") return kLangIdChineseMacao;
  return kLangIdChineseSimplified;
}

uint16_t GetSystemDefaultLangID() {
  // VTL_LANGID counts only as a whole decimal from 1 to 65535; anything else is ignored and the
  // locale variables decide.
  if (const char* forced = std::getenv("VTL_LANGID"); forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    long id = std::strtol(forced, &end, 10);
    if (end != forced && *end == '\0' && id > 0 && id <= 0xFFFF) return static_cast<uint16_t>(id);
  }
  // The first non-empty variable in this order decides, even when its locale maps to nothing
  // specific.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return LangIdFromLocale(value);
  }
  return kLangIdEnglishUs;
}

}  // namespace win
