// Letter shape tests: their ratio bounds and a few shapes drawn by hand.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components.h"
#include "EngineTestPages.h"
#include "LetterShapes.h"
#include "ShapePredicates.h"

namespace textmill {
namespace {

using testing::BlankPage;
using testing::FillRect;
using testing::LabelAllInkAsOne;
using testing::LabelLikeTheEngine;
using testing::PageFromArt;

TEST(LetterShapes, FinalNunNeedsTwoAndAHalfTimesItsWidth) {
  PageImage page;
  struct Case {
    int32_t w, h, expect;
  };
  const Case cases[] = {{4, 10, 1}, {5, 12, 0}, {5, 13, 1}, {0, 3, 1}, {10, 24, 0}, {10, 25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(FinalNunShape(page, LayoutBox{10, 10, 10 + c.w, 10 + c.h, c.h, c.w}, 1), c.expect);
  }
}

// A final kaf: a roof three rows thick and a stem down the right side, w wide and ch tall.
std::unique_ptr<PageImage> FinalKaf(int32_t w, int32_t ch) {
  auto page = BlankPage(60, 80);
  FillRect(*page, 10, 10, 10 + w, 12);
  FillRect(*page, 10 + w - 2, 10, 10 + w, 10 + ch);
  LabelAllInkAsOne(*page);
  return page;
}

TEST(LetterShapes, FinalKafHeightToWidthFromOneAndAHalfToThreePointOne) {
  struct Case {
    int32_t w, ch, expect;
  };
  const Case cases[] = {{10, 31, 1}, {10, 32, 0}, {10, 15, 1}, {10, 14, 0}, {10, 22, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.ch);
    auto page = FinalKaf(c.w, c.ch);
    EXPECT_EQ(FinalKafShape(*page, LayoutBox{10, 10, 10 + c.w, 10 + c.ch, c.ch, c.w}, 1), c.expect);
  }
  // Without a full roof row in its middle third it is not a final kaf.
  auto open = BlankPage(60, 80);
  FillRect(*open, 10, 10, 13, 12);
  FillRect(*open, 17, 10, 20, 12);
  FillRect(*open, 18, 10, 20, 35);
  LabelAllInkAsOne(*open);
  EXPECT_EQ(FinalKafShape(*open, LayoutBox{10, 10, 20, 35, 25, 10}, 1), 0);
}

TEST(LetterShapes, MemNeedsAWidthAboveNineAndAHeightAbove14) {
  // A closed square with an opening at the bottom left, the way mem is drawn: only the size rule
  // decides the cases here.
  auto page = BlankPage(60, 60);
  FillRect(*page, 10, 10, 30, 12);
  FillRect(*page, 10, 10, 12, 30);
  FillRect(*page, 28, 10, 30, 30);
  FillRect(*page, 16, 28, 30, 30);
  LabelAllInkAsOne(*page);
  EXPECT_EQ(MemShape(*page, LayoutBox{10, 10, 19, 30, 20, 9}, 1), 0);
  auto flat = BlankPage(60, 60);
  FillRect(*flat, 10, 10, 30, 24);
  LabelAllInkAsOne(*flat);
  EXPECT_EQ(MemShape(*flat, LayoutBox{10, 10, 30, 24, 14, 20}, 1), 0);  // ch 14
}

TEST(LetterShapes, LamedCountsTheStrokesAtTwoThirds) {
  auto one = PageFromArt({"#.....", "#.....", "#.....", "#.....", "######", ".....#", ".....#"});
  LabelAllInkAsOne(*one);
  EXPECT_EQ(LamedShape(*one, LayoutBox{0, 0, 5, 6, 6, 5}, 1), 1);  // row 4: one run
  auto two = PageFromArt({"#....#", "#....#", "#....#", "#....#", "#....#", "######", "......"});
  LabelAllInkAsOne(*two);
  EXPECT_EQ(LamedShape(*two, LayoutBox{0, 0, 5, 6, 6, 5}, 1), 0);
}

TEST(LetterShapes, ShinNeedsThreeHeads) {
  auto three = PageFromArt({"#...#...#", "#...#...#", "#...#...#", "#...#...#", "#...#...#", "#########"});
  LabelAllInkAsOne(*three);
  EXPECT_EQ(ShinShape(*three, LayoutBox{0, 0, 8, 5, 5, 8}, 1), 1);
  auto two = PageFromArt({"#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########"});
  LabelAllInkAsOne(*two);
  EXPECT_EQ(ShinShape(*two, LayoutBox{0, 0, 8, 5, 5, 8}, 1), 0);
}

// A letter drawn as art, with four blank rows and columns around it, labelled as one component; the box
// is the component's.
struct DrawnLetter {
  std::unique_ptr<PageImage> page;
  LayoutBox box;
};

DrawnLetter Draw(const std::vector<std::string>& art) {
  const std::string blank(art[0].size() + 8, '.');
  std::vector<std::string> rows(4, blank);
  for (const std::string& row : art) rows.push_back("...." + row + "....");
  rows.insert(rows.end(), 4, blank);
  DrawnLetter letter{PageFromArt(rows), {}};
  LabelAllInkAsOne(*letter.page);
  const ComponentRecord& r = letter.page->components[1];
  letter.box = BoxFromCorners(r.x1, r.y1, r.x2, r.y2);
  return letter;
}

std::vector<std::string> Stroked(const std::vector<std::string>& head, const std::string& stem, int rows) {
  std::vector<std::string> art = head;
  art.insert(art.end(), static_cast<size_t>(rows), stem);
  return art;
}

TEST(LetterShapes, LettersThatDifferByOneDetail) {
  const std::string ring = "###......###";
  std::vector<std::string> samekh = Stroked({"############", "############"}, ring, 8);
  samekh.insert(samekh.end(), {".###....###.", "..########..", "...######..."});
  std::vector<std::string> finalMem = Stroked({"############", "############"}, ring, 8);
  finalMem.insert(finalMem.end(), {"############", "############"});
  std::vector<std::string> kaf = Stroked({"##########..", "###########."}, ".........###", 9);
  kaf.insert(kaf.end(), {"###########.", "##########.."});
  std::vector<std::string> bet = Stroked({"##########....", "###########..."}, ".........###..", 9);
  bet.insert(bet.end(), {"##############", "##############"});
  struct Case {
    const char* what;
    std::vector<std::string> art;
    ShapeTest own;    // accepts the letter
    ShapeTest other;  // the test of the letter it is told apart from rejects it
  };
  const Case cases[] = {
      {"resh: the roof ends at the stem", Stroked({"##########..", "###########."}, ".........###", 12),
       ReshShape, DaletShape},
      {"dalet: the roof runs past the stem", Stroked({"############", "############"}, "........###.", 12),
       DaletShape, ReshShape},
      {"samekh: a rounded base", samekh, SamekhShape, FinalMemShape},
      {"final mem: a square base", finalMem, FinalMemShape, SamekhShape},
      {"het: two legs under a roof", Stroked({"############", "############"}, ring, 11), HetShape, MemShape},
      {"kaf: the base ends at the stem", kaf, KafShape, BetShape},
      {"bet: the base runs past the stem", bet, BetShape, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnLetter letter = Draw(c.art);
    EXPECT_EQ(c.own(*letter.page, letter.box, 1), 1);
    if (c.other) {
      EXPECT_EQ(c.other(*letter.page, letter.box, 1), 0);
    }
  }
}

// Glyphs of the culmus fonts, as the engine labels them on rendered pages, where the letter rules cannot
// tell two letters apart (hebocr/README.md, known limits): each passes the test of the letter it is read
// as, and the cascade's order decides.
TEST(LetterShapes, CulmusGlyphsTheRulesCannotTellApart) {
  struct Case {
    const char* what;
    std::vector<std::string> art;
    ShapeTest readAs;  // the test that accepts it, tried first
    ShapeTest own;     // the test of the letter it is
    int ownResult;
  };
  // clang-format off
  const Case cases[] = {
      {"David shin, 14 pt at 300 dpi: the middle arm joins the left one above the middle row",
       {
           "................##..............",
           "..###..........###.........###..",
           ".####.........####........#####.",
           "######........#####.......#####.",
           "######........#####.......#####.",
           ".#####........#####.......#####.",
           ".######.......#####.......#####.",
           "..#####........####.......#####.",
           "..#####........####........#####",
           "...#####.......####........#####",
           "...#####.......####........#####",
           "....####......#####........####.",
           "....#####.....####.........####.",
           "....#####....#####.........####.",
           ".....####...#####..........####.",
           ".....###########...........####.",
           ".....##########............###..",
           "......#######.............####..",
           "......######..............####..",
           "......#####...............###...",
           ".......####..............###....",
           ".......####.............####....",
           ".......#####...........####.....",
           "........####..........####......",
           "........#####.......######......",
           "........######....#######.......",
           ".........###############........",
           ".........#############..........",
           "..........###########...........",
           "...........#########............",
           "............#####...............",
       },
       SamekhShape, ShinShape, 1},
      {"David final mem, 14 pt at 300 dpi: a rounded bottom-left corner",
       {
           "....##.......................",
           "...###.......................",
           "..######################.....",
           ".#########################...",
           "###########################..",
           "############################.",
           "############################.",
           ".#####................######.",
           ".####..................######",
           "..###...................#####",
           "..###...................#####",
           "..###...................#####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..###....................####",
           "..####...................####",
           "..####...................####",
           "..######................####.",
           "..##########################.",
           "..#########################..",
           "...########################..",
           "....######################...",
           ".....####################....",
       },
       SamekhShape, FinalMemShape, 0},
      {"Frank Ruehl samekh, 12 pt at 200 dpi: the ring reaches the corner triangle",
       {
           "######......",
           "##########..",
           "###########.",
           "###########.",
           ".###....####",
           ".#........##",
           "##........##",
           "##.........#",
           "#..........#",
           "#..........#",
           "##.........#",
           "##........##",
           "###......###",
           "############",
           ".##########.",
           ".#########..",
           "...######...",
       },
       FinalMemShape, SamekhShape, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnLetter letter = Draw(c.art);
    EXPECT_EQ(c.readAs(*letter.page, letter.box, 1), 1);
    EXPECT_EQ(c.own(*letter.page, letter.box, 1), c.ownResult);
  }
}

// A glyph drawn as art, with four blank rows and columns around it, labelled as the engine labels a page,
// with or without its smoothing pass. L is the largest component and the box is L's record, which
// smoothing does not shrink: the glyph box the classifier gets.
struct LabelledGlyph {
  std::unique_ptr<PageImage> page;
  LayoutBox box;
  uint32_t L = 0;
};

LabelledGlyph LabelGlyph(const std::vector<std::string>& art, bool smooth) {
  const std::string blank(art[0].size() + 8, '.');
  std::vector<std::string> rows(4, blank);
  for (const std::string& row : art) rows.push_back("...." + row + "....");
  rows.insert(rows.end(), 4, blank);
  LabelledGlyph glyph{PageFromArt(rows), {}, 0};
  PageImage& page = *glyph.page;
  if (smooth) {
    LabelLikeTheEngine(page);
  } else {
    LabelComponents(page);
  }
  std::array<int32_t, 6> list{};
  glyph.L = ComponentsInRect(page, LayoutBox{0, 0, page.width, page.height, page.height, page.width}, list);
  const ComponentRecord& r = RecordOf(page, glyph.L);
  glyph.box = BoxFromCorners(r.x1, r.y1, r.x2, r.y2);
  return glyph;
}

int TopBarFound(const PageImage& page, const LayoutBox& box, uint32_t L) {
  int32_t first, end;
  return TopBar(page, L, box, first, end);
}

// Letters of Miriam at 10 pt and 200 dpi, drawn with 1-pixel strokes, as rendered (hebocr/README.md, known
// limits). Smoothing clears the bar on the top row from its left end to the stroke below it and keeps only
// the columns from keptFrom to keptTo (from x1); the test that decides the letter changes with it. The
// zayin's head is the top row alone, which its own test never looks at: nun holds instead.
TEST(LetterShapes, MiriamOnePixelStrokesLoseTheirTopRowToSmoothing) {
  struct Case {
    const char* what;
    std::vector<std::string> art;
    int32_t keptFrom, keptTo;
    ShapeTest test;
    int before, after;  // the test's result without and with smoothing
    ShapeTest readAs;   // after smoothing, the test that holds instead (or none)
  };
  // clang-format off
  const Case cases[] = {
      {"he: resh and dalet no longer cross the bar", {
           "##########.",
           "........###",
           ".........##",
           ".........##",
           ".........##",
           ".........##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
           "##.......##",
       }, 8, 9, ReshShape, 1, 0, nullptr},
      {"final kaf: no top bar is left", {
           "############",
           ".......###..",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           ".......##...",
           "........####",
           "........###.",
       }, 7, 10, TopBarFound, 1, 0, nullptr},
      {"vav: the middle column finds no head", {
           "######",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
           "....##",
       }, 4, 5, VavShape, 1, 0, nullptr},
      {"zayin: the head on the top row alone is never seen", {
           "#######",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
           "..##...",
       }, 2, 5, ZayinShape, 0, 0, NunShape},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LabelledGlyph raw = LabelGlyph(c.art, false);
    EXPECT_EQ(c.test(*raw.page, raw.box, raw.L), c.before);
    const LabelledGlyph smoothed = LabelGlyph(c.art, true);
    ASSERT_EQ(smoothed.box.x1, raw.box.x1);
    ASSERT_EQ(smoothed.box.x2, raw.box.x2);
    const int32_t x1 = smoothed.box.x1, y1 = smoothed.box.y1;
    for (int32_t x = x1; x <= smoothed.box.x2; ++x) {
      EXPECT_EQ(GetLabel(*smoothed.page, x, y1) == smoothed.L, x >= x1 + c.keptFrom && x <= x1 + c.keptTo)
          << x;
    }
    EXPECT_EQ(c.test(*smoothed.page, smoothed.box, smoothed.L), c.after);
    if (c.readAs) {
      EXPECT_EQ(c.readAs(*smoothed.page, smoothed.box, smoothed.L), 1);
    }
  }
}

}  // namespace
}  // namespace textmill
