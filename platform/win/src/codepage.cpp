// Code-page conversion through glibc's iconv.
#include "win/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace win {
namespace {

// Owns one iconv descriptor.
class IconvHandle {
 public:
  // iconv_open reports failure as (iconv_t)-1 rather than null, so valid() compares against that
  // value and the destructor closes only a descriptor that was really opened.
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts `in` with iconv. On an invalid or unconvertible input unit, skips `skipIn` input bytes and
// emits `replacement` when onInvalid is kReplace; fails otherwise.
std::optional<std::string> Run(const char* to, const char* from, std::string_view in, size_t skipIn,
                               std::string_view replacement, OnInvalid onInvalid) {
  IconvHandle cd(to, from);
  if (!cd.valid()) return std::nullopt;
  std::string out;
  char chunk[4096];
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  // Each pass converts into the 4096-byte chunk and appends what was written; E2BIG only means the
  // chunk filled, so the loop goes on with a fresh one.
  bool flushed = false;
  while (!flushed) {
    char* outPtr = chunk;
    size_t outLeft = sizeof chunk;
    // Once the input is used up, one more call writes out any pending shift state.
    flushed = inLeft == 0;
    size_t rc = flushed ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                        : iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    // errno is saved before out.append, which may allocate and overwrite it.
    int err = errno;
    out.append(chunk, sizeof chunk - outLeft);
    // After a successful pass that used up the input, the next pass flushes; after a successful
    // flush, flushed stays true and the loop ends.
    if (rc != static_cast<size_t>(-1)) continue;
    // Any failure, including E2BIG during the flush, clears flushed so that one more pass runs.
    flushed = false;
    if (err == E2BIG) continue;
    if (err != EILSEQ && err != EINVAL) return std::nullopt;
    if (onInvalid == OnInvalid::kFail) return std::nullopt;
    // EINVAL at the end of the input marks an incomplete unit, which may be shorter than skipIn.
    // For example, five UTF-16LE bytes leave one byte, so only that byte is skipped before the
    // replacement is added and the input is flushed. When nothing is left to skip, the loop stops
    // with what was converted so far.
    size_t skip = std::min(skipIn, inLeft);
    if (skip == 0) break;
    inPtr += skip;
    inLeft -= skip;
    out.append(replacement);
    // The shift state is reset after a skip, so the next unit is read from the initial state.
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  }
  return out;
}

}  // namespace

// A code page counts as known exactly when IconvName maps it to an iconv name.
bool IsKnownCodePage(uint32_t codePage) { return IconvName(codePage) != nullptr; }

const char* IconvName(uint32_t codePage) {
  switch (codePage) {
    // The ANSI code page is read and written as UTF-8, the same as kCodePageUtf8. An unlisted
    // number gives nullptr, which ToUtf16 and FromUtf16 turn into std::nullopt.
    case kCodePageAnsi:
    case kCodePageUtf8:
      return "UTF-8";
    case kCodePageShiftJis:
      return "CP932";
    case kCodePageGbk:
      return "CP936";
    case kCodePageKorean:
      return "CP949";
    case kCodePageBig5:
      return "CP950";
    case kCodePageWestern:
      return "CP1252";
    default:
      return nullptr;
  }
}

std::string ToUtf16LeBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

std::u16string FromUtf16LeBytes(std::string_view bytes) {
  // An odd trailing byte is dropped: five bytes give two units.
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

namespace {
template <typename Char>
bool EqualsIgnoreAsciiCaseImpl(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  // Only ASCII 'A'..'Z' are folded ('A' is 65, +32 gives 'a', 97); every other unit must match
  // exactly, and different lengths never match.
  auto fold = [](Char c) { return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}
}  // namespace

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  return EqualsIgnoreAsciiCaseImpl(a, b);
}
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) { return EqualsIgnoreAsciiCaseImpl(a, b); }

std::optional<std::u16string> ToUtf16(std::string_view bytes, uint32_t codePage, OnInvalid onInvalid) {
  const char* from = IconvName(codePage);
  if (from == nullptr) return std::nullopt;
  static const char16_t kReplacement = u'\uFFFD';
  // Each unreadable source unit skips one byte and inserts the two bytes of kReplacement, U+FFFD.
  auto raw = Run("UTF-16LE", from, bytes, 1,
                 std::string_view(reinterpret_cast<const char*>(&kReplacement), 2), onInvalid);
  if (!raw) return std::nullopt;
  return FromUtf16LeBytes(*raw);
}

std::optional<std::string> FromUtf16(std::u16string_view text, uint32_t codePage, OnInvalid onInvalid) {
  const char* to = IconvName(codePage);
  if (to == nullptr) return std::nullopt;
  // Serialise as little-endian explicitly so the result does not depend on the host's byte order.
  return Run(to, "UTF-16LE", ToUtf16LeBytes(text), 2, "?", onInvalid);
}

std::optional<std::string> Recode(std::string_view bytes, uint32_t fromCodePage, uint32_t toCodePage,
                                  OnInvalid onInvalid) {
  // Both steps use the same onInvalid. With kReplace, a bad source byte becomes U+FFFD, and then
  // "?" when the target has no such character.
  auto wide = ToUtf16(bytes, fromCodePage, onInvalid);
  if (!wide) return std::nullopt;
  return FromUtf16(*wide, toCodePage, onInvalid);
}

namespace {

// The first unit of the lone surrogates that stand for bytes 0x80..0xFF that are not UTF-8.
constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsEscapedByte(char16_t unit) {
  return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF;
}

bool IsContinuation(uint8_t byte, uint8_t low = 0x80, uint8_t high = 0xBF) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at most U+10FFFF),
// or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view bytes, size_t at) {
  // `at` must be below bytes.size(); `left` keeps every continuation read inside the view.
  auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[at + k]); };
  const size_t left = bytes.size() - at;
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // A lead byte of 0xC0 or 0xC1 would be an overlong form and falls through to 0. The E0, ED, F0
  // and F4 bounds reject overlong forms, surrogates and values above U+10FFFF; for example,
  // "\xED\xA0\x80" gives 0.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
    return left >= 3 && IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && IsContinuation(byte(1), low, high) && IsContinuation(byte(2)) &&
                   IsContinuation(byte(3))
               ? 4
               : 0;
  }
  return 0;
}

void AppendCodePoint(char32_t c, std::u16string& out) {
  // Values above 0xFFFF become a pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D and then
  // 0xDE00.
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// No range check is made here; EncodeKeepingBytes handles surrogates before this is called. U+20AC
// gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Encodes wide text as UTF-8 with escaped bytes restored; a surrogate that is neither paired nor an escaped
// byte becomes `unpaired`, or fails the encoding when `unpaired` is 0.
std::optional<std::string> EncodeKeepingBytes(std::u16string_view text, char unpaired) {
  std::string out;
  out.reserve(text.size());
  // The order of the branches matters: a valid pair is taken first, then any lone unit in
  // 0xDC80..0xDCFF is written back as its single byte, and only other lone surrogates reach
  // `unpaired`.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), out);
      ++i;
    } else if (IsEscapedByte(unit)) {
      out.push_back(static_cast<char>(unit - kEscapedByteBase));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      if (unpaired == 0) return std::nullopt;
      out.push_back(unpaired);
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = Utf8SequenceLength(utf8, i);
    // A byte that does not start a well-formed sequence is escaped on its own, and decoding
    // resumes at the next byte. "A\xFFB" gives 'A', 0xDCFF, 'B', and Utf16ToUtf8 turns that back
    // into the same three bytes.
    if (length == 0) {
      out.push_back(static_cast<char16_t>(kEscapedByteBase + static_cast<uint8_t>(utf8[i])));
      ++i;
      continue;
    }
    char32_t c = static_cast<uint8_t>(utf8[i]);
    // The mask 0x7F >> length keeps the lead byte's payload: 0x1F, 0x0F or 0x07. For E2 82 AC:
    // 0xE2 & 0x0F is 2, then 0x82, then 0x20AC.
    if (length > 1) c &= 0x7F >> length;
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    AppendCodePoint(c, out);
    i += length;
  }
  return out;
}

// EncodeKeepingBytes returns std::nullopt only when `unpaired` is 0, so with '?' the dereference
// always has a value.
std::string Utf16ToUtf8(std::u16string_view utf16) { return *EncodeKeepingBytes(utf16, '?'); }

// With 0, a lone surrogate outside the escaped-byte range, such as 0xD800, makes the result
// std::nullopt instead of a "?".
std::optional<std::string> FileNameBytes(std::u16string_view wide) { return EncodeKeepingBytes(wide, 0); }

}  // namespace win
