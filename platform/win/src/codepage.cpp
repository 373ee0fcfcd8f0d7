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
  bool flushed = false;
  while (!flushed) {
    char* outPtr = chunk;
    size_t outLeft = sizeof chunk;
    // Once the input is used up, one more call writes out any pending shift state.
    flushed = inLeft == 0;
    size_t rc = flushed ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                        : iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    int err = errno;
    out.append(chunk, sizeof chunk - outLeft);
    if (rc != static_cast<size_t>(-1)) continue;
    flushed = false;
    if (err == E2BIG) continue;
    if (err != EILSEQ && err != EINVAL) return std::nullopt;
    if (onInvalid == OnInvalid::kFail) return std::nullopt;
    size_t skip = std::min(skipIn, inLeft);
    if (skip == 0) break;
    inPtr += skip;
    inLeft -= skip;
    out.append(replacement);
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  }
  return out;
}

}  // namespace

bool IsKnownCodePage(uint32_t codePage) { return IconvName(codePage) != nullptr; }

const char* IconvName(uint32_t codePage) {
  switch (codePage) {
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
  auto wide = ToUtf16(bytes, fromCodePage, onInvalid);
  if (!wide) return std::nullopt;
  return FromUtf16(*wide, toCodePage, onInvalid);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return ToUtf16(utf8, kCodePageUtf8, OnInvalid::kReplace).value_or(std::u16string());
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  return FromUtf16(utf16, kCodePageUtf8, OnInvalid::kReplace).value_or(std::string());
}

}  // namespace win
