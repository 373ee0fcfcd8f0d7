// The glyph classifier on glyphs stamped by hand into a line whose edges lie at rows 40 (top) and 60
// (bottom), with glyph size modes 12 wide and 20 tall.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components.h"
#include "EngineTestPages.h"
#include "GlyphClassifier.h"

namespace textmill {
namespace {

const std::string kTsere = "\u05B5";
const std::string kSheva = "\u05B0";

class Classifier : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = testing::BlankPage(300, 120);
    page_->labelMap.assign(300 * 120, 0u);
    page_->components.assign(kComponentCapacity, ComponentRecord{});
    page_->labelLimit = 1;
    page_->glyphWidthMode = 12;
    page_->glyphHeightMode = 20;
    page_->flags = 4;
    edges_.top.segments.fill(LineEdgeSegment{1000, 0.0, 40.0});
    edges_.bottom.segments.fill(LineEdgeSegment{1000, 0.0, 60.0});
  }

  // Inks a rectangle as one component with its own label; returns the label.
  uint32_t Stamp(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const uint32_t label = page_->labelLimit++;
    testing::FillRect(*page_, x1, y1, x2, y2);
    for (int32_t y = y1; y <= y2; ++y) {
      for (int32_t x = x1; x <= x2; ++x) page_->labelMap[static_cast<size_t>(y) * 300 + x] = label;
    }
    page_->components[label] = ComponentRecord{
        x1, y1, x2, y2, (x2 - x1 + 1) * (y2 - y1 + 1), y2 - y1, x2 - x1, static_cast<int32_t>(label)};
    return label;
  }

  // Adds a rectangle of ink to the component `label`, widening its record as labelling would.
  void Extend(uint32_t label, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    testing::FillRect(*page_, x1, y1, x2, y2);
    for (int32_t y = y1; y <= y2; ++y) {
      for (int32_t x = x1; x <= x2; ++x) SetPixelLabel(*page_, x, y, label);
    }
    ComponentRecord& r = page_->components[label];
    r.height = r.y2 - r.y1;
    r.width = r.x2 - r.x1;
  }

  std::string Classify(const std::vector<LayoutBox>& glyphs, int j, int* result = nullptr) {
    std::string text = "junk";
    const int r = ClassifyGlyph(*page_, glyphs, j, edges_, text);
    if (result) *result = r;
    return text;
  }

  std::unique_ptr<PageImage> page_;
  LineEdges edges_;
};

TEST_F(Classifier, AGlyphAloneAboveItsLineOverlapsItselfAndSaysNothing) {
  Stamp(100, 10, 110, 20);
  EXPECT_EQ(Classify({BoxFromCorners(100, 10, 110, 20)}, 0), "");
}

TEST_F(Classifier, AGlyphOffItsLineWithNothingInTheBandSaysNothing) {
  Stamp(200, 40, 210, 59);
  Stamp(100, 10, 110, 20);  // above the line, nothing of the line below it
  Stamp(20, 40, 30, 59);
  const std::vector<LayoutBox> glyphs{BoxFromCorners(200, 40, 210, 59), BoxFromCorners(100, 10, 110, 20),
                                      BoxFromCorners(20, 40, 30, 59)};
  int result = -2;
  EXPECT_EQ(Classify(glyphs, 1, &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(Classifier, DashAndLowLine) {
  // Width at least twice the height, height below 0.9 x 20 = 18; "-" ends above top + 0.8 x 20 = 56,
  // "_" starts below top + 0.5 x 20 = 50.
  struct Case {
    int32_t x1, y1, x2, y2;
    bool dash, lowLine;
  };
  const Case cases[] = {
      {10, 44, 25, 46, true, false},     // a thin dash
      {40, 38, 74, 55, true, false},     // 17 tall, 34 wide: width ratio 2, ends at row 55
      {80, 38, 113, 55, false, false},   // 33 wide: width ratio 1
      {120, 39, 154, 56, false, false},  // ends at row 56: not above 56
      {160, 38, 196, 56, false, false},  // 18 tall: not below 18
      {200, 55, 215, 57, false, true},   // a thin low line
      {230, 51, 245, 56, false, true},   // starts at row 51
      {260, 50, 275, 56, false, false},  // starts at row 50: not below 50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Stamp(c.x1, c.y1, c.x2, c.y2);
    const std::string text = Classify({BoxFromCorners(c.x1, c.y1, c.x2, c.y2)}, 0);
    EXPECT_EQ(text == "-", c.dash) << text;
    EXPECT_EQ(text == "_", c.lowLine) << text;
  }
}

TEST_F(Classifier, ZeroSizedBoxIsRefused) {
  int result = 0;
  EXPECT_EQ(Classify({BoxFromCorners(100, 45, 100, 55)}, 0, &result), "");
  EXPECT_EQ(result, -1);
}

TEST_F(Classifier, TwoPartMarkWithAMergedLowerPartTakesNoWidthRatio) {
  // A bar with a small part below the middle of the line. With the part's recorded width 1 the width
  // ratio 2 / 1 makes "?"; a merged record keeps width 0, and then the ratio test is false: "!".
  Stamp(100, 38, 102, 56);
  const uint32_t dot = Stamp(100, 57, 101, 58);
  const std::vector<LayoutBox> glyphs{BoxFromCorners(100, 38, 102, 56)};
  page_->components[dot].width = 1;
  EXPECT_EQ(Classify(glyphs, 0), "?");
  page_->components[dot].width = 0;
  EXPECT_EQ(Classify(glyphs, 0), "!");
}

TEST_F(Classifier, PointsUnderTheLineOnlyWithFlag16) {
  Stamp(100, 38, 102, 56);
  Stamp(100, 57, 101, 58);
  Stamp(99, 62, 100, 64);   // A: lower than Hm/3
  Stamp(102, 63, 103, 65);  // D begins above A's end: tsere
  const std::vector<LayoutBox> glyphs{BoxFromCorners(100, 38, 102, 56)};
  EXPECT_EQ(Classify(glyphs, 0), "?");
  page_->flags |= 16;
  EXPECT_EQ(Classify(glyphs, 0), "?" + kTsere);
}

TEST_F(Classifier, ShevaWhenTheFirstPointEndsAboveTheSecond) {
  Stamp(100, 38, 102, 56);
  Stamp(100, 57, 101, 58);
  Stamp(99, 62, 100, 63);
  Stamp(102, 66, 103, 67);
  page_->flags |= 16;
  EXPECT_EQ(Classify({BoxFromCorners(100, 38, 102, 56)}, 0), "?" + kSheva);
}

TEST_F(Classifier, SmallHighMarkIsApostropheDageshOrYod) {
  // Rows 39..43 (4 tall, ending above top + Hm/5 = 44), 6 wide: small, high and narrow.
  Stamp(100, 39, 106, 43);
  const std::vector<LayoutBox> plain{BoxFromCorners(100, 39, 106, 43)};
  EXPECT_EQ(Classify(plain, 0), "'");
  page_->flags |= 16;
  EXPECT_EQ(Classify(plain, 0), "'");

  // A head whose lower rows keep only the right end: the left outline comes back, so not an apostrophe.
  page_->flags = 4;
  Extend(Stamp(150, 39, 156, 40), 155, 41, 156, 43);
  const std::vector<LayoutBox> hooked{BoxFromCorners(150, 39, 156, 43)};
  EXPECT_EQ(Classify(hooked, 0), "\u05D9");  // yod: no dagesh without flag 16
  page_->flags |= 16;
  EXPECT_EQ(Classify(hooked, 0), "\u05BC");  // dagesh
}

TEST_F(Classifier, ASidePartDownTheLeftMakesQofOrHe) {
  // A roof over a right stem (rows 40..59) with a separate stroke down its left half.
  struct Case {
    int32_t strokeBottom;
    const char* text;
  };
  const Case cases[] = {{66, "\u05E7"},   // more than 3 rows below the roof component: qof
                        {62, "\u05D4"}};  // not: the roof and stem read as resh, which makes he
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strokeBottom);
    SetUp();
    Extend(Stamp(100, 40, 112, 42), 110, 43, 112, 59);
    Stamp(102, 48, 104, c.strokeBottom);
    EXPECT_EQ(Classify({BoxFromCorners(100, 40, 112, 59)}, 0), c.text);
  }
}

TEST_F(Classifier, CommaFullStopAndVerticalBar) {
  // A small low mark: "." when solid, "," when its lower half swings back to the left.
  Stamp(20, 52, 23, 55);
  EXPECT_EQ(Classify({BoxFromCorners(20, 52, 23, 55)}, 0), ".");
  Extend(Stamp(102, 51, 106, 55), 100, 56, 103, 59);
  EXPECT_EQ(Classify({BoxFromCorners(100, 51, 106, 59)}, 0), ",");
  // Neither small nor tall, more than four times as tall as wide (integer division): "|".
  Stamp(150, 40, 153, 59);
  EXPECT_EQ(Classify({BoxFromCorners(150, 40, 153, 59)}, 0), "|");
  Stamp(200, 40, 204, 59);
  EXPECT_NE(Classify({BoxFromCorners(200, 40, 204, 59)}, 0), "|");  // 19 / 4 is 4
}

TEST_F(Classifier, PointsUnderAndAboveAVerticalBar) {
  // A bar read as "|" (rows 40..59) with marks under the line (the strip 98..105, 60..80) or above it.
  // Hm / 3 = 6, Hm / 4 = 5, Wm / 3 = 4.
  struct Mark {
    int32_t x1, y1, x2, y2;
  };
  struct Case {
    std::vector<Mark> marks;
    std::string points;
  };
  const Case cases[] = {
      {{{100, 63, 102, 65}}, "\u05B4"},                                        // hiriq
      {{{98, 63, 105, 64}}, "\u05B7"},                                         // patah: lower than 5
      {{{100, 62, 102, 68}}, "\u05B0"},                                        // sheva: 6 tall, narrow
      {{{98, 62, 105, 68}}, "\u05B8"},                                         // qamats
      {{{98, 62, 99, 63}, {101, 64, 102, 65}, {104, 66, 105, 67}}, "\u05BB"},  // qubuts: tops descend
      {{{98, 66, 99, 67}, {101, 62, 102, 63}, {104, 66, 105, 67}}, "\u05B6"},  // segol
      {{{97, 62, 99, 64}}, ""},                                                // not wholly in the strip
      {{{100, 33, 102, 35}}, "\u05B9"},                                        // holam above the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    SetUp();
    page_->flags |= 16;
    Stamp(100, 40, 103, 59);
    for (const Mark& m : c.marks) Stamp(m.x1, m.y1, m.x2, m.y2);
    EXPECT_EQ(Classify({BoxFromCorners(100, 40, 103, 59)}, 0), "|" + c.points);
  }
}

TEST_F(Classifier, LamedRisesAboveTheLineAndIsTall) {
  // A stem from y1 down to a bar 15 rows lower, and a stem from the bar down to y2, 12 columns wide (not
  // narrow enough for a parenthesis). Rises: y1 above top - 0.1 x 20 = 38; tall: more than 1.1 x 20 = 22;
  // not high: y2 not above top + 0.8 x 20 = 56.
  struct Case {
    int32_t y1, y2;
    bool lamed;
  };
  const Case cases[] = {{30, 59, true}, {37, 66, true},  {38, 67, false},
                        {33, 56, true}, {34, 56, false}, {32, 55, false}};
  int32_t x1 = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y1 << ".." << c.y2);
    const uint32_t lamed = Stamp(x1, c.y1, x1 + 2, c.y1 + 15);
    Extend(lamed, x1, c.y1 + 15, x1 + 12, c.y1 + 17);
    Extend(lamed, x1 + 10, c.y1 + 15, x1 + 12, c.y2);
    const std::string text = Classify({BoxFromCorners(x1, c.y1, x1 + 12, c.y2)}, 0);
    EXPECT_EQ(text == "\u05DC", c.lamed) << text;
    x1 += 40;
  }
}

TEST_F(Classifier, FinalNunIsTallNarrowAndDescends) {
  // A solid stem. Descends: y2 below bottom + 0.1 x 20 = 62; narrow: less than 0.75 x 12 = 9 wide.
  struct Case {
    int32_t width, y1, y2;
    bool finalNun;
  };
  const Case cases[] = {
      {2, 40, 70, true}, {2, 39, 63, true}, {2, 39, 62, false}, {8, 40, 70, true}, {9, 40, 70, false}};
  int32_t x1 = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " wide, " << c.y1 << ".." << c.y2);
    Stamp(x1, c.y1, x1 + c.width, c.y2);
    const std::string text = Classify({BoxFromCorners(x1, c.y1, x1 + c.width, c.y2)}, 0);
    EXPECT_EQ(text == "\u05DF", c.finalNun) << text;
    x1 += 40;
  }
}

TEST_F(Classifier, UnrecognisedGlyphs) {
  // A hollow frame with a post through it: no letter test takes it.
  auto drawOdd = [this](int32_t x1, int32_t x2) {
    Stamp(x1, 41, x2, 58);
    testing::FillRect(*page_, x1 + 2, 43, x2 - 2, 56, 255);
    for (int32_t y = 43; y <= 56; ++y) {
      for (int32_t x = x1 + 2; x <= x2 - 2; ++x) page_->labelMap[static_cast<size_t>(y) * 300 + x] = 0;
    }
  };
  drawOdd(150, 180);  // 30 wide: more than twice the width mode
  EXPECT_EQ(Classify({BoxFromCorners(150, 41, 180, 58)}, 0), "**");
  // Also between two neighbours whose columns it shares.
  EXPECT_EQ(Classify({BoxFromCorners(175, 41, 200, 58), BoxFromCorners(150, 41, 180, 58),
                      BoxFromCorners(120, 41, 155, 58)},
                     1),
            "**");

  drawOdd(100, 110);
  Stamp(230, 41, 240, 58);
  Stamp(60, 41, 70, 58);
  const std::vector<LayoutBox> line{BoxFromCorners(230, 41, 240, 58), BoxFromCorners(100, 41, 110, 58),
                                    BoxFromCorners(60, 41, 70, 58)};
  const std::string alone = Classify(line, 1);
  ASSERT_EQ(alone, "*");
  // The same glyph reaching into its left neighbour's columns says nothing in the middle of a line, but
  // still "*" as the first or the last glyph.
  std::vector<LayoutBox> overlapping = line;
  overlapping[2] = BoxFromCorners(60, 41, 101, 58);
  EXPECT_EQ(Classify(overlapping, 1), "");
  const std::vector<LayoutBox> last{line[0], line[1], BoxFromCorners(60, 41, 101, 58)};
  const std::vector<LayoutBox> asLast{BoxFromCorners(230, 41, 240, 58), BoxFromCorners(100, 41, 110, 58)};
  EXPECT_EQ(Classify(asLast, 1), "*");
}

// The question mark of Nachlieli at 12 pt and 300 dpi, as rendered (hook rows 0 to 24, dot rows 29 to 33),
// on a line 27 rows tall whose top edge lies 2 rows below the hook's top. With the bottom edge at the
// letters' foot (row 34) the dot lies in the line band: a mark of two parts, "?". With the bottom edge
// that the fit through the question mark itself gives (row 28, hebocr/README.md, known limits) the band
// ends above the dot, the hook alone is small and neither high nor low, and no rule names it: "*".
TEST(ClassifierOnRenderedGlyphs, NachlieliQuestionMarkNeedsItsDotInTheLineBand) {
  // clang-format off
  const std::vector<std::string> art{
      "......#######......",
      "....###########....",
      "..###############..",
      "..################.",
      ".#####.......#####.",
      "#####.........#####",
      "####...........####",
      "####...........####",
      "####...........####",
      "###............####",
      "###............####",
      "...............####",
      "..............####.",
      ".............#####.",
      "............#####..",
      "...........#####...",
      "..........#####....",
      ".........#####.....",
      "........#####......",
      "........####.......",
      ".......#####.......",
      ".......####........",
      ".......####........",
      ".......####........",
      ".......####........",
      "...................",
      "...................",
      "...................",
      "...................",
      ".......####........",
      ".......####........",
      ".......####........",
      ".......####........",
      ".......####........",
  };
  // clang-format on
  constexpr int32_t kMargin = 10;
  const std::string blank(art[0].size() + 2 * kMargin, '.');
  std::vector<std::string> rows(kMargin, blank);
  for (const std::string& row : art)
    rows.push_back(std::string(kMargin, '.') + row + std::string(kMargin, '.'));
  rows.insert(rows.end(), kMargin, blank);
  auto page = testing::PageFromArt(rows);
  testing::LabelLikeTheEngine(*page);
  page->glyphWidthMode = 21;
  page->glyphHeightMode = 27;
  page->flags = 4;
  const std::vector<LayoutBox> glyphs{BoxFromCorners(kMargin, kMargin, kMargin + 18, kMargin + 24)};
  struct Case {
    int32_t bottom;  // row of the bottom edge, from the hook's top
    const char* text;
  };
  const Case cases[] = {{34, "?"}, {28, "*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    LineEdges edges;
    edges.top.segments.fill(LineEdgeSegment{1000, 0.0, kMargin + 2.0});
    edges.bottom.segments.fill(LineEdgeSegment{1000, 0.0, static_cast<double>(kMargin + c.bottom)});
    std::string text;
    EXPECT_EQ(ClassifyGlyph(*page, glyphs, 0, edges, text), 0);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace textmill
