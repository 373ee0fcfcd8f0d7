// Glyph preparation: cutting boxes out of drawn pages, cleaning, normalising and measuring.
#include "GlyphPreparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScriptedRecog60j.h"

namespace glyphjp {
namespace {

// A white 1-bit page on which tests draw.
struct Page {
  Page(int w, int h) : width(w), height(h), bits((static_cast<size_t>(w) + 7) / 8 * h, 0) {}
  void Set(int x, int y) { bits[static_cast<size_t>(y) * ((width + 7) / 8) + x / 8] |= 0x80 >> (x % 8); }
  void Fill(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y);
  }
  PageView view() const { return PageView{bits.data(), width, height}; }
  int width, height;
  std::vector<uint8_t> bits;
};

bool CutAt(const std::vector<uint8_t>& cut, int rowLength, int x, int y) {
  return (cut[y * CutRowBytes(rowLength) + x / 8] >> (7 - x % 8)) & 1;
}

// The ink of a cut image as rows of '#' and '.'.
std::vector<std::string> Picture(const std::vector<uint8_t>& cut, int rowLength, int rows) {
  std::vector<std::string> out;
  for (int y = 0; y < rows; ++y) {
    std::string row;
    for (int x = 0; x < rowLength; ++x) row += CutAt(cut, rowLength, x, y) ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

TEST(Cutting, RowsEndWithWhiteBitsAndBoxesAreClippedToThePage) {
  Page page(40, 10);
  page.Fill(0, 0, 39, 9);  // all ink
  std::vector<uint8_t> cut(kCutBufferBytes, 0xFF);
  ASSERT_TRUE(CutBoxHorizontal(page.view(), 3, 2, 15, 4, cut));  // 13 pixels: 5 in the second byte
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(cut[y * 2], 0xFF);
    EXPECT_EQ(cut[y * 2 + 1], 0xF8);
  }
  // A box reaching past the right and bottom edges and above the top: outside pixels are white.
  ASSERT_TRUE(CutBoxHorizontal(page.view(), 36, -2, 43, 11, cut));
  const std::vector<std::string> picture = Picture(cut, 8, 14);
  EXPECT_EQ(picture[0], "........");
  EXPECT_EQ(picture[2], "####....");
  EXPECT_EQ(picture[11], "####....");
  EXPECT_EQ(picture[12], "........");
  ASSERT_TRUE(CutBoxVertical(page.view(), -3, 8, 1, 12, cut));
  EXPECT_EQ(Picture(cut, 5, 5), (std::vector<std::string>{"##...", "##...", ".....", ".....", "....."}));
  // A cut that would not fit the buffer is refused.
  EXPECT_FALSE(CutBoxHorizontal(page.view(), 0, 0, 800, 199, cut));
  EXPECT_FALSE(CutBoxHorizontal(page.view(), 5, 0, 4, 0, cut));
}

TEST(Cutting, VerticalCutIsTheBoxTurnedCounterClockwise) {
  Page page(20, 20);
  page.Fill(5, 5, 9, 5);  // a bar along the box's top row, left to right
  page.Set(5, 6);
  std::vector<uint8_t> cut(kCutBufferBytes);
  ASSERT_TRUE(CutBoxVertical(page.view(), 5, 5, 9, 7, cut));
  // Cut rows are page columns from right to left; each holds that column from the top.
  EXPECT_EQ(Picture(cut, 3, 5), (std::vector<std::string>{"#..", "#..", "#..", "#..", "##."}));
}

TEST(IsolatedPixels, SpecksAndStrokeEndsGoStrokesStay) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> ink;
    std::vector<std::pair<int, int>> kept;
  } cases[] = {
      {"a lone pixel", {{10, 10}}, {}},
      {"an isolated horizontal pair", {{10, 10}, {11, 10}}, {}},
      {"a stroke keeps its inner pixels", {{10, 10}, {11, 10}, {12, 10}, {13, 10}}, {{11, 10}, {12, 10}}},
      {"a pixel below a row of three", {{9, 9}, {10, 9}, {11, 9}, {10, 10}}, {{10, 9}}},
      {"a pixel at the row's start with two neighbours", {{0, 10}, {1, 9}, {1, 11}}, {}},
      {"a pixel at the row's start between ink above and below", {{0, 9}, {0, 10}, {0, 11}}, {{0, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> cut(CutRowBytes(30) * 30, 0);
    for (auto [x, y] : c.ink) cut[y * 4 + x / 8] |= 0x80 >> (x % 8);
    RemoveIsolatedPixels(cut, 30, 30, 3);
    std::vector<std::pair<int, int>> kept;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        if (CutAt(cut, 30, x, y)) kept.emplace_back(x, y);
    std::sort(kept.begin(), kept.end());
    std::vector<std::pair<int, int>> expected = c.kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
  }
  // Images too long or too high are not cleaned.
  for (auto [length, rows] : {std::pair{4000, 30}, std::pair{30, 200}}) {
    std::vector<uint8_t> cut(CutRowBytes(length) * rows, 0);
    cut[CutRowBytes(length) * 10 + 1] = 0x40;  // a lone pixel
    RemoveIsolatedPixels(cut, length, rows, 3);
    EXPECT_EQ(cut[CutRowBytes(length) * 10 + 1], 0x40);
  }
}

// An 'F': a bar down the left edge, a bar along the top, a shorter bar in the middle.
void DrawF(Page& page, int x, int y, int width, int height) {
  page.Fill(x, y, x, y + height - 1);
  page.Fill(x, y, x + width - 1, y);
  page.Fill(x, y + 30, x + 40, y + 30);
}

// The grid holds ink exactly where `ink` says, inside rows and columns 1-62; the border is white.
template <typename Ink>
void ExpectGrid(const GlyphWork& work, Ink ink) {
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      const bool expected = r >= 1 && r <= 62 && c >= 1 && c <= 62 && ink(r, c);
      EXPECT_EQ(work.grid[r][c], expected ? 1 : 0) << r << "," << c;
    }
  }
}

TEST(Normalisation, HorizontalBoxFillsRowsOneToSixtyTwo) {
  Page page(200, 100);
  DrawF(page, 20, 10, 64, 62);
  std::vector<uint8_t> cut(kCutBufferBytes);
  ASSERT_TRUE(CutBoxHorizontal(page.view(), 20, 10, 83, 71, cut));
  GlyphWork work;
  NormalizeGlyphHorizontal(cut, work, 64, 62);
  ExpectGrid(work, [](int r, int c) { return c == 1 || r == 1 || (r == 31 && c <= 40); });
}

TEST(Normalisation, VerticalCutIsSetUprightAgain) {
  Page page(200, 200);
  DrawF(page, 100, 50, 62, 62);
  std::vector<uint8_t> cut(kCutBufferBytes);
  ASSERT_TRUE(CutBoxVertical(page.view(), 100, 50, 161, 111, cut));
  GlyphWork work;
  NormalizeGlyphVertical(cut, work, 62, 62);
  // The glyph stands in the grid as it stands on the page, one cell in from the top-left corner.
  ExpectGrid(work, [](int r, int c) { return c - 1 == 0 || r - 1 == 0 || (r - 1 == 30 && c - 1 <= 40); });
}

TEST(Normalisation, InkOnlyInTheUpperHalfIsScaledOverTheFullHeight) {
  std::vector<uint8_t> cut(CutRowBytes(62) * 62, 0);
  for (int y = 0; y < 10; ++y) cut[y * 8] = 0xFF;  // pixels 0-7 of rows 0-9
  GlyphWork work;
  NormalizeGlyphHorizontal(cut, work, 62, 62);
  // Rows 1-10 of the grid hold rows 0-9 of the cut; below them the grid is white.
  EXPECT_EQ(work.grid[10][31], 1);
  EXPECT_EQ(work.grid[11][31], 0);
  EXPECT_EQ(work.grid[62][31], 0);
  EXPECT_EQ(work.grid[0][31], 0);
}

TEST(ShapeStatsTest, EmptyGlyph) {
  const std::vector<uint8_t> cut(CutRowBytes(20) * 20, 0);
  GlyphWork work;
  NormalizeGlyphHorizontal(cut, work, 20, 20);
  PrepareFeatureGrid(work);
  EXPECT_EQ(work.inkCount, 1);
  for (int i = 0; i < kGrid; ++i) {
    EXPECT_EQ(work.stats.rowInk[i], 0);
    EXPECT_EQ(work.stats.colRuns[i], 0);
    EXPECT_EQ(work.stats.leftProfile[i], 63);
    EXPECT_EQ(work.stats.rightProfile[i], 63);
  }
  EXPECT_EQ(work.stats.rowRunHist[0], 61);
  EXPECT_EQ(work.stats.corner, 0);
}

TEST(ShapeStatsTest, DrawnGlyph) {
  GlyphWork work;
  auto set = [&](int r, int c) { work.grid[r][c] = 1; };
  for (int c = 5; c <= 14; ++c) set(10, c);   // a bar in row 10
  for (int r = 12; r <= 31; ++r) set(r, 20);  // a bar down column 20
  for (int c : {1, 2, 50, 51}) set(40, c);    // two runs in row 40
  set(62, 62);                                // the corner
  set(0, 30);                                 // outside rows 1-62: not measured
  PrepareFeatureGrid(work);
  const ShapeStats& s = work.stats;
  EXPECT_EQ(work.inkCount, 1 + 10 + 20 + 4 + 1);
  EXPECT_EQ(s.rowInk[10], 10);
  EXPECT_EQ(s.rowRuns[10], 1);
  EXPECT_EQ(s.rowInk[40], 4);
  EXPECT_EQ(s.rowRuns[40], 2);
  EXPECT_EQ(s.colInk[20], 20);
  EXPECT_EQ(s.colRuns[20], 1);
  EXPECT_EQ(s.colInk[30], 0);
  EXPECT_EQ(s.leftProfile[10], 5);
  EXPECT_EQ(s.rightProfile[10], 49);
  EXPECT_EQ(s.leftProfile[40], 1);
  EXPECT_EQ(s.rightProfile[40], 12);
  EXPECT_EQ(s.leftProfile[11], 63);
  EXPECT_EQ(s.rowRunHist[0], 39);
  EXPECT_EQ(s.rowRunHist[1], 21);
  EXPECT_EQ(s.rowRunHist[2], 1);
  EXPECT_EQ(s.colRunHist[1], 15);
  EXPECT_EQ(s.colRunHist[0], 46);
  EXPECT_EQ(s.corner, 1);
}

TEST(Recog60jContract, ThePreparedGridGoesToTheRecogniser) {
  testing::ScriptedRecog60j recog;
  Page page(100, 60);
  page.Fill(10, 10, 39, 39);  // a solid square
  page.Set(5, 5);             // a speck inside the box
  std::vector<uint8_t> cut(kCutBufferBytes);
  ASSERT_TRUE(CutBoxHorizontal(page.view(), 4, 4, 45, 45, cut));
  RemoveIsolatedPixels(cut, 42, 42, 3);
  GlyphWork work;
  NormalizeGlyphHorizontal(cut, work, 42, 42);
  Recog60j().extractFeatures(&work.grid[0][0], work.features.data());
  ASSERT_EQ(recog.extractedGrids.size(), 1u);
  const std::vector<uint8_t>& grid = recog.extractedGrids[0];
  for (int c = 0; c < kGrid; ++c) {
    EXPECT_EQ(grid[c], 0);
    EXPECT_EQ(grid[63 * 64 + c], 0);
  }
  // Without the speck the square fills the grid's inside.
  EXPECT_EQ(work.features[1], 62);
  EXPECT_EQ(work.features[62], 62);
}

}  // namespace
}  // namespace glyphjp
