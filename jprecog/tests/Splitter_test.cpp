// The touching-character splitter on drawn boxes, with a scripted recogniser.
#include "Splitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "CodeIndex.h"
#include "GlyphFixtures.h"
#include "ScriptedRecog60j.h"

namespace glyphjp {
namespace {

using testing::Candidates;
using testing::DrawnPage;
using testing::Rect;
using testing::ScriptedRecog60j;

// With the scripted recogniser, class 100 reads at 40 or at 120, and GETDISTANCE on class 100
// returns the same value.
const Candidates kGood = {{100, 40}};  // a kanji read well
const Candidates kBad = {{100, 120}};

bool SameRect(const PageRect& a, const Rect& b) {
  return a.x1 == b.left && a.y1 == b.top && a.x2 == b.right && a.y2 == b.bottom;
}

// Only vertical boxes carry kAttributeVertical; every record gets a line thickness of 40.
BoxRecord RecordOf(Rect r, bool vertical) {
  BoxRecord b{};
  b.attribute = vertical ? kAttributeVertical : 0;
  b.lineThickness = 40;
  return WithPageRect(b, PageRect{r.left, r.top, r.right, r.bottom});
}

class SplitterTest : public ::testing::Test {
 protected:
  // FillExtraCodes runs before any split, and the box points at a line work whose count is 1.
  void SetUp() override {
    FillExtraCodes();
    work.count = 1;
    box.work = &work;
    box.metrics.e = box.metrics.s = 40;
  }
  // Inks the rectangles and makes `rect` the current box, cut as the walk cuts it.
  void Draw(std::initializer_list<Rect> ink, Rect rect, bool vertical = false) {
    // Ink is drawn before the cut, so the cut buffer holds it.
    for (const Rect& r : ink) page.Ink(r);
    box.box = RecordOf(rect, vertical);
    box.vertical = vertical;
    const PageView view{page.bits.data(), page.width, page.height};
    ASSERT_TRUE(vertical ? CutBoxVertical(view, rect.left, rect.top, rect.right, rect.bottom, cut)
                         : CutBoxHorizontal(view, rect.left, rect.top, rect.right, rect.bottom, cut));
  }
  // `forcedCut` defaults to 0; `weak` is written by the splitter.
  int Split(int forcedCut = 0) { return SplitTouchingCharacters(cut, box, forcedCut, pieces, weak); }
  PageRect PieceRect(int i) const { return PageRectOf(pieces[static_cast<size_t>(i)].box); }
  int AlongExtent(int i) const { return pieces[static_cast<size_t>(i)].box.alongExtent; }

  ScriptedRecog60j recog;
  DrawnPage page{640, 640};
  LineWork work;
  BoxContext box;
  std::vector<uint8_t> cut = std::vector<uint8_t>(kCutBufferBytes);
  std::array<SplitPiece, kMaxSplitPieces> pieces{};
  // Starts true so a test can see the splitter clear it.
  bool weak = true;
};

TEST_F(SplitterTest, BoxesTooSmallOrTooLargeAreNeverSplit) {
  // The boxes are 11×40, 40×7, 500×30 and 30×500 pixels; none splits even with a forced cut of 2,
  // and none is recognised.
  const Rect boxes[] = {{10, 10, 20, 49}, {10, 10, 49, 16}, {10, 10, 509, 39}, {10, 10, 39, 509}};
  for (const Rect& r : boxes) {
    Draw({r}, r);
    EXPECT_EQ(Split(2), 0) << r.right << " x " << r.bottom;
  }
  EXPECT_TRUE(recog.recogCalls.empty());
  EXPECT_FALSE(weak);
}

TEST_F(SplitterTest, AWhiteColumnSeparatesTwoCharactersThatReadWell) {
  // Columns 25 and 26 are white between the two inked blocks.
  Draw({{10, 10, 24, 39}, {27, 10, 44, 35}}, {10, 10, 44, 39});
  // The first piece reads 6525, the second 6526 then 6534; the results come back remapped to
  // offsets 53 and 0 from kSplitLettersFirst.
  recog.answers = {{{6525, 40}}, {{6526, 40}, {6534, 60}}};
  ASSERT_EQ(Split(), 2);
  EXPECT_TRUE(SameRect(PieceRect(0), {10, 10, 24, 39}));
  EXPECT_TRUE(SameRect(PieceRect(1), {27, 10, 44, 35}));
  // Digits and letters read from pieces take the split-box classes.
  EXPECT_EQ(pieces[0].codes[0], kSplitLettersFirst + 52 + 1);
  EXPECT_EQ(pieces[1].codes[1], kSplitLettersFirst);
  ASSERT_EQ(recog.recogCalls.size(), 2u);
  EXPECT_FALSE(recog.recogCalls[0].symbols);
  // The second piece spans columns 27 to 44, so 18 pixels.
  EXPECT_EQ(recog.recogCalls[1].width, 18);
  EXPECT_EQ(recog.recogCalls[1].mode, recog60j::kModeHorizontal);
}

TEST_F(SplitterTest, PiecesThatReadBadlyLeaveTheBoxWhole) {
  // Both pieces read at 120 from `candidates`, so the split is refused.
  Draw({{10, 10, 24, 39}, {27, 10, 44, 39}}, {10, 10, 44, 39});
  recog.candidates = kBad;
  EXPECT_EQ(Split(), 0);
}

TEST_F(SplitterTest, AThinDiagonalJoinIsCut) {
  // The right character's ink ends one row above the left one's starts: the two touch at a corner.
  Draw({{10, 19, 19, 30}, {20, 10, 29, 18}}, {10, 10, 29, 30});
  recog.candidates = kGood;
  ASSERT_EQ(Split(), 2);
  EXPECT_TRUE(SameRect(PieceRect(0), {10, 19, 19, 30}));
  // Column 20 is dropped, so the second piece begins at 21.
  EXPECT_EQ(PieceRect(1).x1, 21);  // the thinner column of the join went
}

TEST_F(SplitterTest, AWideBoxWithoutThinColumnIsCutAtTheMiddleThenAtTheThirds) {
  // A solid block 60 pixels wide: the middle cut leaves 30 + 29, one column lost at the cut.
  Draw({{10, 10, 69, 29}}, {10, 10, 69, 29});
  recog.candidates = kGood;
  ASSERT_EQ(Split(), 2);
  EXPECT_EQ(AlongExtent(0), 30);
  EXPECT_EQ(AlongExtent(1), 29);

  // Both halves read badly, so the thirds are tried and read kGood from `candidates`: 19 + 20 + 19
  // = 58, two columns lost to the cuts.
  recog.answers = {kBad, kBad};
  ASSERT_EQ(Split(), 3);
  EXPECT_EQ(AlongExtent(0), 19);
  EXPECT_EQ(AlongExtent(1), 20);
  EXPECT_EQ(AlongExtent(2), 19);
}

TEST_F(SplitterTest, ATallBoxIsCutAtTheMiddleOnlyWhenItsBestReadingWasInfinity) {
  // A box 20 wide and 30 tall stays whole with no forced cut and splits in two with a forced cut
  // of 2.
  Draw({{10, 10, 29, 39}}, {10, 10, 29, 39});
  recog.candidates = kGood;
  EXPECT_EQ(Split(0), 0);
  EXPECT_EQ(Split(2), 2);
}

TEST_F(SplitterTest, ComponentsSeparateCharactersThatShareColumns) {
  // No column is white and the middle cut cuts both: the components are read as symbols. The first
  // one's rectangle holds a corner of the second.
  Draw({{10, 10, 24, 19}, {10, 20, 12, 31}, {20, 22, 34, 31}}, {10, 10, 34, 31});
  // The two middle-cut halves read badly, and every later recognition reads 6600 at 40.
  recog.answers = {kBad, kBad};
  recog.candidates = {{6600, 40}};
  ASSERT_EQ(Split(), 2);
  EXPECT_FALSE(weak);
  EXPECT_TRUE(SameRect(PieceRect(0), {10, 10, 24, 31}));
  EXPECT_TRUE(SameRect(PieceRect(1), {20, 22, 34, 31}));
  // Calls 0 and 1 read the middle-cut halves; calls 2 and 3 read the components as symbols.
  ASSERT_EQ(recog.recogCalls.size(), 4u);
  EXPECT_TRUE(recog.recogCalls[2].symbols);
  // The first component is read without the second's ink in its corner.
  const std::vector<uint8_t>& grid = recog.extractedGrids[2];
  // The top bar's right end is inked in the grid, but the bottom-right corner, where the second
  // block's ink lies in the page, stays empty.
  EXPECT_EQ(grid[1 * 64 + 62], 1);
  EXPECT_EQ(grid[62 * 64 + 62], 0);

  // One component reads well only as a symbol, the other badly: a weak split.
  recog.answers = {kBad, kBad, {{6600, 60}}, kBad};
  EXPECT_EQ(Split(), 2);
  EXPECT_TRUE(weak);
}

TEST_F(SplitterTest, TwoSymbolsAndAKanjiGoToTheComponents) {
  Draw({{10, 10, 19, 29}, {22, 10, 31, 29}, {34, 10, 43, 29}}, {10, 10, 43, 29});
  // The three answers go to the first three recognitions in call order and kBad to all later ones;
  // the box must stay whole, and its last recognition is a symbol reading.
  recog.answers = {{{6600, 40}}, {{6601, 40}}, kGood};
  recog.candidates = kBad;
  EXPECT_EQ(Split(), 0);
  EXPECT_TRUE(recog.recogCalls.back().symbols);
}

TEST_F(SplitterTest, SixSeparateBlobsAreNotSplit) {
  // Six 4-column blobs with 2-column gaps fill columns 10 to 43.
  for (int i = 0; i < 6; ++i) page.Ink({10 + 6 * i, 10, 13 + 6 * i, 29});
  // An empty ink list only sets and cuts the box over the blobs already drawn.
  Draw({}, {10, 10, 43, 29});
  recog.candidates = kBad;
  EXPECT_EQ(Split(), 0);
}

TEST_F(SplitterTest, TwoDigitsInOneCellOfAVerticalLine) {
  Draw({{104, 24, 114, 55}, {122, 24, 135, 55}}, {100, 20, 139, 59}, true);
  // Each blob reads as a digit class at 30.
  recog.answers = {{{kCodeOne, 30}}, {{kCodeOne + 1, 30}}};
  ASSERT_EQ(Split(), 2);
  EXPECT_TRUE(SameRect(PieceRect(0), {104, 24, 114, 55}));
  EXPECT_TRUE(SameRect(PieceRect(1), {122, 24, 135, 55}));
  EXPECT_TRUE(pieces[0].box.vertical());
  // These pieces keep the plain digit classes.
  EXPECT_EQ(pieces[0].codes[0], kCodeOne);
  EXPECT_EQ(pieces[1].codes[0], kCodeOne + 1);
}

TEST_F(SplitterTest, ThreeDigitsInOneCellOfAVerticalLine) {
  Draw({{102, 24, 110, 55}, {114, 24, 123, 55}, {127, 24, 136, 55}}, {100, 20, 139, 59}, true);
  // The capital O is accepted at 45 but not at 50; once the digit cut fails, every later reading
  // is kBad, so no cut succeeds.
  recog.answers = {{{kCodeOne, 30}}, {{kCodeZero, 30}}, {{kCodeCapitalO, 45}}};
  ASSERT_EQ(Split(), 3);
  EXPECT_TRUE(SameRect(PieceRect(2), {127, 24, 136, 55}));
  // A piece that is no digit, or one read doubtfully, sends the cell on to the other cuts.
  recog.answers = {{{kCodeOne, 30}}, {{kCodeZero, 30}}, {{kCodeCapitalO, 50}}};
  recog.candidates = kBad;
  EXPECT_EQ(Split(), 0);
}

TEST_F(SplitterTest, PiecesOfAVerticalLineAreReadUpright) {
  // Two L shapes one above the other in a vertical line.
  Draw({{100, 20, 102, 45}, {100, 43, 117, 45}, {100, 50, 102, 75}, {100, 73, 117, 75}}, {100, 20, 119, 79},
       true);
  recog.candidates = kGood;
  ASSERT_EQ(Split(), 2);
  EXPECT_TRUE(SameRect(PieceRect(0), {100, 20, 117, 45}));
  const std::vector<uint8_t>& grid = recog.extractedGrids[0];
  auto at = [&](int r, int c) { return grid[static_cast<size_t>(r * 64 + c)]; };
  EXPECT_EQ(at(1, 1), 1);
  EXPECT_EQ(at(62, 62), 1);
  EXPECT_EQ(at(1, 62), 0);
}

class VerifySplitTest : public SplitterTest {
 protected:
  // The previous character is at columns 10–29 and the box at 32–59, holding a narrow piece at
  // 32–39 that reads at 100 and a wider one at 42–59 that reads at 40; the next box is at 62–79,
  // and the line size is 30.
  void SetUp() override {
    SplitterTest::SetUp();
    box.metrics.e = box.metrics.s = 30;
    page.Ink({10, 10, 29, 39});
    page.Ink({32, 10, 39, 39});
    page.Ink({42, 10, 59, 39});
    page.Ink({62, 10, 79, 39});
    box.box = RecordOf({32, 10, 59, 39}, false);
    previous.box = RecordOf({10, 10, 29, 39}, false);
    previous.codes = {200, kEndOfList};
    next = RecordOf({62, 10, 79, 39}, false);
    pieces[0].box = RecordOf({32, 10, 39, 39}, false);
    pieces[1].box = RecordOf({42, 10, 59, 39}, false);
    pieces[0].count = pieces[1].count = 1;
    pieces[0].codes[0] = pieces[1].codes[0] = 300;
    pieces[0].distances[0] = 100;
    pieces[1].distances[0] = 40;
  }
  int Verify(bool withPrevious = true, bool withNext = true) {
    // A missing neighbour is passed as null.
    const SplitNeighbours n{PageView{page.bits.data(), page.width, page.height},
                            withPrevious ? &previous : nullptr, withNext ? &next : nullptr};
    // `count` is updated in place when a piece is merged away.
    return VerifySplit(pieces, count, box, n);
  }
  RingSlot previous;
  BoxRecord next{};
  int count = 2;
};

TEST_F(VerifySplitTest, APieceThatReadsWithThePreviousCharacterJoinsIt) {
  recog.candidates = {{500, 50}};
  // The narrow piece joins the previous character: its box grows to 10–39 and its list becomes 500
  // at 50, then the end mark, from one symbol reading 30 pixels wide.
  ASSERT_EQ(Verify(), 1);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(SameRect(PieceRect(0), {42, 10, 59, 39}));
  EXPECT_TRUE(SameRect(PageRectOf(previous.box), {10, 10, 39, 39}));
  EXPECT_EQ(previous.codes[0], 500);
  EXPECT_EQ(previous.distances[0], 50);
  EXPECT_EQ(previous.codes[1], kEndOfList);
  ASSERT_EQ(recog.recogCalls.size(), 1u);
  EXPECT_TRUE(recog.recogCalls[0].symbols);
  EXPECT_EQ(recog.recogCalls[0].width, 30);
}

TEST_F(VerifySplitTest, ThePieceOfANarrowCharacterThatReadsWithNoNeighbourStays) {
  // A reading at 80 is not good enough to merge the piece, so both pieces and the previous
  // character stay as they are.
  recog.candidates = {{500, 80}};
  EXPECT_EQ(Verify(), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(previous.codes[0], 200);
  EXPECT_TRUE(SameRect(PageRectOf(previous.box), {10, 10, 29, 39}));
}

TEST_F(VerifySplitTest, ThePreviousCharacterMustBeOneTheWalkReads) {
  // A previous box marked as a space, or with attribute 'A', is never merged and never recognised.
  previous.box.attribute = kTypeSpace;
  recog.candidates = {{500, 50}};
  EXPECT_EQ(Verify(), 0);
  EXPECT_TRUE(recog.recogCalls.empty());
  previous.box.attribute = 'A';
  EXPECT_EQ(Verify(), 0);
  EXPECT_TRUE(recog.recogCalls.empty());
}

TEST_F(VerifySplitTest, TheLastPieceJoinsTheNextBox) {
  // With the first piece reading well, the last piece joins the next box, which grows to 42–79.
  pieces[0].distances[0] = 40;  // the first piece reads well: the next box is tried
  recog.candidates = {{500, 50}};
  ASSERT_EQ(Verify(), 1);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(SameRect(PieceRect(0), {32, 10, 39, 39}));
  EXPECT_TRUE(SameRect(PageRectOf(next), {42, 10, 79, 39}));
  EXPECT_EQ(previous.codes[0], 200);
}

TEST_F(VerifySplitTest, AVerticalPieceReadingAsADigitIsKept) {
  // In a vertical line, a piece that reads as a digit stays as it is without any recognition.
  box.vertical = true;
  pieces[1].codes[0] = kCodeOne;
  recog.candidates = {{500, 50}};
  EXPECT_EQ(Verify(), 0);
  EXPECT_TRUE(recog.recogCalls.empty());
}

}  // namespace
}  // namespace glyphjp
