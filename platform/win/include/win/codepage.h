// Code-page conversion in place of the Windows multibyte/wide-character calls.
// "ANSI" text is UTF-8 on this platform; the CJK and Western code pages are reached through iconv.
// Wide text is UTF-16 in char16_t, never wchar_t (32-bit here).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Code pages the suite names. Any other number is refused by the converters.
enum CodePage : uint32_t {
  kCodePageAnsi = 0,        // the system "ANSI" code page: UTF-8 on Linux
  kCodePageShiftJis = 932,  // Japanese
  kCodePageGbk = 936,       // Simplified Chinese
  kCodePageKorean = 949,    // Korean (Unified Hangul Code)
  kCodePageBig5 = 950,      // Traditional Chinese
  kCodePageWestern = 1252,  // Western European
  kCodePageUtf8 = 65001,
};

// What a converter does with bytes or characters that the target cannot hold.
enum class OnInvalid {
  kFail,     // the conversion fails (std::nullopt)
  kReplace,  // U+FFFD when decoding, '?' when encoding, as the Windows calls do by default
};

// Returns true for the code pages above.
bool IsKnownCodePage(uint32_t codePage);

// Returns the iconv name of a known code page, or nullptr.
const char* IconvName(uint32_t codePage);

// Decodes multibyte text in `codePage` to UTF-16. Returns std::nullopt for an unknown code page, or for
// invalid input with OnInvalid::kFail.
std::optional<std::u16string> ToUtf16(std::string_view bytes, uint32_t codePage,
                                      OnInvalid onInvalid = OnInvalid::kReplace);

// Encodes UTF-16 text in `codePage`. Unpaired surrogates and characters the code page lacks are replaced
// by '?' or make the conversion fail, as `onInvalid` says.
std::optional<std::string> FromUtf16(std::u16string_view text, uint32_t codePage,
                                     OnInvalid onInvalid = OnInvalid::kReplace);

// Converts multibyte text from one code page to another through UTF-16.
std::optional<std::string> Recode(std::string_view bytes, uint32_t fromCodePage, uint32_t toCodePage,
                                  OnInvalid onInvalid = OnInvalid::kReplace);

// Shorthands for the "ANSI" code page (UTF-8). "ANSI" strings are also how file names travel, and a Linux
// file name is bytes that need not be UTF-8, so these two keep every byte: Utf8ToUtf16 decodes well-formed
// UTF-8 and turns each byte that is not part of it into the lone surrogate U+DC00 + byte (U+DC80..U+DCFF);
// Utf16ToUtf8 turns such a surrogate back into its byte. Any byte string therefore survives the trip
// through wide text (and QString) unchanged, so a name the user gave opens the same file afterwards.
// Any other unpaired surrogate becomes '?'. The code-page converters above keep the Windows rules.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The bytes of a file name given as wide text, as Utf16ToUtf8 makes them; std::nullopt when the text
// holds an unpaired surrogate that stands for no byte, which names no file.
std::optional<std::string> FileNameBytes(std::u16string_view wide);

// UTF-16 text as little-endian bytes, and back (an odd trailing byte is dropped). No byte-order mark is
// added or removed.
std::string ToUtf16LeBytes(std::u16string_view text);
std::u16string FromUtf16LeBytes(std::string_view bytes);

// Compares two texts with the ASCII letters A-Z and a-z taken as equal; every other unit must match.
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace win
