// Candidate generation by the box's shape, and the decision between keeping and splitting a box.
#include <gtest/gtest.h>

#include <vector>

#include "Candidates.h"
#include "CodeIndex.h"
#include "ScriptedRecog60j.h"

namespace glyphjp {
namespace {

using testing::ScriptedRecog60j;

struct Pushed {
  BoxRecord box;
  std::vector<std::pair<int, int>> candidates;
};

class CandidatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillExtraCodes();
    work.count = 1;
    work.acrossSize[0] = 30;
    box.metrics.e = box.metrics.s = 30;
    box.metrics.hc = box.metrics.he = 15;
    box.metrics.tc = box.metrics.te = 20;
    box.work = &work;
    box.box.lineThickness = 30;
    target.push = [this](const BoxRecord& b, const int* codes, const int* distances) {
      Pushed p{b, {}};
      for (int k = 0; codes[k] != kEndOfList; ++k) p.candidates.emplace_back(codes[k], distances[k]);
      pushed.push_back(p);
    };
    target.clearNextSlotMarks = [this] { ++cleared; };
  }
  void Size(int w, int h, bool vertical = false) {
    box.width = w;
    box.height = h;
    box.vertical = vertical;
  }
  // Generates and decides; returns whether the splitter was asked.
  bool Decide(bool splitEnabled = true) {
    bool asked = false;
    SplitHooks hooks;
    hooks.split = [&](const BoxContext&, const GlyphWork&, int forced, std::span<SplitPiece> out,
                      bool& weak) {
      asked = true;
      forcedCut = forced;
      weak = weakSplit;
      for (size_t i = 0; i < pieces.size(); ++i) out[i] = pieces[i];
      return static_cast<int>(pieces.size());
    };
    hooks.verify = [&](const BoxContext&, std::span<SplitPiece>, int&) { return verifyResult; };
    GenerateCandidates(box, glyph, list);
    DecideCharacter(box, glyph, list, splitEnabled, hooks, target);
    return asked;
  }

  ScriptedRecog60j recog;
  LineWork work;
  BoxContext box;
  GlyphWork glyph;
  CandidateList list;
  PushTarget target;
  std::vector<Pushed> pushed;
  int cleared = 0;
  std::vector<SplitPiece> pieces;
  bool weakSplit = false;
  int verifyResult = 0;
  int forcedCut = -1;
};

TEST_F(CandidatesTest, DispatchBySize) {
  recog.candidates = {{6613, 40}};
  struct Case {
    int w, h;
    bool symbols;
  } cases[] = {{30, 10, true}, {6, 3, true}, {6, 16, true}, {20, 20, false}, {12, 12, true}};
  for (const Case& c : cases) {
    recog.recogCalls.clear();
    Size(c.w, c.h);
    GenerateCandidates(box, glyph, list);
    ASSERT_EQ(recog.recogCalls.size(), 1u) << c.w << "x" << c.h;
    EXPECT_EQ(recog.recogCalls[0].symbols, c.symbols) << c.w << "x" << c.h;
    EXPECT_EQ(recog.recogCalls[0].mode, 'H');
    EXPECT_EQ(recog.recogCalls[0].context[recog60j::kContextThicknessLess1], 29);
    EXPECT_EQ(recog.recogCalls[0].context[recog60j::kContextAcrossSize], 30);
  }
  // A tall stroke of vertical text: the dash scored by the distance to the bar / 16.
  recog.recogCalls.clear();
  recog.distances[6619] = 160;
  Size(6, 30, true);
  GenerateCandidates(box, glyph, list);
  EXPECT_TRUE(recog.recogCalls.empty());
  EXPECT_EQ(list.codes[0], 6613);
  EXPECT_EQ(list.distances[0], 10);
  // Level-2 kanji are weighted by 16 before the sort.
  recog.candidates = {{3000, 50}, {100, 60}};
  Size(20, 20);
  GenerateCandidates(box, glyph, list);
  EXPECT_EQ(list.codes[0], 100);
  EXPECT_EQ(list.distances[1], 66);
}

TEST_F(CandidatesTest, TinyGlyphsAboveALargerNeighbourGetThePunctuationList) {
  work.count = 2;
  work.acrossSize = {};
  work.acrossSize[0] = 6;
  work.acrossSize[1] = 30;
  work.bottomOffset[0] = 8;
  work.midMark[1] = 15;
  Size(6, 6);
  GenerateCandidates(box, glyph, list);
  EXPECT_TRUE(recog.recogCalls.empty());
  EXPECT_EQ(recog.distanceCalls,
            (std::vector<int>{6589, 6595, 6596, 6622, 6623, 6624, 6625, 6659, 6660, 6661}));
}

TEST_F(CandidatesTest, DecidesBetweenKeepingAndSplitting) {
  Size(40, 30);
  recog.candidates = {{75, 85}};  // 一, a level-1 kanji over 80
  EXPECT_TRUE(Decide());
  recog.candidates = {{1049, 85}};  // 三 is never split
  EXPECT_FALSE(Decide());
  recog.candidates = {{6655, 10}};  // ∞: split whatever the distance, with the forced middle cut
  EXPECT_TRUE(Decide());
  EXPECT_EQ(forcedCut, 2);
  recog.candidates = {{75, 85}};
  EXPECT_FALSE(Decide(false));  // splitting switched off
  glyph.inkCount = 2400;        // a dense glyph
  EXPECT_FALSE(Decide());
  glyph.inkCount = 1;
  Size(12, 12);  // small boxes are never split
  recog.candidates = {{75, 150}};
  EXPECT_FALSE(Decide());
  // Each decision without pieces pushed the box whole, once.
  EXPECT_EQ(pushed.size(), 6u);
  EXPECT_EQ(cleared, 0);
}

TEST_F(CandidatesTest, PushesThePiecesOfASplitBox) {
  Size(60, 30);
  recog.candidates = {{75, 95}};
  for (int i = 0; i < 2; ++i) {
    SplitPiece piece;
    piece.box.alongStart = static_cast<int16_t>(30 * i);
    piece.box.alongExtent = 30;
    piece.box.acrossExtent = 30;
    piece.count = 2;
    piece.codes = {6365 + i, 6448};
    piece.distances = {50, 20};
    pieces.push_back(piece);
  }
  EXPECT_TRUE(Decide());
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[1].box.alongStart, 30);
  // The shape rules ran on the piece: か with no ink at the right of its top rows loses 20.
  EXPECT_EQ(pushed[0].candidates, (std::vector<std::pair<int, int>>{{6448, 20}, {6365, 70}}));
  EXPECT_EQ(cleared, 2);

  // A weak two-piece split of a narrow box that the check does not confirm: the box stays whole.
  pushed.clear();
  Size(40, 30);
  weakSplit = true;
  EXPECT_TRUE(Decide());
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].candidates.front().first, 75);
}

TEST_F(CandidatesTest, NoCandidateAtAllGivesTheUnknownCharacter) {
  Size(20, 20);
  recog.candidates = {};
  EXPECT_FALSE(Decide());
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].candidates, (std::vector<std::pair<int, int>>{{kUnknownCode, kUnknownDistance}}));
  // Classes outside the code range are dropped as no candidate.
  recog.candidates = {{7000, 10}};
  pushed.clear();
  Decide();
  EXPECT_EQ(pushed[0].candidates.front().first, kUnknownCode);
}

}  // namespace
}  // namespace glyphjp

namespace glyphjp {
namespace {

// The splitter merges a piece only into a box the walk will read.
TEST(IsRecognisedBox, OnlyBoxesThatAreCutAndRead) {
  BoxRecord box{};
  box.alongExtent = box.acrossExtent = 30;
  EXPECT_TRUE(IsRecognisedBox(box));
  box.attribute = kTypeSpace;
  EXPECT_FALSE(IsRecognisedBox(box));
  box.attribute = 'A';
  EXPECT_FALSE(IsRecognisedBox(box));
  box.attribute = kAttributeVertical;
  EXPECT_TRUE(IsRecognisedBox(box));
  box.alongExtent = 300;
  box.acrossExtent = 600;  // 600 x 38 bytes: too large to cut
  EXPECT_FALSE(IsRecognisedBox(box));
}

}  // namespace
}  // namespace glyphjp
