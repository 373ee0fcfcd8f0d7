// The named characters of the rules decode, through iconv's CP932, to the characters their names say.
#include <gtest/gtest.h>

#include <string>

#include "CharacterCodes.h"
#include "CodeNames.h"

namespace glyphjp {
namespace {

// Each row is checked both ways: CodeOf on the character (with the row's vertical flag) must give
// the named code, and CharacterOf on that code must give the same character back.
TEST(CodeNames, EveryNameIsItsCharacter) {
  struct Named {
    int code;
    const char* character;
    // Only the last four rows set this. The same character, such as ー, then maps to a second name,
    // the vertical form.
    bool vertical;
  };
  const Named names[] = {
      {kKanjiIchi, "一", false},
      {kKanjiKou, "工", false},
      {kKanjiShin, "申", false},
      {kKanjiNi, "二", false},
      {kKanjiHachi, "八", false},
      {kKanjiYuu, "夕", false},
      {kKanjiChikara, "力", false},
      {kKanjiNabebuta, "亠", false},
      {kKanjiHitoashi, "儿", false},
      {kKanjiMu, "厶", false},
      {kHiraganaKa, "か", false},
      {kHiraganaShi, "し", false},
      {kHiraganaSmallTsu, "っ", false},
      {kHiraganaTsu, "つ", false},
      {kHiraganaTe, "て", false},
      {kHiraganaHe, "へ", false},
      {kHiraganaPe, "ぺ", false},
      {kHiraganaRi, "り", false},
      {kKatakanaSmallA, "ァ", false},
      {kKatakanaSmallU, "ゥ", false},
      {kKatakanaE, "エ", false},
      {kKatakanaKa, "カ", false},
      {kKatakanaKe, "ケ", false},
      {kKatakanaKo, "コ", false},
      {kKatakanaTa, "タ", false},
      {kKatakanaSmallTsu, "ッ", false},
      {kKatakanaTsu, "ツ", false},
      {kKatakanaNi, "ニ", false},
      {kKatakanaNu, "ヌ", false},
      {kKatakanaNo, "ノ", false},
      {kKatakanaHa, "ハ", false},
      {kKatakanaFu, "フ", false},
      {kKatakanaHe, "ヘ", false},
      {kKatakanaPe, "ペ", false},
      {kKatakanaMu, "ム", false},
      {kKatakanaMe, "メ", false},
      {kKatakanaSmallYu, "ュ", false},
      {kKatakanaYu, "ユ", false},
      {kKatakanaRi, "リ", false},
      {kKatakanaRu, "ル", false},
      {kKatakanaSmallKa, "ヵ", false},
      {kKatakanaSmallKe, "ヶ", false},
      {kIdeographicFullStop, "。", false},
      {kFullwidthComma, "，", false},
      {kFullwidthFullStop, "．", false},
      {kKatakanaMiddleDot, "・", false},
      {kFullwidthColon, "：", false},
      {kFullwidthQuestionMark, "？", false},
      {kFullwidthExclamationMark, "！", false},
      {kVoicedSoundMark, "゛", false},
      {kSemiVoicedSoundMark, "゜", false},
      {kFullwidthCircumflex, "＾", false},
      {kDittoMark, "〃", false},
      {kProlongedSoundMark, "ー", false},
      {kHorizontalBar, "―", false},
      {kHyphen, "‐", false},
      {kParallelTo, "∥", false},
      {kFullwidthVerticalLine, "｜", false},
      {kHorizontalEllipsis, "…", false},
      {kTwoDotLeader, "‥", false},
      {kLeftSingleQuotationMark, "‘", false},
      {kRightSingleQuotationMark, "’", false},
      {kLeftDoubleQuotationMark, "“", false},
      {kRightDoubleQuotationMark, "”", false},
      {kFullwidthRightSquareBracket, "］", false},
      {kLeftCornerBracket, "「", false},
      {kLeftWhiteCornerBracket, "『", false},
      {kRightWhiteCornerBracket, "』", false},
      {kRightBlackLenticularBracket, "】", false},
      {kFullwidthHyphenMinus, "－", false},
      {kFullwidthEqualsSign, "＝", false},
      {kDegreeSign, "°", false},
      {kBlackSquare, "■", false},
      {kProlongedSoundMarkVertical, "ー", true},
      {kWaveDashVertical, "～", true},
      {kLeftWhiteCornerBracketVertical, "『", true},
      {kRightWhiteCornerBracketVertical, "』", true},
  };
  // A failure in one row does not stop the loop, so every wrong name in the table is reported in
  // one run.
  for (const Named& n : names) {
    // The streamed character labels a failure with the character whose name disagrees.
    EXPECT_EQ(n.code, testing::CodeOf(n.character, n.vertical)) << n.character;
    // Only the code goes back, so even a vertical-form code must give back the plain character
    // text.
    EXPECT_EQ(testing::CharacterOf(n.code), n.character);
  }
  // Ascii and ExtraSymbol make codes from a character instead of naming one, so each is checked on
  // a single sample.
  EXPECT_EQ(testing::CharacterOf(Ascii('f')), "f");
  EXPECT_EQ(Ascii('f'), testing::CodeOf("f"));
  EXPECT_EQ(ExtraSymbol('/'), testing::CodeOf("/"));
  // The code for '/' from ExtraSymbol is at or above kExtraSymbolsFirst, so it falls in the
  // extra-symbol range and not in the plain ASCII one.
  EXPECT_GE(ExtraSymbol('/'), kExtraSymbolsFirst);
}

}  // namespace
}  // namespace glyphjp
