// CodeIndex: the generated Shift-JIS tables read back through iconv's CP932, the named sets, the code of
// known boxes, and the two passes over a finished result.
#include "CodeIndex.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "win/codepage.h"

namespace glyphjp {
namespace {

// The character of a code, decoded with iconv's CP932; empty when it does not decode to one character.
std::string Decode(int code) {
  std::string bytes(1, static_cast<char>(LeadByte(code)));
  if (IsDoubleByte(code)) bytes += static_cast<char>(TrailByte(code));
  const auto text = win::ToUtf16(bytes, win::kCodePageShiftJis, win::OnInvalid::kFail);
  if (!text || text->size() != 1) return {};
  return win::Utf16ToUtf8(*text);
}

// The codes in `set`, decoded and joined in CodeIndex order.
std::string Members(bool (*set)(int)) {
  std::string text;
  for (int code = 0; code < kCodeIndexCount; ++code) {
    if (set(code)) text += Decode(code);
  }
  return text;
}

class CodeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { FillExtraCodes(); }
};

TEST_F(CodeIndexTest, EveryClassDecodesWithCp932AndRoundTrips) {
  std::map<std::string, int> firstCodeOf;
  for (int code = 0; code < kCodeIndexCount; ++code) {
    SCOPED_TRACE(code);
    const std::string ch = Decode(code);
    ASSERT_FALSE(ch.empty());
    firstCodeOf.emplace(ch, code);
  }
  // The classes up to the row-1 symbols are each a character of their own; the alternate forms share
  // the code of their base form.
  for (int code = 0; code < kAlternateFirst; ++code) EXPECT_EQ(firstCodeOf.at(Decode(code)), code);
  for (int code = kSplitLettersFirst; code < kExtraSymbolsFirst; ++code) {
    EXPECT_LT(firstCodeOf.at(Decode(code)), kSymbolsFirst) << code;
  }
  const struct {
    int code;
    const char* ch;
  } anchors[] = {{0, "亜"},    {2964, "腕"}, {2965, "弌"}, {6354, "熙"}, {6355, "ぁ"},
                 {6437, "ん"}, {6438, "ァ"}, {6523, "ヶ"}, {6524, "0"},  {6534, "A"},
                 {6585, "z"},  {6586, "、"}, {6692, "〓"}, {6693, "ー"}, {6694, "～"},
                 {6713, "】"}, {6714, "A"},  {6775, "9"},  {6776, "'"},  {6797, "1"}};
  for (const auto& a : anchors) EXPECT_EQ(Decode(a.code), a.ch) << a.code;
  // CP932, not plain Shift-JIS: 81 60 is the fullwidth tilde, 81 61 the parallel sign, 81 7C the
  // fullwidth minus.
  EXPECT_EQ(Decode(firstCodeOf.at("～")), "～");
  EXPECT_EQ(LeadByte(firstCodeOf.at("∥")), 0x81);
  EXPECT_EQ(TrailByte(firstCodeOf.at("∥")), 0x61);
  EXPECT_EQ(TrailByte(firstCodeOf.at("－")), 0x7C);
  EXPECT_EQ(LeadByte(kCodeIndexCount), 0);
  EXPECT_EQ(LeadByte(-1), 0);
}

TEST_F(CodeIndexTest, NamedSets) {
  EXPECT_EQ(Members(InSmallKanaSet), "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
  EXPECT_EQ(Members(InLargeKanaSet), "あいうえおつやゆよわアイウエオカツヤユヨワ");
  EXPECT_EQ(Members(InSmallSymbolSet), "、。，．・゛゜´｀¨＾￣＿ヽヾゝゞー―‐…‥‘’“”°′″→←");
  EXPECT_EQ(Members(InNumeralSet), "一九五三四七二八六ニ0Oo〇○");
  EXPECT_EQ(Members(InRoundOrBarSet), "ー―－○ー");
  EXPECT_EQ(Members(InSplitDigitSet), "0123456789LOlo");
  EXPECT_EQ(Members(InHiraganaSet).size(), 83u * 3);
  EXPECT_EQ(Members(InKatakanaSet).size(), 86u * 3);
  EXPECT_TRUE(InKanaSet(6355) && InKanaSet(6523) && !InKanaSet(6524));
  EXPECT_TRUE(InKanaOrDashSet(6612) && InKanaOrDashSet(6693) && !InKanaOrDashSet(6613));
  for (int code = 0; code < kCodeIndexCount; ++code) {
    if (!InSmallKanaSet(code)) continue;
    const int large = LargeFormOf(code);
    EXPECT_TRUE(InLargeKanaSet(large) || Decode(large) == "ケ") << Decode(code);
  }
  EXPECT_EQ(Decode(LargeFormOf(6522)), "カ");
  EXPECT_EQ(Decode(LargeFormOf(6523)), "ケ");
  EXPECT_EQ(LargeFormOf(0), 0);
}

TEST_F(CodeIndexTest, KnownBoxesTakeTheAsciiRule) {
  const struct {
    int ch;
    int code;
  } cases[] = {{'A', 6534}, {'z', 6585}, {'5', 6529},  {'0', 6524}, {'%', 6667}, {':', 6591}, {';', 6592},
               {'.', 6589}, {'/', 6615}, {'\\', 6616}, {'?', 6586}, {'~', 6586}, {'-', 6586}};
  for (const auto& c : cases) EXPECT_EQ(AsciiToCodeIndex(c.ch), c.code) << static_cast<char>(c.ch);
  EXPECT_EQ(Decode(6667), "％");
  EXPECT_EQ(Decode(6616), "＼");
}

// A result list of one region with one line per text; characters carry CodeIndex values.
struct ResultList {
  explicit ResultList(const std::vector<std::vector<int>>& lines) {
    region.lineCount = static_cast<int16_t>(lines.size());
    kvx::_lineinfo** lineSlot = &region.lines;
    for (const auto& codes : lines) {
      kvx::_lineinfo* line = &lineNodes.emplace_back();
      *lineSlot = line;
      lineSlot = &line->next;
      kvx::_charinfo** slot = &line->chars;
      for (int code : codes) {
        kvx::_charinfo* c = &chars.emplace_back();
        c->candidateCount = 1;
        c->codes[0] = static_cast<uint16_t>(code);
        *slot = c;
        slot = &c->next;
        ++line->charCount;
      }
    }
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const kvx::_lineinfo* line = region.lines; line; line = line->next) {
      std::string text;
      for (const kvx::_charinfo* c = line->chars; c; c = c->next) text += Decode(c->codes[0]);
      out.push_back(text);
    }
    return out;
  }
  kvx::_regioninfo region{};
  std::deque<kvx::_lineinfo> lineNodes;
  std::deque<kvx::_charinfo> chars;
};

std::vector<int> Codes(const std::string& ascii) {
  std::vector<int> codes;
  for (char ch : ascii) codes.push_back(AsciiToCodeIndex(ch));
  return codes;
}

TEST_F(CodeIndexTest, DigitAndLetterFixes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"l2", "12"}, {"2O", "20"},   {"A0B", "AOB"}, {"aOb", "aob"}, {"lo1", "l01"},
               {"I9", "19"}, {"o", "o"},     {"0", "0"},     {"AoB", "AOB"}, {"a0b", "aob"},
               {"ll", "ll"}, {"1l1", "111"}, {"O", "O"}};
  std::vector<std::vector<int>> lines;
  for (const auto& c : cases) lines.push_back(Codes(c.in));
  lines.push_back({0, 6571, 1});  // kanji around "l": left alone, a kanji is no digit
  ResultList list(lines);
  FixDigitLetterConfusions(&list.region);
  const std::vector<std::string> out = list.Lines();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
  EXPECT_EQ(out.back(), "亜l唖");
}

TEST_F(CodeIndexTest, MappingToShiftJis) {
  ResultList list({{6586, 6534, 6776, 0}});
  kvx::_charinfo* first = list.region.lines->chars;
  first->candidateCount = 3;
  first->codes[1] = 6355;
  first->codes[2] = 6524;
  first->codes[3] = 6534;  // beyond the candidate count: left alone
  MapCodesToShiftJis(&list.region);
  EXPECT_EQ(first->codes[0], 0x4181);
  EXPECT_EQ(first->codes[1], 0x9F82);
  EXPECT_EQ(first->codes[2], 0x30);
  EXPECT_EQ(first->codes[3], 6534);
  EXPECT_EQ(first->next->codes[0], 0x41);
  EXPECT_EQ(first->next->next->codes[0], 0x27);
  EXPECT_EQ(first->next->next->next->codes[0], 0x9F88);
}

}  // namespace
}  // namespace glyphjp
