// Ruled tables on drawn pages: how long a rule is, how many make a table, how close they join.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DrawnPages.h"
#include "GeneratedPages.h"
#include "imaging/Image.h"
#include "pagerules/RuledTables.h"

namespace pagerules {
namespace {

using test::DrawnPage;
using test::Joined;

// The rules of a grid from (left, top) of `cells` x `cells` cells of `cell` pixels, rules 3 pixels thick;
// the vertical rules stop `open` rows short of the bottom rule.
std::vector<Box> Grid(int left, int top, int cells, int cell, int open = 0) {
  std::vector<Box> rules;
  const int size = cells * cell + 3;
  const int bottom = open == 0 ? top + size - 1 : top + cells * cell - 1 - open;
  for (int i = 0; i <= cells; ++i) {
    const int at = i * cell;
    rules.push_back({left, top + at, left + size - 1, top + at + 2});
    rules.push_back({left + at, top, left + at + 2, bottom});
  }
  return rules;
}

std::vector<Box> Tables(const std::vector<Box>& ink, int scale = 1) {
  const leptpix::PixPtr page = DrawnPage(600, 600, ink, scale);
  return FindRuledTables(page.get(), 300 * scale);
}

TEST(RuledTables, ClustersOfLongRulesBothWaysAreTables) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Box> expected;
  };
  // The found box reaches the join (two pixels at 300 dpi) beyond the rules.
  const Case cases[] = {
      {"rules a third of an inch long",
       {{100, 100, 199, 102}, {100, 197, 199, 199}, {100, 100, 102, 199}, {197, 100, 199, 199}},
       {{98, 98, 201, 201}}},
      {"rules shorter than a third of an inch are print",
       {{100, 100, 198, 102}, {100, 196, 198, 198}, {100, 100, 102, 198}, {196, 100, 198, 198}},
       {}},
      {"one rule down is no table", {{100, 100, 300, 102}, {100, 200, 300, 202}, {100, 100, 102, 202}}, {}},
      {"two rules each way are a table",
       {{100, 100, 300, 102}, {100, 200, 300, 202}, {100, 100, 102, 202}, {298, 100, 300, 202}},
       {{98, 98, 302, 204}}},
      {"a corner left open by a join is closed", Grid(100, 100, 2, 100, 4), {{98, 98, 304, 304}}},
      // The bottom rule, no longer joined, is no table of its own.
      {"rules further apart are apart", Grid(100, 100, 2, 100, 5), {{98, 98, 304, 296}}},
      {"text alone is no table", {{100, 100, 130, 130}, {140, 100, 170, 130}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tables(c.ink), c.expected) << c.name;
}

// A table of one row: its sides are as long as the row (here 53 pixels, a sixth of an inch), shorter than
// a rule, and count when they close the rules across at their ends. Found alike at 300 and 600 dpi.
TEST(RuledTables, TheSidesOfATableOfOneRowAreRules) {
  struct Case {
    const char* name;
    std::vector<Box> down;
    std::vector<Box> expected;
  };
  const std::vector<Box> across = {{100, 100, 300, 102}, {100, 150, 300, 152}};
  const Case cases[] = {
      {"rules down from rule to rule",
       {{100, 100, 102, 152}, {200, 100, 202, 152}, {298, 100, 300, 152}},
       {{98, 98, 302, 154}}},
      {"strokes down from one rule are print", {{100, 100, 102, 140}, {298, 112, 300, 152}}, {}},
      {"strokes down between the rules are print", {{100, 110, 102, 140}, {298, 110, 300, 140}}, {}},
      {"strokes down from rule to rule between their ends are print",
       {{150, 100, 152, 152}, {250, 100, 252, 152}},
       {}},
      {"strokes down beyond the rules' ends are print", {{90, 100, 92, 152}, {310, 100, 312, 152}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Box> ink = across;
    ink.insert(ink.end(), c.down.begin(), c.down.end());
    for (const int scale : {1, 2}) {
      std::vector<Box> expected;
      for (const Box& box : c.expected) expected.push_back(test::Scaled(box, scale));
      const std::vector<Box> found = Tables(ink, scale);
      ASSERT_EQ(found.size(), expected.size()) << c.name << " at scale " << scale;
      for (size_t i = 0; i < found.size(); ++i) {
        // An even brick reaches one pixel further on one side.
        EXPECT_NEAR(found[i].left, expected[i].left, 1) << c.name;
        EXPECT_NEAR(found[i].top, expected[i].top, 1) << c.name;
        EXPECT_NEAR(found[i].right, expected[i].right, 1) << c.name;
        EXPECT_NEAR(found[i].bottom, expected[i].bottom, 1) << c.name;
      }
    }
  }
}

// A character `size` pixels square at (left, top) drawn as print is: strokes shorter than a rule, three
// across and two down.
std::vector<Box> Character(int left, int top, int size) {
  const int stroke = size * 3 / 4, inset = size / 8;
  return {{left + inset, top, left + inset + stroke - 1, top + 3},
          {left + inset, top + size / 2, left + inset + stroke - 1, top + size / 2 + 3},
          {left + inset, top + size - 4, left + inset + stroke - 1, top + size - 1},
          {left + inset, top + inset, left + inset + 3, top + inset + stroke - 1},
          {left + size - inset - 4, top + inset, left + size - inset - 1, top + inset + stroke - 1}};
}

// An enclosure `width` x `height` at (left, top), strokes 4 pixels thick, with a little ink inside: 圖 or
// 国 of a large heading, or a one-cell frame.
std::vector<Box> Enclosure(int left, int top, int width, int height) {
  const int right = left + width - 1, bottom = top + height - 1;
  return {{left, top, right, top + 3},
          {left, bottom - 3, right, bottom},
          {left, top, left + 3, bottom},
          {right - 3, top, right, bottom},
          {left + width / 4, top + height / 3, left + width * 3 / 4, top + height / 3 + 3}};
}

// An enclosure whose strokes are as long as a table's rules is a character when it stands in a line of
// print; beside anything else it stays a table.
TEST(RuledTables, ALargeEnclosedCharacterOfALineIsNoTable) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    bool table;
  };
  // 110 pixels square at 300 dpi: a 28 pt character. The found box reaches 2 pixels beyond the rules.
  const Case cases[] = {
      {"alone it is a table", Enclosure(100, 100, 110, 110), true},
      {"followed by characters it is print",
       Joined(Enclosure(100, 100, 110, 110), Character(222, 98, 112), Character(346, 98, 112)), false},
      {"after characters it is print",
       Joined(Character(100, 100, 110), Character(222, 100, 110), Enclosure(344, 100, 110, 110)), false},
      {"a character further than a quarter of its size away leaves it a table",
       Joined(Enclosure(100, 100, 110, 110), Character(245, 100, 110)), true},
      {"ink beside it less than half as tall leaves it a table",
       Joined(Enclosure(100, 100, 110, 110), {{215, 170, 240, 200}}), true},
      {"a column of text lines beside it leaves it a table",
       Joined(Enclosure(100, 100, 110, 110), Character(222, 40, 40), Character(222, 100, 40),
              Character(222, 160, 40), Character(222, 220, 40)),
       true},
      {"a wide frame after a label (a form's field) stays a table",
       Joined(Character(100, 100, 110), Enclosure(222, 98, 300, 114)), true},
      {"at the top of a column of characters it is print",
       Joined(Enclosure(100, 100, 110, 110), Character(98, 222, 112), Character(98, 346, 112)), false},
      {"under a caption's line it stays a table",
       Joined(Character(110, 60, 30), Character(145, 60, 30), Character(180, 60, 30),
              Enclosure(100, 100, 110, 110)),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(Tables(c.ink).size(), c.table ? 1u : 0u) << c.name;
}

// Headings of 26 and 36 pt holding 图 or 圖 (an enclosure whose strokes are longer than a third of an inch)
// on generated pages, serif and sans, at 200 and 300 dpi, across and down the page: no table, while a
// ruled table on a page across is still found (vertical pages have none).
TEST(RuledTables, GeneratedHeadingsWithEnclosedCharactersHoldNoTable) {
  using pagegen::Language;
  struct Case {
    Language language;
    const char* heading;
  };
  const Case cases[] = {{Language::SimplifiedChinese, "图书馆使用说明"},
                        {Language::TraditionalChinese, "圖書館使用說明"}};
  for (const Case& c : cases) {
    pagegen::PageOptions options;
    options.language = c.language;
    options.bodyPoints = 12;
    options.paragraphs = 1;
    options.widthInches = 6;
    options.heightInches = 4.5;
    // The heading is drawn from the seed: the first seed that gives the one with the enclosure.
    options.headingPoints = 26;
    options.dpi = 100;
    for (options.seed = 1; options.seed < 100; ++options.seed) {
      const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
      ASSERT_TRUE(page.ok()) << page.error;
      if (!page.lines.empty() && page.lines[0].text == c.heading) break;
    }
    for (const pagegen::FaceStyle style : {pagegen::FaceStyle::Serif, pagegen::FaceStyle::Sans}) {
      for (const double points : {26.0, 36.0}) {
        for (const int dpi : {200, 300}) {
          for (const auto& [vertical, ruled] : {std::pair{false, false}, {false, true}, {true, false}}) {
            SCOPED_TRACE(testing::Message()
                         << c.heading << (style == pagegen::FaceStyle::Serif ? " serif " : " sans ") << points
                         << " pt " << dpi << " dpi" << (vertical ? " vertical" : "")
                         << (ruled ? " ruled table" : ""));
            options.style = style;
            options.headingPoints = points;
            options.vertical = vertical;
            options.heightInches = vertical ? 6.5 : 4.5;  // the heading one column long
            options.table = ruled ? pagegen::TableStyle::Ruled : pagegen::TableStyle::None;
            options.dpi = dpi;
            const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
            ASSERT_TRUE(page.ok()) << page.error;
            ASSERT_EQ(page.lines[0].text, c.heading);
            imaging::Image image = page.image;
            ASSERT_TRUE(image.GrayScale());
            ASSERT_TRUE(image.Resample(image.Width() * 300 / dpi, image.Height() * 300 / dpi));
            const leptpix::PixPtr pix = leptpix::BinaryPixOf(image, 128);
            ASSERT_TRUE(pix);
            const std::vector<Box> tables = FindRuledTables(pix.get(), 300);
            ASSERT_EQ(tables.size(), ruled ? 1u : 0u);
            const pagegen::Box heading = page.lines[0].box;
            for (const Box& table : tables) EXPECT_GT(table.top * dpi / 300, heading.bottom);
          }
        }
      }
    }
  }
}

// The same table drawn at 600 dpi: its rules are twice as long and twice as far apart, and its open
// corner twice as wide.
TEST(RuledTables, TablesAreFoundAlikeAtEveryResolution) {
  for (const int open : {0, 4}) {
    SCOPED_TRACE(open);
    const std::vector<Box> coarse = Tables(Grid(100, 100, 2, 100, open));
    const std::vector<Box> fine = Tables(Grid(100, 100, 2, 100, open), 2);
    ASSERT_EQ(coarse.size(), 1u);
    ASSERT_EQ(fine.size(), 1u);
    const Box scaled = test::Scaled(coarse[0], 2);
    // An even brick reaches one pixel further on one side.
    EXPECT_NEAR(fine[0].left, scaled.left, 1);
    EXPECT_NEAR(fine[0].top, scaled.top, 1);
    EXPECT_NEAR(fine[0].right, scaled.right, 1);
    EXPECT_NEAR(fine[0].bottom, scaled.bottom, 1);
  }
}

// The rules are found by leptpix::OpenByLine, which must give Leptonica's opening by a line pixel for pixel:
// runs of every length (also at the page's edges, where the opening counts nothing beyond), line lengths
// odd and even, shorter and longer than the page.
TEST(RuledTables, OpeningByALineIsLeptonicasOpening) {
  std::vector<Box> ink;
  unsigned seed = 12345;
  auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
  };
  for (int i = 0; i < 400; ++i) {
    const int x = next(203), y = next(157), length = 1 + next(120), thickness = 1 + next(3);
    ink.push_back(i % 2 == 0 ? Box{x, y, x + length - 1, y + thickness - 1}
                             : Box{x, y, x + thickness - 1, y + length - 1});
  }
  const leptpix::PixPtr page = DrawnPage(203, 157, ink);
  for (const int length : {1, 2, 7, 50, 100, 157, 300}) {
    for (const bool across : {true, false}) {
      SCOPED_TRACE(testing::Message() << length << (across ? " across" : " down"));
      const leptpix::PixPtr expected(
          pixOpenBrick(nullptr, page.get(), across ? length : 1, across ? 1 : length));
      const leptpix::PixPtr opened = leptpix::OpenByLine(page.get(), length, across);
      ASSERT_TRUE(expected && opened);
      l_int32 same = 0;
      pixEqual(expected.get(), opened.get(), &same);
      EXPECT_TRUE(same);
    }
  }
}

}  // namespace
}  // namespace pagerules
