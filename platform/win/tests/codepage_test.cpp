/*
 * These tests cover conversion between the supported code pages and UTF-16, both when failing on
 * bad input and when replacing it. They also cover the little-endian UTF-16 byte form and case
 * comparison that folds only ASCII letters. Their main concern is the file-name mapping, in which
 * bytes that are not valid UTF-8 travel through wide text as U+DC00 plus the byte value and come
 * back unchanged.
 */
#include "win/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, Utf16LeBytesAndAsciiCase) {
  // Little-endian order puts the low byte first: 'A' is 41 00 and U+65E5 is E5 65.
  EXPECT_EQ(win::ToUtf16LeBytes(u"A\u65E5"), std::string("A\x00\xE5\x65", 4));
  // The odd trailing byte 0x01 does not make a full unit and is dropped.
  EXPECT_EQ(win::FromUtf16LeBytes(std::string("A\x00\xE5\x65\x01", 5)), u"A\u65E5");
  EXPECT_TRUE(win::EqualsIgnoreAsciiCase(u"VtlPacket", u"VTLPACKET"));
  // Only ASCII letters fold, so é and É stay unequal.
  EXPECT_FALSE(win::EqualsIgnoreAsciiCase(u"\u00E9", u"\u00C9"));
  EXPECT_FALSE(win::EqualsIgnoreAsciiCase("ab", "abc"));
  EXPECT_TRUE(win::EqualsIgnoreAsciiCase("English(KV)", "english(kv)"));
}

// A code page, a word's bytes in that code page, and the same word as UTF-16.
struct SampleText {
  uint32_t codePage;
  std::string bytes;
  std::u16string text;
};

// One word per code page, with its bytes in that code page.
const SampleText kSamples[] = {
    {win::kCodePageGbk, "\xcb\xce\xcc\xe5", u"\u5b8b\u4f53"},                               // 宋体
    {win::kCodePageBig5, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9", u"\u65b0\u7d30\u660e\u9ad4"},  // 新細明體
    {win::kCodePageShiftJis, "\x93\xfa\x96\x7b", u"\u65e5\u672c"},                          // 日本
    {win::kCodePageKorean, "\xc7\xd1\xb1\xdb", u"\ud55c\uae00"},                            // 한글
    {win::kCodePageWestern, "caf\xe9 \x80", u"caf\u00e9 \u20ac"},
    {win::kCodePageAnsi, "caf\xc3\xa9", u"caf\u00e9"},
    {win::kCodePageUtf8, "\xf0\x9f\x98\x80", u"\U0001F600"},
};

// kFail is used in both directions, so any replacement character makes the test fail.
TEST(CodePage, DecodesAndEncodesEachCodePage) {
  for (const auto& sample : kSamples) {
    SCOPED_TRACE(sample.codePage);
    auto wide = win::ToUtf16(sample.bytes, sample.codePage, win::OnInvalid::kFail);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, sample.text);
    auto narrow = win::FromUtf16(sample.text, sample.codePage, win::OnInvalid::kFail);
    ASSERT_TRUE(narrow.has_value());
    EXPECT_EQ(*narrow, sample.bytes);
  }
}

TEST(CodePage, UnknownCodePageIsRefused) {
  // 437 is not among the known code pages, and the default call gives nullopt rather than a guess.
  EXPECT_FALSE(win::ToUtf16("abc", 437).has_value());
  EXPECT_FALSE(win::FromUtf16(u"abc", 12345).has_value());
  EXPECT_FALSE(win::IsKnownCodePage(437));
  EXPECT_TRUE(win::IsKnownCodePage(936));
}

TEST(CodePage, InvalidInputIsReplacedOrRefused) {
  // A lone lead byte in GBK, then plain ASCII.
  std::string broken = "a\x81";
  // The GBK lead byte 0x81 has no trail byte, so kFail refuses the whole input while kReplace
  // turns only that byte into U+FFFD.
  EXPECT_FALSE(win::ToUtf16(broken, win::kCodePageGbk, win::OnInvalid::kFail).has_value());
  auto replaced = win::ToUtf16(broken, win::kCodePageGbk, win::OnInvalid::kReplace);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ(*replaced, u"a\uFFFD");

  // Hangul has no place in code page 1252; an unpaired surrogate has none anywhere.
  EXPECT_EQ(win::FromUtf16(u"x\ud55cy", win::kCodePageWestern).value(), "x?y");
  // Without kFail, an unmappable character becomes '?'; with kFail the call gives nullopt.
  EXPECT_FALSE(win::FromUtf16(u"x\ud55cy", win::kCodePageWestern, win::OnInvalid::kFail).has_value());
  // The lone high surrogate 0xD800 also becomes '?' when encoding to UTF-8.
  EXPECT_EQ(win::FromUtf16(std::u16string(u"a") + char16_t(0xD800) + u"b", win::kCodePageUtf8).value(),
            "a?b");
}

TEST(CodePage, EmptyAndLongText) {
  // Empty input gives an empty value, not nullopt.
  EXPECT_EQ(win::ToUtf16("", win::kCodePageGbk).value(), u"");
  EXPECT_EQ(win::FromUtf16(u"", win::kCodePageBig5).value(), "");
  // Longer than iconv's working chunk, so the conversion runs in several rounds.
  std::string many;
  std::u16string manyWide;
  // There are 5000 Hangul characters, or 10000 bytes in the Korean code page.
  for (int i = 0; i < 5000; ++i) {
    many += "\xc7\xd1";
    manyWide += u'\ud55c';
  }
  EXPECT_EQ(win::ToUtf16(many, win::kCodePageKorean).value(), manyWide);
  EXPECT_EQ(win::FromUtf16(manyWide, win::kCodePageKorean).value(), many);
}

TEST(CodePage, RecodeGoesThroughUtf16) {
  // The GBK word from the samples comes out as its six UTF-8 bytes.
  EXPECT_EQ(win::Recode("\xcb\xce\xcc\xe5", win::kCodePageGbk, win::kCodePageUtf8).value(),
            "\xe5\xae\x8b\xe4\xbd\x93");
  EXPECT_EQ(win::Utf16ToUtf8(win::Utf8ToUtf16("h\xc3\xa9llo")), "h\xc3\xa9llo");
}

// File names are bytes: what is not UTF-8 goes through wide text as U+DC00 + byte and comes back whole.
TEST(CodePage, NamesThatAreNotUtf8KeepEveryByteThroughWideText) {
  // Each case has a label for the trace, the raw bytes, and the wide text they map to.
  const struct {
    const char* what;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"Latin-1 bytes in a name", "name\xff\xfe.tif", u"name\xDCFF\xDCFE.tif"},
      {"well-formed UTF-8 as before", "caf\xc3\xa9\xf0\x9f\x98\x80", u"caf\u00e9\U0001F600"},
      {"a sequence cut short", "a\xe6\x97", u"a\xDCE6\xDC97"},
      {"a lone continuation byte", "\x80z", u"\xDC80z"},
      {"an overlong slash", "\xc0\xaf", u"\xDCC0\xDCAF"},
      {"an encoded surrogate is no character", "\xed\xb2\x80", u"\xDCED\xDCB2\xDC80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"GBK text", "\xcb\xce\xcc\xe5.txt", u"\xDCCB\xDCCE\xDCCC\xDCE5.txt"},
  };
  // Decoding and encoding must agree case by case, and FileNameBytes must give back exactly the
  // same bytes. For example, 0xFF maps to U+DCFF, that is U+DC00 + 0xFF.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win::Utf8ToUtf16(c.bytes), c.wide);
    EXPECT_EQ(win::Utf16ToUtf8(c.wide), c.bytes);
    EXPECT_EQ(win::FileNameBytes(c.wide), std::optional<std::string>(c.bytes));
  }
}

// All 65536 byte pairs are tried in four shapes: the pair, its first byte, the pair after the lead
// byte 0xE6, and the pair followed by two continuation bytes. That makes 262144 round trips.
TEST(CodePage, EveryShortByteStringSurvivesTheRoundTrip) {
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
      for (const std::string& name : {bytes, bytes.substr(0, 1), "\xe6" + bytes, bytes + "\x80\x80"}) {
        // ASSERT stops at the first failing string and prints its two byte values.
        ASSERT_EQ(win::Utf16ToUtf8(win::Utf8ToUtf16(name)), name) << first << " " << second;
      }
    }
  }
}

// 0xDC7F lies below 0xDC80, the first unit that stands for a byte, so it names no byte. A lone
// high surrogate names none either. Utf16ToUtf8 writes '?' for them, while FileNameBytes refuses
// them.
TEST(CodePage, SurrogatesThatStandForNoByteNameNoFile) {
  const std::u16string highAlone = std::u16string(u"a") + char16_t(0xD800) + u"b";
  const std::u16string lowBelowTheBytes = std::u16string(u"a") + char16_t(0xDC7F);
  EXPECT_EQ(win::Utf16ToUtf8(highAlone), "a?b");
  EXPECT_EQ(win::Utf16ToUtf8(lowBelowTheBytes), "a?");
  EXPECT_EQ(win::FileNameBytes(highAlone), std::nullopt);
  EXPECT_EQ(win::FileNameBytes(lowBelowTheBytes), std::nullopt);
  // A proper surrogate pair encodes as its normal four UTF-8 bytes.
  EXPECT_EQ(win::FileNameBytes(u"\U0001F600/x"), std::optional<std::string>("\xf0\x9f\x98\x80/x"));
}

}  // namespace
