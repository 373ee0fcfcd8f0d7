// The user name and the system language id, in place of GetUserNameW and GetSystemDefaultLangID.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace win {

// Returns the login name of the effective user (from the password database), or std::nullopt when it
// cannot be found.
std::optional<std::u16string> GetUserName();

// Language ids the suite tells apart; every other language maps to kLangIdEnglishUs.
inline constexpr uint16_t kLangIdChineseSimplified = 2052;  // zh_CN
inline constexpr uint16_t kLangIdChineseTaiwan = 1028;      // zh_TW
inline constexpr uint16_t kLangIdChineseHongKong = 3076;    // zh_HK
inline constexpr uint16_t kLangIdChineseSingapore = 4100;   // zh_SG
inline constexpr uint16_t kLangIdChineseMacao = 5124;       // zh_MO
inline constexpr uint16_t kLangIdJapanese = 1041;           // ja
inline constexpr uint16_t kLangIdKorean = 1042;             // ko
inline constexpr uint16_t kLangIdEnglishUs = 1033;

// Maps a POSIX locale name ("zh_TW.UTF-8", "ja_JP", "ko") to one of the ids above; plain "zh" and the
// script forms "zh_Hans"/"zh_Hant" map to 2052/1028, and everything else to 1033.
uint16_t LangIdFromLocale(const std::string& locale);

// Returns the system's language id. The environment variable VTL_LANGID (a decimal number from 1 to
// 65535) overrides it for tests; otherwise the first set of LC_ALL, LC_MESSAGES and LANG is mapped with
// LangIdFromLocale.
uint16_t GetSystemDefaultLangID();

}  // namespace win
