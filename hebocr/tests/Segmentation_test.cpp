// Columns, lines, glyphs and the line edge fits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components.h"
#include "EngineTestPages.h"
#include "Segmentation.h"

namespace textmill {
namespace {

using testing::BlankPage;
using testing::FillRect;

// Draws rows of letter-like blocks: each glyph a 10 x 20 rectangle (bar on top and a stem, so it stays
// within the size filter), glyphs 16 columns apart, from x0 leftwards... to x1.
void DrawLine(PageImage& page, int32_t xLeft, int32_t xRight, int32_t top) {
  for (int32_t x = xRight - 10; x >= xLeft; x -= 16) {
    FillRect(page, x, top, x + 9, top + 2);
    FillRect(page, x + 7, top, x + 9, top + 19);
  }
}

TEST(Columns, NarrowCandidatesGiveTheWholePage) {
  auto blank = BlankPage(300, 200);
  ASSERT_EQ(LabelComponents(*blank), 0);
  std::vector<LayoutBox> columns(4);
  int count = 0;
  FindColumns(*blank, columns, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(columns[0].x1, 0);
  EXPECT_EQ(columns[0].x2, 300);
  EXPECT_EQ(columns[0].y2, 200);

  auto narrow = BlankPage(300, 200);
  DrawLine(*narrow, 150, 230, 50);  // 80 columns of text: not a column
  ASSERT_EQ(LabelComponents(*narrow), 0);
  FindColumns(*narrow, columns, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(columns[0].width, 300);
}

TEST(Columns, TwoBlocksRightFirst) {
  auto page = BlankPage(600, 200);
  for (int32_t top : {30, 70, 110}) {
    DrawLine(*page, 340, 560, top);
    DrawLine(*page, 40, 280, top);
  }
  ASSERT_EQ(LabelComponents(*page), 0);
  std::vector<LayoutBox> columns(4);
  int count = 0;
  FindColumns(*page, columns, count);
  ASSERT_EQ(count, 2);
  EXPECT_GT(columns[0].x1, columns[1].x2);
  EXPECT_LE(columns[0].x1, 340);
  EXPECT_GE(columns[0].x2, 559);
  EXPECT_LE(columns[1].x1, 40);
  EXPECT_GE(columns[1].x2, 279);
  EXPECT_EQ(columns[0].width, columns[0].x2 - columns[0].x1);
}

TEST(Columns, NoMoreThanFourColumns) {
  auto page = BlankPage(860, 200);
  for (int32_t top : {30, 70, 110}) {
    for (int32_t left = 20; left < 800; left += 165) DrawLine(*page, left, left + 130, top);
  }
  ASSERT_EQ(LabelComponents(*page), 0);
  std::vector<LayoutBox> columns(4);
  int count = 0;
  FindColumns(*page, columns, count);
  ASSERT_EQ(count, 4);
  EXPECT_GE(columns[0].x2, 800);       // the rightmost block first
  EXPECT_GT(columns[3].x1, 20 + 130);  // the fifth block, leftmost, is not searched for
}

TEST(LinesAndGlyphs, TheNextLineIsSoughtTwoThirdsOfTheAverageHeightBelowTheLast) {
  // Blocks 20 rows tall: avgH 19, so the search resumes 12 rows below a line's bottom row.
  struct Case {
    int32_t secondTop;
    int32_t foundTop;
  };
  const Case cases[] = {{75, 75}, {72, 72}, {65, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondTop);
    auto page = BlankPage(400, 200);
    DrawLine(*page, 60, 340, 40);  // rows 40..59
    DrawLine(*page, 60, 340, c.secondTop);
    ASSERT_EQ(LabelComponents(*page), 0);
    ASSERT_EQ(page->avgComponentHeight, 19u);
    std::vector<LayoutBox> lines(200);
    int count = 0;
    FindLines(*page, LayoutBox{0, 0, 400, 200, 200, 400}, lines, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lines[0].y2, 59);
    EXPECT_EQ(lines[1].y1, c.foundTop);
  }
}

TEST(LinesAndGlyphs, LinesTopToBottomAndGlyphsRightToLeft) {
  auto page = BlankPage(400, 300);
  for (int32_t top : {40, 100, 160}) DrawLine(*page, 60, 340, top);
  FillRect(*page, 1, 100, 6, 120);  // touches the 5-pixel border: never a glyph
  ASSERT_EQ(LabelComponents(*page), 0);
  std::vector<LayoutBox> columns(4);
  int columnCount = 0;
  FindColumns(*page, columns, columnCount);
  ASSERT_EQ(columnCount, 1);
  std::vector<LayoutBox> lines(200);
  int lineCount = 0;
  FindLines(*page, columns[0], lines, lineCount);
  ASSERT_EQ(lineCount, 3);
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(lines[l].x1, columns[0].x1);
    EXPECT_EQ(lines[l].x2, columns[0].x2);
    EXPECT_LE(lines[l].y1, 40 + 60 * l + 1);
    EXPECT_GE(lines[l].y2, 40 + 60 * l + 19);
    EXPECT_EQ(lines[l].height, lines[l].y2 - lines[l].y1);
  }
  std::vector<LayoutBox> glyphs(200);
  int glyphCount = 0;
  FindGlyphs(*page, lines[1], glyphs, glyphCount);
  ASSERT_EQ(glyphCount, 17);
  EXPECT_EQ(glyphs[0].x1, 330);
  EXPECT_EQ(glyphs[0].x2, 339);
  EXPECT_EQ(glyphs[0].y1, 100);
  EXPECT_EQ(glyphs[0].y2, 119);
  for (int j = 1; j < glyphCount; ++j) EXPECT_EQ(glyphs[j].x1, glyphs[j - 1].x1 - 16);
}

// The semicolons of Nachlieli at 10 and 12 pt and 200 dpi, as rendered: both parts are components, but
// each is 2 columns wide or 2 rows tall, under the 3 x 3 a glyph needs, so the line gives only its
// letters; one row more makes the dot a glyph.
TEST(LinesAndGlyphs, NachlieliSemicolonsAt200DpiAreNoGlyphs) {
  struct Case {
    const char* what;
    std::vector<std::string> art;
    int glyphs;  // found in the line
  };
  // clang-format off
  const Case cases[] = {
      {"10 pt: dot w 1 h 2, comma w 1 h 5", {
           "##..", "##..", "##..", "....", "....", "....", "....", "....", "....", "....", "....",
           "##..", "##..", "##..", "##..", "##..", "#...",
       }, 2},
      {"12 pt: dot w 3 h 2, comma w 1 h 6", {
           ".##.", "####", "####", "....", "....", "....", "....", "....", "....", "....", "....",
           "....", "....", ".##.", ".##.", ".##.", ".##.", ".##.", ".#..", ".#..",
       }, 2},
      {"the 12 pt dot one row taller (w 3 h 3) is a glyph", {".##.", "####", "####", "####"}, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = BlankPage(200, 80);
    for (int32_t x : {120, 60}) {  // two letters of the size DrawLine draws, the semicolon between them
      FillRect(*page, x, 30, x + 9, 32);
      FillRect(*page, x + 7, 30, x + 9, 49);
    }
    for (size_t row = 0; row < c.art.size(); ++row) {
      for (size_t col = 0; col < c.art[row].size(); ++col) {
        if (c.art[row][col] == '#') {
          FillRect(*page, 95 + static_cast<int32_t>(col), 33 + static_cast<int32_t>(row),
                   95 + static_cast<int32_t>(col), 33 + static_cast<int32_t>(row));
        }
      }
    }
    ASSERT_EQ(LabelComponents(*page), 0);
    bool labelled = false;
    for (int32_t y = 33; y < 33 + static_cast<int32_t>(c.art.size()); ++y)
      labelled |= IsLabelled(*page, 96, y) != 0;
    EXPECT_TRUE(labelled);
    std::vector<LayoutBox> glyphs(200);
    int count = 0;
    FindGlyphs(*page, LayoutBox{5, 30, 195, 50, 20, 190}, glyphs, count);
    ASSERT_EQ(count, c.glyphs);
    EXPECT_EQ(glyphs[0].x1, 120);
    EXPECT_EQ(glyphs[static_cast<size_t>(count - 1)].x1, 60);
  }
}

TEST(LinesAndGlyphs, ALineStillOpenAtTheColumnBottomIsNotReturned) {
  auto page = BlankPage(400, 120);
  DrawLine(*page, 60, 340, 80);  // rows 80..99
  ASSERT_EQ(LabelComponents(*page), 0);
  int32_t top = 0, bottom = 0;
  const LayoutBox whole{0, 0, 400, 120, 120, 400};
  EXPECT_EQ(FindNextLine(*page, whole, 0, top, bottom), 0);
  EXPECT_EQ(top, 80);
  EXPECT_EQ(bottom, 99);
  // A column that ends inside the line: the rows run out while the line is open.
  const LayoutBox shorter{0, 0, 400, 95, 95, 400};
  EXPECT_EQ(FindNextLine(*page, shorter, 0, top, bottom), 1);
  EXPECT_EQ(bottom, 95);
  EXPECT_EQ(FindNextLine(*page, shorter, 95, top, bottom), 1);
}

TEST(LineFit, GroupWalksAndFlatFallbacks) {
  PageImage page;
  page.glyphHeightMode = 20;
  page.avgComponentWidth = 9;
  struct Case {
    const char* what;
    int count;
    std::vector<int> qualifying;  // glyphs 20 rows tall; the others 30
    int start, end;
    int expect;
  };
  const Case cases[] = {
      {"10 glyphs: right walk 0..9, left 8..0", 10, {0}, 0, 9, 0},
      {"10 glyphs: glyph 9 alone has no left group", 10, {9}, 0, 9, 1},
      {"11 glyphs: 2 and 9 lie outside the walks", 11, {2, 9}, 3, 8, 1},
      {"11 glyphs: right takes 8, left takes 2", 11, {8, 2}, 3, 8, 0},
      {"11 glyphs: 8 alone", 11, {8}, 3, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayoutBox> glyphs;
    for (int k = 0; k < c.count; ++k) {
      const int32_t x2 = 500 - 20 * k;
      const bool q = std::find(c.qualifying.begin(), c.qualifying.end(), k) != c.qualifying.end();
      glyphs.push_back(BoxFromCorners(x2 - 10, 100, x2, q ? 120 : 130));
    }
    double ts, ti, bs, bi;
    EXPECT_EQ(FitLineEdges(page, glyphs, c.start, c.end, ts, ti, bs, bi), c.expect);
    if (c.expect == 1) {
      EXPECT_EQ(ts, 0.0);
      EXPECT_EQ(ti, 100.0);
      EXPECT_EQ(bi, 100.0 + 9 + 1);  // T + the average component width + 1
    }
  }
}

TEST(LineFit, AGlyphQualifiesStrictlyWithinFifteenPercentOfTheHeightMode) {
  PageImage page;
  page.glyphHeightMode = 20;
  page.avgComponentWidth = 9;
  struct Case {
    int32_t height;
    int expect;  // 0: fitted through the glyphs, 1: flat fallback
  };
  const Case cases[] = {{17, 1}, {18, 0}, {22, 0}, {23, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<LayoutBox> glyphs;
    for (int k = 0; k < 3; ++k)
      glyphs.push_back(BoxFromCorners(480 - 20 * k, 100, 490 - 20 * k, 100 + c.height));
    double ts, ti, bs, bi;
    EXPECT_EQ(FitLineEdges(page, glyphs, 0, 2, ts, ti, bs, bi), c.expect);
  }
}

TEST(LineFit, StraightEdgesThroughTwoGroups) {
  PageImage page;
  page.glyphHeightMode = 20;
  // Tops rise by one row every 20 columns to the left.
  std::vector<LayoutBox> glyphs;
  for (int k = 0; k < 6; ++k) glyphs.push_back(BoxFromCorners(480 - 20 * k, 100 + k, 490 - 20 * k, 120 + k));
  double ts, ti, bs, bi;
  ASSERT_EQ(FitLineEdges(page, glyphs, 0, 5, ts, ti, bs, bi), 0);
  // Right group glyphs 0,1: top 100, bottom 120, x 495 (x2 mean 490+470 /2 = 480). Left 4,3: x1 mean.
  const int32_t xR = (490 + 470) / 2, xL = (400 + 420) / 2;
  const double slope = static_cast<double>((104 + 103) / 2 - 100) / (xL - xR);
  EXPECT_DOUBLE_EQ(ts, slope);
  EXPECT_DOUBLE_EQ(ti, 100 - xR * slope);
  EXPECT_DOUBLE_EQ(bi, 120 - xR * slope + 1);

  // Two glyphs: flat, at the mean of their tops and that plus H + 1.
  std::vector<LayoutBox> two{BoxFromCorners(480, 100, 490, 120), BoxFromCorners(450, 105, 460, 125)};
  ASSERT_EQ(FitLineEdges(page, two, 0, 1, ts, ti, bs, bi), 1);
  EXPECT_EQ(ti, 102.0);
  EXPECT_EQ(bi, 102.0 + 20 + 1);
}

// The seventh line of the Nachlieli page of single letters at 12 pt and 300 dpi, as found (H 27): the
// question mark's hook (glyph 8, rows 516 to 540) stands higher than the letters and is in the left group
// of the fit, so at its column the edges are rows 518 and 544, the bottom one above its dot (rows 545 to
// 549), which the classifier then does not see in the line band.
TEST(LineFit, AQuestionMarkInAGroupLiftsTheBottomEdgeAboveItsDot) {
  PageImage page;
  page.glyphHeightMode = 27;
  const std::vector<LayoutBox> glyphs{
      BoxFromCorners(2420, 522, 2446, 550), BoxFromCorners(2381, 522, 2397, 549),
      BoxFromCorners(2338, 517, 2358, 549), BoxFromCorners(2294, 516, 2315, 549),
      BoxFromCorners(2247, 522, 2270, 549), BoxFromCorners(2205, 517, 2215, 549),
      BoxFromCorners(2157, 522, 2179, 550), BoxFromCorners(2111, 522, 2133, 549),
      BoxFromCorners(2069, 516, 2087, 540), BoxFromCorners(2021, 522, 2043, 549),
      BoxFromCorners(1992, 522, 1995, 534), BoxFromCorners(1947, 517, 1967, 550)};
  LineEdges edges;
  FitLineSegment(page, LayoutBox{1900, 500, 2450, 560, 60, 550}, glyphs, edges);
  // Right group: glyphs 4 and 6 (x2 mean 2224), bottom 549 + 1; left group: glyphs 8 and 7.
  EXPECT_EQ(LineEdgeAt(edges.bottom, 2224), 550);
  EXPECT_EQ(LineEdgeAt(edges.bottom, 2069), 544);
  EXPECT_EQ(LineEdgeAt(edges.top, 2069), 518);
}

TEST(LineFit, EverySegmentOfAFittedEdgeReadsTheSameLine) {
  PageImage page;
  page.glyphHeightMode = 20;
  std::vector<LayoutBox> glyphs;
  for (int k = 0; k < 6; ++k) glyphs.push_back(BoxFromCorners(480 - 20 * k, 100 + k, 490 - 20 * k, 120 + k));
  LineEdges edges;
  const LayoutBox line{300, 90, 500, 130, 40, 200};
  EXPECT_EQ(FitLineSegment(page, line, glyphs, edges), 1);
  for (const LineEdgeSegment& s : edges.top.segments) {
    EXPECT_EQ(s.bound, 500);
    EXPECT_EQ(s.slope, edges.top.segments[0].slope);
    EXPECT_EQ(s.intercept, edges.top.segments[0].intercept);
  }
  // Past the bound the last segment answers: the same straight edge.
  const double slope = edges.top.segments[0].slope, intercept = edges.top.segments[0].intercept;
  EXPECT_EQ(LineEdgeAt(edges.top, 400), static_cast<int32_t>(slope * 400 + intercept));
  EXPECT_EQ(LineEdgeAt(edges.top, 600), static_cast<int32_t>(slope * 600 + intercept));
}

}  // namespace
}  // namespace textmill
