// Line recall, lines made up, the error rate and stand-ins, on texts whose answers are counted by hand.
#include <gtest/gtest.h>

#include "LineRecall.h"

namespace pagegen {
namespace {

const std::vector<std::string> kPrinted = {"The library opens at nine.", "Heavy snow is expected.",
                                           "Bring your ticket."};

TEST(LineRecall, EveryLineReadIsFound) {
  EXPECT_EQ(LineRecall(kPrinted, "The library opens at nine.\nHeavy snow is expected.\nBring your ticket.\n"),
            1.0);
  // Line ends and spaces count as one space wherever they fall.
  EXPECT_EQ(
      LineRecall(kPrinted, "The library opens  at\nnine. Heavy snow is\n\nexpected. Bring your ticket."),
      1.0);
}

TEST(LineRecall, ALineWithFourFifthsOfItsCharactersInPlaceIsFoundAndOneWithLessIsNot) {
  // "Heavy snow is expected." has 23 characters: 4 wrong is within a fifth, 5 is not.
  EXPECT_EQ(LineRecall(kPrinted, "The library opens at nine.\nHXXXy snow is expectXd.\nBring your ticket."),
            1.0);
  const PageScore score = ScorePage(
      kPrinted, "The library opens at nine.\nHXXXy snow is eXpectXd.\nBring your ticket.", Spacing::Words);
  EXPECT_EQ(score.found, (std::vector<bool>{true, false, true}));
  EXPECT_NEAR(score.Recall(), 2.0 / 3, 1e-9);
}

TEST(LineRecall, AMissingLineIsNotFoundAndAnInventedOneIsMadeUp) {
  const PageScore score =
      ScorePage(kPrinted, "The library opens at nine.\nBring your ticket.\nqwzx vbnm kkk\n", Spacing::Words);
  EXPECT_EQ(score.Found(), 2);
  EXPECT_EQ(score.madeUp, (std::vector<std::string>{"qwzx vbnm kkk"}));
  // A line read in two halves makes nothing up.
  EXPECT_TRUE(ScorePage(kPrinted, "The library\nopens at nine.", Spacing::Words).madeUp.empty());
}

TEST(LineRecall, ChineseAndJapaneseIgnoreWhiteSpaceAndFullWidthFormsAreAscii) {
  const std::vector<std::string> printed = {"今日は朝から雨が降っていた。", "会議は３時です。"};
  const PageScore score =
      ScorePage(printed, "今日は 朝から雨が\n降っていた。\n会議は3時です。", Spacing::None);
  EXPECT_EQ(score.Found(), 2);
  EXPECT_EQ(score.errors, 0u);
  EXPECT_TRUE(score.madeUp.empty());
}

TEST(LineRecall, KoreanLinesAreFoundWhateverTheirWordSpacesButMissedSpacesAreErrors) {
  const std::vector<std::string> printed = {"오늘 아침에는 비가 와서 우리는 버스를 탔습니다."};
  const std::string read = "오늘아침에는비가와서 우리는버스를탔습니다.";
  EXPECT_EQ(LineRecall(printed, read, Language::Korean), 1.0);
  EXPECT_EQ(ScorePage(printed, read, Language::Korean).errors, 5u);
}

TEST(LineRecall, TheErrorRateAndStandIns) {
  const PageScore score = ScorePage({"abcd", "efgh"}, "abXd ef?h\xEF\xBF\xBD", Spacing::Words);
  // "abcd efgh" against "abXd ef?h\uFFFD": two replacements and an insertion over nine characters.
  EXPECT_EQ(score.errors, 3u);
  EXPECT_EQ(score.printedLength, 9u);
  EXPECT_EQ(score.standIns, 2);
  EXPECT_EQ(ScorePage({"Why?"}, "Why?", Spacing::Words).standIns, 0);
}

TEST(LineRecall, PlainTextDropsTheProgramsMarkersAndByteOrder) {
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("ab\r\n******************************1******************************\r\n")) {
    bytes += c;
    bytes += '\0';
  }
  EXPECT_EQ(PlainText(bytes), "ab\n");
  EXPECT_EQ(PlainText("\xEF\xBB\xBFx\r\ny"), "x\ny\n");
}

}  // namespace
}  // namespace pagegen
