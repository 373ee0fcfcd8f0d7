// Line recall, lines made up, the error rate and stand-ins, on texts whose answers are counted by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// A printed line is found only where a reader sees it as one line: its characters together and in order,
// broken across at most one line end, with more than a character on either side of it.
TEST(LineRecall, ALineIsFoundOnlyWhereItsCharactersStandTogetherInTheOutput) {
  struct Case {
    const char* what;
    Language language;
    std::string printed, output;
    bool found;
  };
  const Case cases[] = {
      {"whole, spaced", Language::English, "Heavy snow is expected.", "Bring it.\nHeavy snow is expected.\n",
       true},
      {"whole, unspaced", Language::Japanese, "会議は３時です。", "会議は3時です。", true},
      {"broken once, spaced", Language::English, "Heavy snow is expected.", "Heavy snow\nis expected.", true},
      {"broken once, unspaced", Language::SimplifiedChinese, "图书馆使用说明", "图书馆\n使用说明", true},
      {"broken once at a word space", Language::Korean, "오늘 아침에는 비가 와서", "오늘 아침에는\n비가 와서",
       true},
      {"broken once with blank lines between", Language::Japanese, "今日は朝から雨が降っていた。",
       "今日は朝から\n\n\n雨が降っていた。", true},
      {"broken once into pieces of two", Language::Japanese, "市民の声", "市民\nの声", true},
      {"a last character on a line of its own", Language::English, "Heavy snow is expected.",
       "Heavy snow is expected\n.", true},
      {"one character per line", Language::SimplifiedChinese, "图书馆使用说明", "图\n书\n馆\n使\n用\n说\n明",
       false},
      {"a vertical heading read across, a character a line", Language::Japanese, "市民の声",
       "市\n民\nの\n声\n長い旅の後で、彼は故郷の家に帰って", false},
      {"a short line cut into characters", Language::Korean, "네.", "네\n.", false},
      {"a two-character heading cut in two", Language::TraditionalChinese, "目錄", "目\n錄", false},
      {"a column read across two characters a row", Language::Japanese, "図書館使用説明",
       "図書\n館使\n用説\n明", false},
      {"broken twice, spaced", Language::English, "The library opens at nine.",
       "The library\nopens at\nnine.", false},
      {"scattered over far lines", Language::Japanese, "今日は朝から雨が降っていた。",
       "今日は\n\n\n\n朝から\n\n\n\n雨が降っ\n\n\n\nていた。", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScorePage({c.printed}, c.output, c.language).Found(), c.found ? 1 : 0) << c.what;
}

// The edit distance by its definition, for the search below to be checked against.
size_t Levenshtein(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j)
      d[i][j] =
          std::min({d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), d[i - 1][j] + 1, d[i][j - 1] + 1});
  }
  return d[a.size()][b.size()];
}

// Every stretch a reader sees as one line, listed one by one: any stretch of an output line, and each end
// of a line of two characters or more run on into a start of two or more of the next line that is not
// blank.
bool FoundByListingStretches(const std::string& printed, const std::vector<std::string>& output,
                             Spacing spacing) {
  std::vector<std::string> lines;
  for (const std::string& line : output)
    if (!line.empty()) lines.push_back(line);
  size_t best = printed.size();
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    for (size_t from = 0; from <= line.size(); ++from) {
      for (size_t to = from; to <= line.size(); ++to)
        best = std::min(best, Levenshtein(printed, line.substr(from, to - from)));
    }
    if (n + 1 == lines.size()) continue;
    for (size_t end = 2; end <= line.size(); ++end) {
      for (size_t start = 2; start <= lines[n + 1].size(); ++start) {
        const std::string stretch = line.substr(line.size() - end) + (spacing == Spacing::Words ? " " : "") +
                                    lines[n + 1].substr(0, start);
        best = std::min(best, Levenshtein(printed, stretch));
      }
    }
  }
  return best * 5 <= printed.size();
}

TEST(LineRecall, TheSearchFindsWhatListingEveryStretchFinds) {
  std::mt19937 random(5);
  const auto text = [&](size_t shortest, size_t longest) {
    std::string s(std::uniform_int_distribution<size_t>(shortest, longest)(random), 'a');
    for (char& c : s) c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(random));
    return s;
  };
  for (int n = 0; n < 1500; ++n) {
    const std::string printed = text(1, 9);
    std::vector<std::string> output(std::uniform_int_distribution<size_t>(1, 4)(random));
    std::string joined;
    for (std::string& line : output) {
      line = text(0, 6);
      joined += line + "\n";
    }
    for (Spacing spacing : {Spacing::None, Spacing::Words}) {
      EXPECT_EQ(ScorePage({printed}, joined, spacing).Found(),
                FoundByListingStretches(printed, output, spacing) ? 1 : 0)
          << printed << " in\n"
          << joined;
    }
  }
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
