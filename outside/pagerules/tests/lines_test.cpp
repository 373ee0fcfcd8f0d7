// The line rules on small pictures of square characters: each rule by the cases on either side of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "DrawnPages.h"
#include "GeneratedPages.h"
#include "imaging/Image.h"
#include "pagerules/Lines.h"

namespace {

using pagerules::Box;
using pagerules::test::Drawn;
using pagerules::test::Joined;
using pagerules::test::LineOfCharacters;

// Lines of ten characters `size` pixels square, one after the other with `gap` rows between, from row
// `top`; each line's box beside.
struct Lines {
  std::vector<Box> ink;
  std::vector<Box> boxes;
};
Lines LinesOf(const std::vector<int>& sizes, int gap, int top = 10, int count = 10) {
  Lines lines;
  for (int size : sizes) {
    lines.ink = Joined(lines.ink, LineOfCharacters(10, top, count, size, size / 4));
    lines.boxes.push_back({10, top, 10 + count * (size + size / 4) - size / 4 - 1, top + size - 1});
    top += size + gap;
  }
  return lines;
}

// The inked part of a box: nothing for a box off the picture or without ink.
TEST(LineRules, ABoxIsDrawnInToItsInk) {
  const auto picture = Drawn(100, 50, {{20, 10, 29, 19}, {60, 30, 61, 31}});
  const struct {
    Box area, bounds;
  } cases[] = {
      {{0, 0, 99, 49}, {20, 10, 61, 31}},
      {{0, 0, 40, 49}, {20, 10, 29, 19}},
      {{25, 15, 200, 200}, {25, 15, 61, 31}},
      {{30, 0, 50, 49}, {}},
      {{200, 100, 300, 200}, {}},  // off the picture below and right
      {{-30, -30, -10, -10}, {}},  // above and left
  };
  for (const auto& c : cases) EXPECT_EQ(pagerules::InkBounds(picture, c.area), c.bounds);
  EXPECT_EQ(pagerules::InkBounds(pagerules::InkPicture(), {0, 0, 10, 10}), Box{});
}

// A word processor's page: runs of inked rows about as thick as one another are its lines; a run much
// thicker (two lines touching, a heading) or much thinner (specks, a rule) leaves the block to the layout.
TEST(LineRules, LinesThatStandApartAreTheBlocksRunsOfInk) {
  const struct {
    const char* what;
    std::vector<int> sizes;  // each line's thickness
    bool standApart;
  } cases[] = {
      {"lines of one size", {40, 40, 40}, true},
      {"a line half again as thick", {40, 40, 60}, true},
      {"a line more than half again as thick", {40, 40, 61}, false},
      {"a line a third as thick", {40, 40, 14}, true},
      {"a run thinner than a third", {40, 40, 12}, false},
  };
  for (const auto& c : cases) {
    const Lines lines = LinesOf(c.sizes, 20);
    const auto block = Drawn(800, 400, lines.ink);
    const std::vector<Box> found = pagerules::BlankSeparatedLines(block, false);
    if (c.standApart) {
      EXPECT_EQ(found, lines.boxes) << c.what;
    } else {
      EXPECT_TRUE(found.empty()) << c.what;
    }
  }
}

// A paragraph's short last line of one syllable stacked of parts (끝: ㄲ and ㅡ over ㅌ) a blank row apart
// is one line; parts further apart than a sixth of a line, and lines set solid, stay apart.
TEST(LineRules, ThePartsOfAStackedCharacterAreOneLine) {
  const Lines three = LinesOf({40, 40, 40}, 20);  // rows 10 to 169
  auto withLastCharacter = [&](int gap) {
    return Joined(three.ink, {{10, 190, 49, 211}, {10, 212 + gap, 49, 229 + gap}});
  };
  EXPECT_EQ(pagerules::BlankSeparatedLines(Drawn(800, 400, withLastCharacter(2)), false),
            Joined(three.boxes, {{10, 190, 49, 231}}));
  EXPECT_EQ(pagerules::BlankSeparatedLines(Drawn(800, 400, withLastCharacter(7)), false),
            Joined(three.boxes, {{10, 190, 49, 211}, {10, 219, 49, 236}}));
  const Lines solid = LinesOf({40, 40, 40}, 2);
  EXPECT_EQ(pagerules::BlankSeparatedLines(Drawn(800, 400, solid.ink), false), solid.boxes);
  // The syllable's upper part two rows under the long line above it: the parts join each other, not the
  // line above, a line of its own.
  EXPECT_EQ(pagerules::BlankSeparatedLines(
                Drawn(800, 400, Joined(three.ink, {{10, 172, 49, 183}, {10, 186, 49, 199}})), false),
            Joined(three.boxes, {{10, 172, 49, 199}}));
  // A character of three parts of unlike lengths (a short stroke between its upper and lower parts) is one.
  const Lines five = LinesOf({40, 40, 40, 40, 40}, 20);  // rows 10 to 289
  EXPECT_EQ(
      pagerules::BlankSeparatedLines(
          Drawn(800, 400, Joined(five.ink, {{10, 310, 35, 323}, {26, 326, 37, 327}, {10, 330, 37, 340}})),
          false),
      Joined(five.boxes, {{10, 310, 37, 340}}));
}

// Generated Korean paragraphs ending in a one-syllable line ("끝."), in serif and sans faces at several sizes
// and resolutions, as a scan's copy left turned by a fraction of a degree (its lines' runs of inked rows
// thicker by the slant, a blank row or two from the next line's top strokes): where the block's lines are
// taken as its runs, every printed line is one line of its own, holding no other.
TEST(LineRules, EachLineOfATurnedKoreanPageIsOneRunOfItsOwn) {
  using pagegen::FaceStyle;
  const struct {
    FaceStyle style;
    int typeface;
    double points;
    int dpi;
    double degrees;  // the turn left after straightening, clockwise
  } cases[] = {
      {FaceStyle::Sans, 0, 8, 200, 0.7},   {FaceStyle::Serif, 0, 8, 150, 0.7},
      {FaceStyle::Sans, 1, 8.5, 200, 0.7}, {FaceStyle::Serif, 1, 8.5, 300, 1.1},
      {FaceStyle::Sans, 0, 10, 300, 1.1},  {FaceStyle::Serif, 0, 9, 300, 0.7},
      {FaceStyle::Sans, 0, 9, 150, 0.7},   {FaceStyle::Serif, 0, 8.5, 200, -0.9},
  };
  int blocksOfRuns = 0;
  for (const auto& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::Korean, 7, c.style, c.typeface, c.points, c.dpi);
    options.widthInches = 3.5;
    pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << pagegen::Describe(options) << ", turned " << c.degrees);
    const int width = page.image.Width(), height = page.image.Height();
    ASSERT_TRUE(page.image.Rotate(c.degrees));
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, c.dpi, false);
    // Where the middle of a printed line lies on the turned copy at 300 dpi.
    const double turn = c.degrees * 3.14159265358979 / 180;
    auto middleOf = [&](const pagegen::Box& box) {
      const double x = (box.left + box.right) / 2.0 - width / 2.0,
                   y = (box.top + box.bottom) / 2.0 - height / 2.0;
      return std::pair<int, int>{
          static_cast<int>((x * std::cos(turn) - y * std::sin(turn) + page.image.Width() / 2.0) * 300 /
                           c.dpi),
          static_cast<int>((x * std::sin(turn) + y * std::cos(turn) + page.image.Height() / 2.0) * 300 /
                           c.dpi)};
    };
    const std::vector<Box> lines = pagerules::BlankSeparatedLines(ink, false);
    if (lines.empty()) continue;  // left to the layout
    ++blocksOfRuns;
    EXPECT_EQ(lines.size(), page.lines.size());
    for (const pagegen::TruthLine& printed : page.lines) {
      const auto [x, y] = middleOf(printed.box);
      const auto holds = [](const Box& line, int row) { return line.top <= row && row <= line.bottom; };
      const auto found = std::find_if(lines.begin(), lines.end(), [&](const Box& line) {
        return holds(line, y) && line.left <= x && x <= line.right;
      });
      if (found == lines.end()) {
        ADD_FAILURE() << "\"" << printed.text << "\" lies in no line";
        continue;
      }
      for (const pagegen::TruthLine& other : page.lines) {
        if (&other == &printed) continue;
        const auto [otherX, otherY] = middleOf(other.box);
        EXPECT_FALSE(holds(*found, otherY) && found->left <= otherX && otherX <= found->right)
            << printed.text << " holds " << other.text;
      }
    }
  }
  EXPECT_GT(blocksOfRuns, 0);
}

// A generated paragraph as the page's layout gives it, a block of its own: two lines of print over a short
// last line of one character and its full stop whose character falls apart across a blank row in small
// print: 興 and 兴 (their body over their legs; a Chinese full stop in the middle of its em lies beside
// the body, a Japanese one in its lower left beside the legs) and 끝 (ㄲ and ㅡ over ㅌ). So few runs
// measure a line by the thick part of the short line's character. In serif and sans faces of each
// language at several sizes and resolutions, every printed line, the short one whole, is one of the
// block's runs of its own.
TEST(LineRules, AShortLastLinesCharacterFallenApartIsOneRun) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    Language language;
    const char* body;  // the paragraph's first two lines
    const char* last;
  } texts[] = {
      {Language::TraditionalChinese, "我們全家每天早上七點起床，", "興。"},
      {Language::Japanese, "私たちは毎朝七時に起きて、", "興。"},
      {Language::SimplifiedChinese, "我们全家每天早上七点起床，", "兴。"},
      {Language::Korean, "오늘은 날씨가 아주 좋아서", "끝."},
  };
  const struct {
    FaceStyle style;
    int typeface;
    double points;
    int dpi;
  } prints[] = {
      {FaceStyle::Sans, 1, 13, 200},  {FaceStyle::Sans, 0, 8.5, 200}, {FaceStyle::Serif, 1, 10, 150},
      {FaceStyle::Serif, 0, 12, 300}, {FaceStyle::Sans, 1, 16, 400},  {FaceStyle::Sans, 0, 9, 150},
  };
  for (const auto& text : texts) {
    for (const auto& print : prints) {
      pagegen::PageOptions options;
      options.language = text.language;
      options.style = print.style;
      options.typeface = print.typeface;
      options.bodyPoints = print.points;
      options.dpi = print.dpi;
      options.paragraphs = 1;
      options.lastLineShort = true;
      options.paragraphLines = {text.body, text.body, text.last};
      options.widthInches = 4.5;
      options.heightInches = 1.5;
      options.marginInches = 0.3;
      const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
      ASSERT_TRUE(page.ok()) << page.error;
      SCOPED_TRACE(::testing::Message() << pagegen::Describe(options) << " " << text.last);
      const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, print.dpi, false);
      const std::vector<Box> lines = pagerules::BlankSeparatedLines(ink, false);
      EXPECT_EQ(lines.size(), page.lines.size());
      if (lines.size() != page.lines.size()) continue;
      for (size_t i = 0; i < lines.size(); ++i) {
        // The printed line's box at 300 dpi, but for the pixel the resampling may blur at each edge.
        const pagegen::Box& printed = page.lines[i].box;
        const Box inner{printed.left * 300 / print.dpi + 1, printed.top * 300 / print.dpi + 1,
                        printed.right * 300 / print.dpi - 2, printed.bottom * 300 / print.dpi - 2};
        EXPECT_EQ(pagerules::Intersection(lines[i], inner), inner) << page.lines[i].text;
      }
    }
  }
}

TEST(LineRules, VerticalLinesAreReadRightToLeft) {
  // Three columns of five characters 40 pixels square, 20 apart.
  std::vector<Box> ink;
  for (int x : {10, 70, 130})
    for (int y = 10; y < 260; y += 50) ink.push_back({x, y, x + 39, y + 39});
  const auto block = Drawn(200, 300, ink);
  const std::vector<Box> expected = {{130, 10, 169, 249}, {70, 10, 109, 249}, {10, 10, 49, 249}};
  EXPECT_EQ(pagerules::BlankSeparatedLines(block, true), expected);
  EXPECT_EQ(pagerules::LinesFromLayout(block, true, {}), expected);
}

// A column's characters are square: its runs of inked columns that a blank parts are one column while
// together no thicker than a character is long (the strokes of り or 川 in a column of one character), and
// columns an em or more apart stay apart.
TEST(LineRules, TheStrokesOfAColumnsCharacterABlankPartsAreOneColumn) {
  const std::vector<Box> ri = {{100, 20, 109, 55}, {122, 20, 139, 59}};                        // り
  const std::vector<Box> kawa = {{100, 20, 105, 59}, {116, 26, 121, 55}, {132, 20, 139, 59}};  // 川
  // Columns of five characters 40 pixels square, 6 apart.
  const auto columnAt = [](int left) {
    std::vector<Box> column;
    for (int top = 20; top < 250; top += 46) column.push_back({left, top, left + 39, top + 39});
    return column;
  };
  const std::vector<Box> column = columnAt(160);
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<Box> expected;
  } cases[] = {
      {"り alone", ri, {{100, 20, 139, 59}}},
      {"川 alone", kawa, {{100, 20, 139, 59}}},
      {"川 beside a column", Joined(kawa, column), {{160, 20, 199, 243}, {100, 20, 139, 59}}},
      {"two columns touching but for a blank",
       Joined(column, columnAt(119)),
       {{160, 20, 199, 243}, {119, 20, 158, 243}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pagerules::BlankSeparatedLines(Drawn(300, 300, c.ink), true), c.expected) << c.what;
}

// A case of the layout's lines: the ink, the lines the layout gives and the lines expected.
struct LayoutCase {
  const char* what;
  std::vector<Box> ink;
  std::vector<Box> layout;
  std::vector<Box> expected;
};

// A layout's lines are cut to their ink, in reading order, and ink the layout left out of every line is a
// line of its own when it is thick enough: a notable change of that measure changes the lines.
TEST(LineRules, TheLayoutsLinesAreCutToInkAndTheInkItLeftOutAdded) {
  const Lines four = LinesOf({40, 40, 40, 40}, 10);
  const std::vector<Box>& line = four.boxes;
  // The two characters of a paragraph's last line under the four full ones, and a speck.
  auto withShortLine = [&](int thickness) {
    return Joined(four.ink, LineOfCharacters(10, 220, 2, thickness, 10));
  };
  const LayoutCase cases[] = {
      {"the lines as the layout gives them, cut to their ink",
       four.ink,
       {{0, 5, 590, 52}, {0, 60, 590, 100}, {0, 110, 590, 150}, {0, 160, 590, 205}},
       line},
      {"no lines from the layout: the runs of inked rows", four.ink, {}, line},
      {"the layout's lines bottom to top", four.ink, {line[3], line[2], line[1], line[0]}, line},
      {"a short last line the layout left out", withShortLine(40), line, Joined(line, {{10, 220, 99, 259}})},
      {"a short line a third as thick as the lines", withShortLine(14), line,
       Joined(line, {{10, 220, 47, 233}})},
      {"a speck under the lines", withShortLine(12), line, line},
  };
  for (const auto& c : cases) {
    const auto block = Drawn(600, 300, c.ink);
    EXPECT_EQ(pagerules::LinesFromLayout(block, false, c.layout), c.expected) << c.what;
  }
}

// Lines set solid stand a few rows apart, and a layout's box may reach into the line below (or above): the
// line thicker than the median by at least the rows the two share ends where the other begins. Print that
// overlaps as drawn, two boxes that both reach into each other, and a line inside another (the lower half
// of a heading the layout also gave whole) stay as they are.
TEST(LineRules, ALayoutsLineIsKeptOutOfTheLineBelowOrAbove) {
  const Lines solid = LinesOf({40, 40, 40, 40}, 3);
  const std::vector<Box>& line = solid.boxes;
  const auto reaching = [](Box box, int up, int down) {
    box.top -= up;
    box.bottom += down;
    return box;
  };
  const Lines overlapping = LinesOf({40, 40, 40, 40}, -2);
  // A heading twice the body's size over the body, which the layout gave whole and its lower half again.
  const Lines headed = LinesOf({80, 40, 40, 40}, 3, 10, 5);
  const Box heading = headed.boxes[0];
  const Box lowerHalf = {heading.left, heading.top + 40, heading.right, heading.bottom};
  const std::vector<Box> headedLayout = {heading, lowerHalf, headed.boxes[1], headed.boxes[2],
                                         headed.boxes[3]};
  const LayoutCase cases[] = {
      {"a box reaching a quarter of a line into the line below",
       solid.ink,
       {line[0], reaching(line[1], 0, 13), line[2], line[3]},
       line},
      {"a box reaching a quarter of a line into the line above",
       solid.ink,
       {line[0], line[1], reaching(line[2], 13, 0), line[3]},
       line},
      {"print that overlaps by two rows", overlapping.ink, overlapping.boxes, overlapping.boxes},
      {"a line the layout gave inside another", headed.ink, headedLayout, headedLayout},
      {"two boxes reaching into each other",
       solid.ink,
       {line[0], reaching(line[1], 0, 13), reaching(line[2], 13, 0), line[3]},
       {line[0], reaching(line[1], 0, 13), reaching(line[2], 13, 0), line[3]}},
  };
  for (const auto& c : cases) {
    const auto block = Drawn(600, 300, c.ink);
    EXPECT_EQ(pagerules::LinesFromLayout(block, false, c.layout), c.expected) << c.what;
  }
}

// In vertical writing the layout's box of a paragraph's short last column may cut off the strokes right of
// its character, apart from the rest in a light face at a low resolution (た of IPA Mincho at 150 dpi): too
// thin for a column of their own, they join the column they touch, and read apart came out as "【[". Ink
// that thin further from any column, or beside no column's rows, stays out, and so does a speck under a
// line across.
TEST(LineRules, ThePartOfACharacterTheLayoutCutOffJoinsItsColumn) {
  std::vector<Box> columns;
  for (int left : {400, 340, 280}) columns.push_back({left, 60, left + 39, 579});
  std::vector<Box> fullColumns;
  for (const Box& column : columns)
    fullColumns =
        Joined(fullColumns, {{column.left, 60, column.right, 99}, {column.left, 106, column.right, 579}});
  const Box shortColumn{210, 20, 229, 59};  // the left strokes of た, all the layout gives
  const auto withPart = [&](const Box& part) { return Joined(Joined(fullColumns, {shortColumn}), {part}); };
  const std::vector<Box> layout = Joined(columns, {shortColumn});
  const struct {
    const char* what;
    Box part;
    Box expectedShortColumn;
    size_t expectedLines;
  } cases[] = {
      {"touching the short column", {230, 26, 241, 50}, {210, 20, 241, 59}, 4},
      {"a pixel from it", {232, 26, 241, 50}, {210, 20, 241, 59}, 4},
      {"half a column from it", {250, 26, 261, 50}, shortColumn, 4},
      {"beside no column's rows", {180, 600, 191, 620}, shortColumn, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = Drawn(500, 640, withPart(c.part));
    const std::vector<Box> found = pagerules::LinesFromLayout(block, true, layout);
    ASSERT_EQ(found.size(), c.expectedLines);
    EXPECT_EQ(found.back(), c.expectedShortColumn);
  }
  // Across, a thin speck under the lines is no part of them.
  const Lines four = LinesOf({40, 40, 40, 40}, 10);
  const auto across = Drawn(600, 300, Joined(four.ink, {{10, 207, 30, 210}}));
  EXPECT_EQ(pagerules::LinesFromLayout(across, false, four.boxes), four.boxes);
}

// Across, the layout may give a paragraph's short last line no line at all, and its character fall into
// parts a blank row apart in small print (the top strokes of 讀 in Noto Sans CJK TC 8.5 pt at 200 dpi;
// 끝's ㄲ and ㅡ over its ㅌ). Left out together, the parts are one line: alone the top strokes were too
// thin for a line and were lost, and 讀 came out as 讚; 끝's two parts were both lost. Parts further apart
// than a sixth of a line, or a part under a line the layout gave, stay apart.
TEST(LineRules, ThePartsOfACharacterTheLayoutLeftOutAreOneLine) {
  const Lines two = LinesOf({40, 40}, 20);  // rows 10 to 109
  const struct {
    const char* what;
    std::vector<Box> parts;
    std::vector<Box> expected;
  } cases[] = {
      {"thin top strokes a blank row over the rest",
       {{12, 131, 47, 140}, {10, 142, 49, 169}},
       {{10, 131, 49, 169}}},
      {"two parts each too thin for a line", {{10, 131, 49, 142}, {10, 144, 49, 155}}, {{10, 131, 49, 155}}},
      {"top strokes a fifth of a line over the rest",
       {{12, 125, 47, 133}, {10, 142, 49, 169}},
       {{10, 142, 49, 169}}},
      {"two lines left out, together much thicker",
       {{10, 131, 49, 162}, {10, 164, 49, 195}},
       {{10, 131, 49, 162}, {10, 164, 49, 195}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = Drawn(600, 220, Joined(two.ink, c.parts));
    EXPECT_EQ(pagerules::LinesFromLayout(block, false, two.boxes), Joined(two.boxes, c.expected));
  }
}

// A syllable 30 pixels square drawn as its three parts one above the other, as 끝 is (ㄲ, ㅡ, ㅌ), with a
// full stop after it, from (`left`, `top`); in vertical writing the parts lie side by side, right to left.
std::vector<Box> SyllableOfParts(int left, int top, bool vertical) {
  const std::vector<Box> across = {{0, 0, 29, 9}, {0, 13, 29, 15}, {2, 18, 27, 29}, {34, 26, 37, 29}};
  std::vector<Box> parts;
  for (const Box& b : across) {
    parts.push_back(vertical ? Box{left + 29 - b.bottom, top + b.left, left + 29 - b.top, top + b.right}
                             : Box{left + b.left, top + b.top, left + b.right, top + b.bottom});
  }
  return parts;
}

// A line of one or two characters whose parts lie one above the other (a Korean paragraph's last line
// "끝.", 三) falls into a line for each part at the blank rows inside its characters, and the layout may
// give a second line inside a heading's (the top half of its characters, less than half as thick): such parts
// are joined into their line. Lines of print close
// together stay apart: two short lines set tight, the lines of a turned scan whose boxes overlap by half,
// a long line over a short one.
TEST(LineRules, PartsOfOneLineAreJoined) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    // Boxes given across and along the writing: (along, across) in horizontal terms, turned for vertical.
    auto turned = [vertical](const Box& b) {
      return vertical ? Box{299 - b.bottom, b.left, 299 - b.top, b.right} : b;
    };
    auto allTurned = [&](const std::vector<Box>& boxes) {
      std::vector<Box> out;
      for (const Box& b : boxes) out.push_back(turned(b));
      return out;
    };
    const std::vector<Box> syllable = SyllableOfParts(vertical ? 260 : 10, 10, vertical);
    const Lines paragraph = LinesOf({30, 30}, 8, 60);
    const Lines tight = LinesOf({30, 30}, 6, 10, 2);
    const struct {
      const char* what;
      std::vector<Box> ink;
      std::vector<Box> lines;  // horizontal terms
      std::vector<Box> expected;
    } cases[] = {
        {"a syllable alone, cut at its blank rows",
         syllable,
         {{10, 10, 39, 19}, {10, 23, 47, 39}},
         {{10, 10, 47, 39}}},
        {"under a paragraph", Joined(paragraph.ink, SyllableOfParts(10, 136, false)),
         Joined(paragraph.boxes, {{10, 136, 39, 145}, {10, 149, 47, 165}}),
         Joined(paragraph.boxes, {{10, 136, 47, 165}})},
        {"a line inside a heading's",
         LineOfCharacters(10, 10, 4, 40, 10),
         {{10, 10, 199, 49}, {60, 12, 149, 40}},
         {{10, 10, 199, 49}}},
        {"the top half of a bold heading's characters inside the heading's line",
         LineOfCharacters(10, 10, 4, 40, 10),
         {{10, 10, 199, 49}, {10, 10, 199, 27}},
         {{10, 10, 199, 49}}},
        {"two short lines set tight", tight.ink, tight.boxes, tight.boxes},
        {"a paragraph's lines and a box round the paragraph", paragraph.ink,
         Joined({{10, 58, 380, 130}}, paragraph.boxes), Joined({{10, 58, 380, 130}}, paragraph.boxes)},
        {"a long line over a short one", paragraph.ink, paragraph.boxes, paragraph.boxes},
        {"lines of a turned scan overlapping by half",
         paragraph.ink,
         {{10, 60, 380, 105}, {10, 83, 380, 128}},
         {{10, 60, 380, 105}, {10, 83, 380, 128}}},
    };
    for (const auto& c : cases) {
      if (vertical && c.ink != syllable) continue;  // the vertical case is the syllable turned
      const auto block = vertical ? Drawn(300, 300, c.ink) : Drawn(400, 300, c.ink);
      EXPECT_EQ(pagerules::JoinPartsOfOneLine(block, allTurned(c.lines), vertical), allTurned(c.expected))
          << c.what;
    }
  }
}

}  // namespace

namespace pagerules::test {
namespace {

// A column of `count` square characters `size` pixels across, 6 apart, from (`left`, 20) down; `thin`
// characters (at the given places) are a sixth of the size tall, as 一 is.
std::vector<Box> ColumnOfCharacters(int left, int count, int size, const std::vector<int>& thin = {}) {
  std::vector<Box> characters;
  for (int i = 0; i < count; ++i) {
    const int top = 20 + i * (size + 6);
    const bool isThin = std::find(thin.begin(), thin.end(), i) != thin.end();
    characters.push_back({left, isThin ? top + size / 2 : top, left + size - 1,
                          isThin ? top + size / 2 + size / 6 : top + size - 1});
  }
  return characters;
}

// Vertical columns set an em apart touch and make one run of inked columns: a line that thick is cut into
// as many columns as it holds characters across, right to left, between the columns; a column as thick as its
// characters are long, one with a few thin characters among them, columns with blanks between, and a short
// column whose characters fall apart beside full ones stay as they are.
TEST(LineRules, ColumnsSetSideBySideAreCutApart) {
  const std::vector<Box> two = Joined(ColumnOfCharacters(100, 8, 40), ColumnOfCharacters(140, 6, 40));
  const std::vector<Box> three = Joined(two, ColumnOfCharacters(180, 8, 40));
  const struct {
    const char* name;
    std::vector<Box> ink;
    std::vector<Box> expected;
  } cases[] = {
      {"two touching", two, {{140, 20, 179, 289}, {100, 20, 139, 381}}},
      {"three touching", three, {{180, 20, 219, 381}, {140, 20, 179, 289}, {100, 20, 139, 381}}},
      {"one column", ColumnOfCharacters(100, 8, 40), {{100, 20, 139, 381}}},
      {"thin characters among them", ColumnOfCharacters(100, 8, 40, {1, 4}), {{100, 20, 139, 381}}},
      // A fax's small print: columns that touch where a stroke reaches over (rows 40 and 41), and two
      // characters of one that run together down it into a run as long as the line is thick.
      {"two touching, two characters run together",
       Joined(Joined(ColumnOfCharacters(100, 8, 38), ColumnOfCharacters(142, 8, 38)),
              {{138, 40, 141, 41}, {100, 146, 137, 151}}),
       {{142, 20, 179, 365}, {100, 20, 137, 365}}},
      // The layout's box reached over the full stop of the column beside: the cut goes in the blank
      // between the stop and the column, not through the column's edge, and the stop alone is no column.
      {"columns a blank apart and a full stop of the column beside",
       Joined(ColumnOfCharacters(130, 8, 40), ColumnOfCharacters(180, 8, 40),
              std::vector<Box>{{100, 20, 111, 31}}),
       {{180, 20, 219, 381}, {130, 20, 169, 381}}},
      {"a short column of a character and its full stop",
       {{100, 20, 139, 59}, {100, 66, 112, 78}},
       {{100, 20, 139, 78}}},
      // Blank columns part a full column from a paragraph's short last column of one character on its right
      // and from the full stop, on its left, of a short column whose character lies above the block: the
      // full stop alone is no column and is left out.
      {"a column between blanks, a short column and a full stop beside it",
       Joined(Joined(ColumnOfCharacters(100, 8, 40), ColumnOfCharacters(146, 1, 40)), {{84, 20, 93, 29}}),
       {{146, 20, 185, 59}, {100, 20, 139, 381}}},
      // A short column of 川, its strokes apart, beside a full column: the strokes are one column.
      {"a short column whose character's strokes stand apart",
       Joined(ColumnOfCharacters(100, 8, 40), {{146, 20, 151, 59}, {162, 26, 167, 55}, {178, 20, 185, 59}}),
       {{146, 20, 185, 59}, {100, 20, 139, 381}}},
      // 小路走。: 走 falls apart into 土 over the rest, the full stop stands in the middle of its em.
      {"a short column whose last character falls apart, and its full stop",
       {{100, 20, 139, 59},
        {100, 66, 139, 105},
        {102, 112, 137, 126},
        {100, 131, 139, 151},
        {114, 165, 125, 175}},
       {{100, 20, 139, 175}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InkPicture block = Drawn(400, 420, c.ink);
    // The columns found, each within two pixels of the one drawn.
    const std::vector<Box> found = SplitColumnsSetSideBySide(block, {InkBounds(block, block.Whole())});
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].left, c.expected[i].left, 2);
      EXPECT_NEAR(found[i].right, c.expected[i].right, 2);
      EXPECT_EQ(found[i].top, c.expected[i].top);
      EXPECT_EQ(found[i].bottom, c.expected[i].bottom);
    }
  }
  // A short column the layout gave alone and inside the line of it and the full column it touches is read
  // once, as the part of that line.
  const InkPicture shortBeside =
      Drawn(400, 420, Joined(ColumnOfCharacters(100, 2, 40), ColumnOfCharacters(140, 8, 40)));
  const std::vector<Box> once =
      SplitColumnsSetSideBySide(shortBeside, {{100, 20, 179, 381}, {100, 20, 139, 105}});
  ASSERT_EQ(once.size(), 2u);
  EXPECT_NEAR(once[0].left, 140, 2);
  EXPECT_EQ(once[0].bottom, 381);
  EXPECT_NEAR(once[1].right, 139, 2);
  EXPECT_EQ(once[1].bottom, 105);
  // Columns with blanks between them are lines of their own already.
  const InkPicture apart =
      Drawn(400, 420, Joined(ColumnOfCharacters(100, 8, 40), ColumnOfCharacters(150, 8, 40)));
  const std::vector<Box> lines = BlankSeparatedLines(apart, true);
  EXPECT_EQ(SplitColumnsSetSideBySide(apart, lines), lines);
  // A paragraph's short last column whose characters fall apart into parts one over another (亮 of a sans
  // face: 亠, 口, 冖, 几), and its full stop, measures its characters by their parts; the block's characters,
  // measured on the full columns beside it, are as long as the column is thick, and it stays whole.
  const std::vector<Box> fallenApart = {{200, 20, 239, 30},  {200, 34, 239, 44}, {200, 48, 239, 59},
                                        {200, 66, 239, 76},  {200, 80, 239, 90}, {200, 94, 239, 105},
                                        {214, 112, 225, 122}};
  const InkPicture withShortColumn = Drawn(
      400, 420, Joined(Joined(ColumnOfCharacters(100, 8, 40), ColumnOfCharacters(150, 8, 40)), fallenApart));
  const std::vector<Box> columns = BlankSeparatedLines(withShortColumn, true);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(SplitColumnsSetSideBySide(withShortColumn, columns), columns);
}

// A bold heading set down a generated vertical page (platform/pagegen: Debian's fonts) in a column of its
// own, about twice the body's size, on the 1-bit copy at 300 dpi with square pixels that the line rules are
// given: its characters fall apart into parts one over another (会 and 告 in a sans face), so that the
// lower median of its runs of inked rows is half a character, and it stays one column, in serif and sans
// faces, Japanese and Chinese, at 150 to 300 dpi and on a fax.
TEST(LineRules, AHeadingColumnOfGeneratedPrintStaysOneColumn) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  // The seed picks the heading.
  const struct {
    pagegen::PageCase print;
    double headingPoints;
  } cases[] = {
      {{Language::Japanese, FaceStyle::Sans, 1, 16, 150, false, 1.5, 91}, 31},
      {{Language::Japanese, FaceStyle::Sans, 1, 14.5, 300, false, 1.2, 4}, 28},
      {{Language::Japanese, FaceStyle::Sans, 1, 12, 200, false, 1.0, 91}, 23},
      {{Language::Japanese, FaceStyle::Serif, 1, 11.5, 150, false, 1.2, 43}, 22},
      {{Language::Japanese, FaceStyle::Sans, 0, 12, 300, false, 1.2, 17}, 23},
      {{Language::Japanese, FaceStyle::Sans, 1, 13, 200, true, 1.5, 91}, 25},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 12.5, 150, false, 1.2, 1}, 25},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 13, 300, false, 1.5, 2}, 24},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 12, 200, false, 1.2, 1}, 24},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 13, 150, true, 1.0, 3}, 24},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.headingPoints = c.headingPoints;
    options.widthInches = 3;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(pagegen::Describe(options));
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, c.print.dpi, c.print.fax);
    int headings = 0;
    for (const pagegen::TruthLine& line : page.lines) {
      if (line.kind != pagegen::LineKind::Heading) continue;
      ++headings;
      // The heading's column on the 300 dpi copy, a pixel wider on every side, drawn in to its ink.
      const pagegen::Box at = pagegen::BoxAt(line.box, options, 300);
      const Box column = pagerules::InkBounds(ink, {at.left - 1, at.top - 1, at.right, at.bottom});
      EXPECT_EQ(SplitColumnsSetSideBySide(ink, {column}), std::vector<Box>{column}) << line.text;
    }
    EXPECT_GT(headings, 0);
  }
}

// Three neighbouring full columns of a generated vertical page (platform/pagegen: Chinese and Japanese, serif
// and sans, 8 to 16 pt, 150 to 300 dpi and faxes, columns 1.2 or 1.5 em apart, on the 1-bit copy at 300 dpi
// the line rules are given) in one line whose box reaches over the right quarter of the first, as a layout's
// box reached over the full stop of the column beside: the line is cut in the blanks, the two whole columns
// each a part, and no part holds ink of two columns (a cut through a column's thin edge strokes left a
// sliver of it with the ink beside, read as a made-up column).
TEST(LineRules, ColumnsABlankApartAreCutInTheBlanks) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 16, 200, true, 1.2},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 8, 150, false, 1.5},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9, 300, false, 1.2},
      {Language::Japanese, FaceStyle::Serif, 1, 10, 150, false, 1.2},
      {Language::Japanese, FaceStyle::Sans, 0, 14, 200, true, 1.2},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 12, 300, false, 1.5},
  };
  for (const pagegen::PageCase& c : cases) {
    const pagegen::PageOptions options = test::SmallVerticalPage(c);
    SCOPED_TRACE(pagegen::Describe(options));
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const InkPicture ink = test::InkAt300Dpi(at.page.image, c.dpi, c.fax);
    // The full columns, left to right, each drawn in to its ink.
    int tallest = 0;
    for (const Box& line : at.lines) tallest = std::max(tallest, line.Height());
    std::vector<Box> columns;
    for (size_t k = 0; k < at.lines.size(); ++k) {
      const Box& line = at.lines[k];
      if (at.page.lines[k].kind != pagegen::LineKind::Heading && line.Height() * 2 > tallest)
        columns.push_back(InkBounds(ink, {line.left - 1, line.top - 1, line.right + 1, line.bottom + 1}));
    }
    std::sort(columns.begin(), columns.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    ASSERT_GE(columns.size(), 3u);
    const Box& first = columns[0];
    const Box line =
        InkBounds(ink, {first.right - first.Width() / 4, std::min(columns[1].top, columns[2].top),
                        columns[2].right, std::max(columns[1].bottom, columns[2].bottom)});
    const std::vector<Box> parts = SplitColumnsSetSideBySide(ink, {line});
    for (const Box& whole : {columns[1], columns[2]}) {
      EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                              [&whole](const Box& part) {
                                return std::abs(part.left - whole.left) <= 1 &&
                                       std::abs(part.right - whole.right) <= 1;
                              }))
          << "the column from x " << whole.left << " to " << whole.right << " is no part";
    }
    for (const Box& part : parts) {
      const auto holding = std::count_if(columns.begin(), columns.begin() + 3, [&part](const Box& column) {
        return part.left <= column.right && column.left <= part.right;
      });
      EXPECT_LE(holding, 1) << "the part from x " << part.left << " to " << part.right;
    }
  }
}

// A layout's line that took in, beside a column of a generated vertical page set an em apart
// (platform/pagegen: Debian's fonts, small print at 150 and 200 dpi, on the 1-bit copy at 300 dpi the line
// rules are given), whatever of the columns on either side lies along it: a paragraph's short last column, a
// one-character column, or the full stop of a short column whose character lies above the column's top. No
// cut runs through the column: cut at even shares of its thickness, as if it held columns of even thickness,
// the line was sliced through its full column, and the slices were read as lines of signs.
TEST(LineRules, ColumnsALineTookInWithBlanksBetweenArePartedAtTheBlanks) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  // Typefaces of the style: IPA Mincho and IPA Gothic, then Noto's for Japanese; Noto's for Chinese.
  const pagegen::PageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 8, 150, false, 1.0, 1},
      {Language::Japanese, FaceStyle::Serif, 0, 7, 200, false, 1.0, 2},
      {Language::Japanese, FaceStyle::Sans, 0, 8, 150, false, 1.0, 3},
      {Language::Japanese, FaceStyle::Sans, 0, 10, 200, false, 1.0, 4},
      {Language::Japanese, FaceStyle::Serif, 1, 9, 150, false, 1.0, 5},
      {Language::Japanese, FaceStyle::Sans, 1, 7.5, 200, false, 1.0, 6},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 8, 150, false, 1.0, 7},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 200, false, 1.0, 8},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 8.5, 200, false, 1.0, 9},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 10, 150, false, 1.0, 10},
  };
  for (const pagegen::PageCase& c : cases) {
    const pagegen::PageOptions options = pagegen::OptionsOf(c);
    const pagerules::test::PageAt300Dpi at = pagerules::test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    SCOPED_TRACE(pagegen::Describe(options));
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(at.page.image, c.dpi, false);
    // The page's columns (the heading's too), each drawn in to its ink.
    std::vector<Box> columns;
    for (const Box& line : at.lines) columns.push_back(pagerules::InkBounds(ink, line));
    const auto overlapAcross = [](const Box& a, const Box& b) {
      return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    };
    int checked = 0;
    for (const Box& column : columns) {
      if (column.Height() < 10 * column.Width()) continue;  // a full column
      // The layout's line: the column and every column whose ink touches the band of it widened by half
      // its thickness on either side, along the column's rows only.
      Box line = column;
      for (const Box& other : columns) {
        const Box band{column.left - column.Width() / 2, column.top, column.right + column.Width() / 2,
                       column.bottom};
        if (!pagerules::Intersection(other, band).Empty()) line = pagerules::Union(line, other);
      }
      line = pagerules::InkBounds(ink, {line.left, column.top, line.right, column.bottom});
      if (line.Width() == column.Width()) continue;  // nothing beside it
      ++checked;
      const std::vector<Box> parts = pagerules::SplitColumnsSetSideBySide(ink, {line});
      // The column lies in one part, and no other part reaches into it by more than a pixel: no cut runs
      // through it (a line too thin to hold two columns stays whole, with a neighbour's mark).
      EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                              [&](const Box& part) {
                                return part.left <= column.left + 1 && part.right >= column.right - 1;
                              }),
                1)
          << "column " << column.left << ".." << column.right << " in line " << line.left << ".."
          << line.right;
      for (const Box& part : parts) {
        if (part.left <= column.left + 1 && part.right >= column.right - 1) continue;
        EXPECT_LE(overlapAcross(part, column), 1) << "part " << part.left << ".." << part.right
                                                  << " of column " << column.left << ".." << column.right;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

// Expects `parts` (of a line cut into columns) to show each of `expected` whole in one part and no part
// reaching into two of them.
void ExpectColumns(const std::vector<Box>& parts, const std::vector<Box>& expected) {
  std::string shown = "columns";
  for (const Box& column : expected)
    shown += " " + std::to_string(column.left) + ".." + std::to_string(column.right) + "/" +
             std::to_string(column.top) + ".." + std::to_string(column.bottom);
  shown += ", parts";
  for (const Box& part : parts)
    shown += " " + std::to_string(part.left) + ".." + std::to_string(part.right) + "/" +
             std::to_string(part.top) + ".." + std::to_string(part.bottom);
  SCOPED_TRACE(shown);
  for (const Box& column : expected) {
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                            [&](const Box& part) {
                              return part.left <= column.left + 1 && part.right >= column.right - 1;
                            }),
              1)
        << "column " << column.left << ".." << column.right;
  }
  for (const Box& part : parts) {
    EXPECT_LE(std::count_if(expected.begin(), expected.end(),
                            [&](const Box& column) {
                              return std::min(part.right, column.right) - std::max(part.left, column.left) >=
                                     2;
                            }),
              1)
        << "part " << part.left << ".." << part.right;
  }
}

// Columns of generated vertical pages set an em apart, so that they touch (platform/pagegen: Debian's
// fonts, serif and sans, 8.5 to 12 pt, 150 to 300 dpi and a fax, pages of drawn paragraphs and pages of
// paragraphs ending in two short columns, on the 1-bit copy at 300 dpi the line rules are given), given as a
// layout gave them: (a) two neighbouring columns in one line (full columns, a full column and a paragraph's
// short last column, two short ones: read as one line, a sliver of them was read again as "ii"), and (b) a
// short last column between two full ones cut down the middle of its characters, each half in a line with the
// full column on its side. Every column comes out as one part, and no part holds ink of two columns: down two
// touching columns the runs of inked rows reach over two or three characters, and measured by them the pair
// was one column of large characters, read as one line; the halves of a short column's 明 were read as "月"
// at the head of a column and as a made-up line "[lg，，".
TEST(LineRules, TouchingColumnsALayoutGaveTogetherOrCutThroughAreCutApart) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 8.5, 150, false, 1.0, 3},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 10, 200, false, 1.0, 4},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9, 150, false, 1.0, 5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 300, false, 1.0, 6},
      {Language::Japanese, FaceStyle::Serif, 0, 9, 200, false, 1.0, 7},
      {Language::Japanese, FaceStyle::Sans, 1, 11, 150, false, 1.0, 8},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 12, 200, true, 1.0, 9},
  };
  // Paragraphs of a full column, a short last column and a column of one character: two short columns side
  // by side.
  const std::vector<std::string> japanese = {"天気が良い日には、海辺の道を自転車で走るのが好きでした。",
                                             "た。", "旅"};
  const std::vector<std::string> simplified = {"孩子们在河边看到了小鱼，感到非常高兴，一起回家。", "观。",
                                               "饭"};
  const std::vector<std::string> traditional = {"孩子們在河邊看到了小魚，感到非常高興，一起回家。", "觀。",
                                                "飯"};
  std::vector<std::pair<pagegen::PageCase, pagegen::PageOptions>> pages;
  for (const pagegen::PageCase& c : cases) {
    pages.emplace_back(c, pagegen::OptionsOf(c));
    pagegen::PageOptions shortColumns = pagegen::OptionsOf(c);
    shortColumns.paragraphLines = c.language == Language::Japanese            ? japanese
                                  : c.language == Language::SimplifiedChinese ? simplified
                                                                              : traditional;
    pages.emplace_back(c, shortColumns);
  }
  for (const auto& [c, options] : pages) {
    const pagerules::test::PageAt300Dpi at = pagerules::test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    SCOPED_TRACE(pagegen::Describe(options) + (options.paragraphLines.empty() ? "" : ", short columns"));
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(at.page.image, c.dpi, c.fax);
    // The body's columns right to left, each drawn in to its ink.
    std::vector<Box> columns;
    for (size_t k = 0; k < at.lines.size(); ++k) {
      const Box column = pagerules::InkBounds(ink, at.lines[k]);
      if (at.page.lines[k].kind != pagegen::LineKind::Heading && !column.Empty()) columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end(), [](const Box& a, const Box& b) { return a.right > b.right; });
    int tallest = 0;
    for (const Box& column : columns) tallest = std::max(tallest, column.Height());
    const auto isFull = [tallest](const Box& column) { return column.Height() * 2 > tallest; };
    // `lines` in the place of `count` columns from the `first`, the other columns lines of their own: the
    // block's characters are measured on all of its lines.
    const auto withTheRest = [&columns](std::vector<Box> lines, size_t first, size_t count) {
      for (size_t k = 0; k < columns.size(); ++k)
        if (k < first || k >= first + count) lines.push_back(columns[k]);
      std::sort(lines.begin(), lines.end(), [](const Box& a, const Box& b) { return a.right > b.right; });
      return lines;
    };
    int pairs = 0, cutThrough = 0;
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
      const Box& right = columns[i];
      const Box& left = columns[i + 1];
      // Neighbours an em apart: no more than a quarter of a column between them.
      if ((right.left - left.right - 1) * 4 > right.Width()) continue;
      ++pairs;
      ExpectColumns(SplitColumnsSetSideBySide(ink, withTheRest({pagerules::Union(right, left)}, i, 2)),
                    {right, left});
      if (i + 2 >= columns.size() || isFull(left) || !isFull(right) || !isFull(columns[i + 2])) continue;
      const Box& beyond = columns[i + 2];
      if ((left.left - beyond.right - 1) * 4 > left.Width()) continue;
      ++cutThrough;
      const int middle = (left.left + left.right) / 2;
      const Box first =
          pagerules::InkBounds(ink, pagerules::Union(right, {middle + 1, left.top, left.right, left.bottom}));
      const Box second =
          pagerules::InkBounds(ink, pagerules::Union({left.left, left.top, middle, left.bottom}, beyond));
      ExpectColumns(SplitColumnsSetSideBySide(ink, withTheRest({first, second}, i, 3)),
                    {right, left, beyond});
    }
    EXPECT_GT(pairs, 3);
    // Past two short columns stands no full column to cut through them with.
    if (options.paragraphLines.empty()) {
      EXPECT_GT(cutThrough, 0);
    }
  }
}

// A full column of generated vertical faxes and the paragraphs' short last columns beside its top (columns
// an em, an em and a fifth or an em and a half apart; Chinese and Japanese, serif and sans, 9 to 15 pt,
// on the 1-bit copy at 300 dpi the line rules are given), given as one line as a layout gave them, the page's
// other columns lines of their own: each column comes out as a part of its own. Down a fax's columns (100
// rows an inch) two characters run together, and measured by such runs a line of a full column and one or
// two short ones was no thicker than 1.75 characters: read as one line, its top came out as a few made-up
// characters, the short columns were lost and its last character was taken for a full stop.
TEST(LineRules, AFaxsColumnAndTheShortColumnsBesideItsTopAreCutApart) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    Language language;
    FaceStyle style;
    double points, spacing;
  } cases[] = {
      {Language::SimplifiedChinese, FaceStyle::Sans, 10, 1},
      {Language::SimplifiedChinese, FaceStyle::Serif, 13, 1.2},
      {Language::TraditionalChinese, FaceStyle::Serif, 9, 1.2},
      {Language::TraditionalChinese, FaceStyle::Sans, 11, 1},
      {Language::TraditionalChinese, FaceStyle::Serif, 14, 1.5},
      {Language::Japanese, FaceStyle::Serif, 12, 1.2},
      {Language::Japanese, FaceStyle::Sans, 15, 1},
  };
  int lines = 0;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(c.language, 3, c.style, 0, c.points, 200);
    options.fax = true;
    options.vertical = true;
    options.columnSpacing = c.spacing;
    const pagerules::test::PageAt300Dpi at = pagerules::test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    SCOPED_TRACE(pagegen::Describe(options));
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(at.page.image, options.dpi, true);
    std::vector<Box> columns;
    for (size_t k = 0; k < at.lines.size(); ++k) {
      const Box column = pagerules::InkBounds(ink, at.lines[k]);
      if (at.page.lines[k].kind != pagegen::LineKind::Heading && !column.Empty()) columns.push_back(column);
    }
    // A column pitch across.
    const int pitch = static_cast<int>(c.points * c.spacing * 300 / 72 + 0.5);
    for (const Box& column : columns) {
      if (column.Height() < 10 * column.Width()) continue;  // a full column
      std::vector<Box> given, expected = {column};
      Box line = column;
      for (const Box& other : columns) {
        const bool besideTop = std::abs(other.left - column.left) <= pitch + 2 && other.left != column.left &&
                               other.top <= column.top + column.Width() &&
                               3 * other.Height() < column.Height();
        if (besideTop) {
          line = pagerules::Union(line, other);
          expected.push_back(other);
        } else if (other.left != column.left) {
          given.push_back(other);
        }
      }
      if (expected.size() == 1) continue;
      ++lines;
      given.push_back(line);
      std::sort(given.begin(), given.end(), [](const Box& a, const Box& b) { return a.right > b.right; });
      std::vector<Box> parts;
      for (const Box& part : SplitColumnsSetSideBySide(ink, given))
        if (!pagerules::Intersection(part, line).Empty()) parts.push_back(part);
      ExpectColumns(parts, expected);
    }
  }
  EXPECT_GT(lines, 20);
}

// A paragraph's last column and its full stop, which the layout set apart below it, are one column; a column
// further down, or a character below a column, stays apart.
TEST(LineRules, AColumnsFullStopSetApartIsTheColumns) {
  const std::vector<Box> column = {{10, 10, 49, 49}, {10, 56, 49, 95}};
  const Box stop{36, 106, 47, 117};  // in the upper right of the em after the last character
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<Box> lines;
    std::vector<Box> expected;
  } cases[] = {
      {"its full stop", Joined(column, {stop}), {{10, 10, 49, 95}, stop}, {{10, 10, 49, 117}}},
      {"its full stop in the middle of its em",
       Joined(column, {{24, 112, 35, 123}}),
       {{10, 10, 49, 95}, {24, 112, 35, 123}},
       {{10, 10, 49, 123}}},
      {"a column further down",
       Joined(column, {{10, 160, 49, 199}}),
       {{10, 10, 49, 95}, {10, 160, 49, 199}},
       {{10, 10, 49, 95}, {10, 160, 49, 199}}},
      {"a mark an em and more below",
       Joined(column, {{36, 150, 47, 161}}),
       {{10, 10, 49, 95}, {36, 150, 47, 161}},
       {{10, 10, 49, 95}, {36, 150, 47, 161}}},
  };
  for (const auto& c : cases) {
    const std::vector<Box> joined = pagerules::JoinPartsOfOneLine(Drawn(100, 300, c.ink), c.lines, true);
    EXPECT_EQ(joined.size(), c.expected.size()) << c.what;
    for (const Box& box : c.expected)
      EXPECT_NE(std::find(joined.begin(), joined.end(), box), joined.end()) << c.what;
  }
}

}  // namespace
}  // namespace pagerules::test
