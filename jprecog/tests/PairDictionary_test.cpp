// glyphpost.db files written by the tests, and the ring: pair rescoring and emission one push later.
#include <gtest/gtest.h>

#include <vector>

#include "CandidateList.h"
#include "CandidateRing.h"
#include "CodeIndex.h"
#include "GlyphFixtures.h"
#include "PairDictionary.h"

namespace glyphjp {
namespace {

using testing::PairDatabase;

std::vector<uint16_t> Followers(const PairDictionary& d, int key) {
  auto f = d.Followers(key);
  return {f.begin(), f.end()};
}

TEST(PairDictionary, ReadsListsAndRefusesBadFiles) {
  PairDictionary d;
  // A list at offset 0, an empty list at 3, a key with 0xFFFF, an offset past the pool.
  ASSERT_TRUE(d.LoadBytes(PairDatabase({0x1111, 0x2222, 0, 0}, {{5, 0}, {6, 3}, {7, 0xFFFF}, {8, 4}})));
  EXPECT_EQ(Followers(d, 5), (std::vector<uint16_t>{0x1111, 0x2222}));
  EXPECT_TRUE(Followers(d, 6).empty());
  EXPECT_TRUE(Followers(d, 7).empty());
  EXPECT_TRUE(Followers(d, 8).empty());
  EXPECT_TRUE(Followers(d, 0).empty());  // key 0 has no list
  EXPECT_TRUE(Followers(d, 32767).empty());

  // An unterminated list stops at N.
  ASSERT_TRUE(d.LoadBytes(PairDatabase({0, 0x3333, 0x4444}, {{9, 1}})));
  EXPECT_EQ(Followers(d, 9), (std::vector<uint16_t>{0x3333, 0x4444}));

  // N of 32 768 fills the pool; one more is refused and the loaded dictionary stays.
  std::vector<uint16_t> full(32768, 0x5555);
  full.back() = 0;
  ASSERT_TRUE(d.LoadBytes(PairDatabase(full, {{10, 32766}})));
  EXPECT_EQ(Followers(d, 10), (std::vector<uint16_t>{0x5555}));
  full.push_back(0);
  EXPECT_FALSE(d.LoadBytes(PairDatabase(full, {})));
  EXPECT_EQ(Followers(d, 10), (std::vector<uint16_t>{0x5555}));

  // Shorter than the count says, or than the index.
  std::vector<uint8_t> shortIndex = PairDatabase({}, {});
  shortIndex.pop_back();
  EXPECT_FALSE(d.LoadBytes(shortIndex));
  EXPECT_FALSE(d.LoadBytes(PairDatabase({1, 0}, {}, 3)));
  EXPECT_FALSE(d.LoadBytes({}));
  EXPECT_FALSE(d.Load("/nonexistent/glyphpost.db"));

  // The empty pool: every key without a list.
  ASSERT_TRUE(d.LoadBytes(PairDatabase({}, {{5, 0}})));
  EXPECT_TRUE(Followers(d, 5).empty());
}

// A ring with a line to emit into, collecting the delivered texts.
class RingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillExtraCodes();
    ring.Reset();
    texts.clear();
    ring.SetTextCallback([](char* text) { texts.emplace_back(text); });
  }
  void TearDown() override {
    for (kvx::_charinfo* c = line.chars; c != nullptr;) {
      kvx::_charinfo* next = c->next;
      delete c;
      c = next;
    }
  }
  void Push(std::vector<std::pair<int, int>> candidates) {
    std::vector<int> codes, distances;
    for (auto [c, d] : candidates) {
      codes.push_back(c);
      distances.push_back(d);
    }
    codes.push_back(kEndOfList);
    distances.push_back(0);
    BoxRecord box{};
    box.alongStart = static_cast<int16_t>(40 * n);
    box.alongExtent = box.acrossExtent = 30;
    box.lineThickness = 30;
    ring.Push(n++, codes.data(), distances.data(), box, &line, env);
  }
  std::vector<int> Emitted() const {
    std::vector<int> codes;
    for (const kvx::_charinfo* c = line.chars; c != nullptr; c = c->next) codes.push_back(c->codes[0]);
    return codes;
  }

  CandidateRing ring;
  kvx::_lineinfo line{};
  ContextEnv env;
  int n = 0;
  static inline std::vector<std::string> texts;
};

TEST_F(RingTest, EmitsEachCharacterOnePushLater) {
  Push({{6365, 30}});  // か
  EXPECT_TRUE(Emitted().empty());
  Push({{6367, 30}});  // き
  EXPECT_EQ(Emitted(), std::vector<int>{6365});
  Push({{6369, 30}});  // く
  EXPECT_EQ(Emitted(), (std::vector<int>{6365, 6367}));
  ring.Finish(n, env, false);
  EXPECT_EQ(Emitted(), (std::vector<int>{6365, 6367, 6369}));
  EXPECT_EQ(line.charCount, 3);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "\x82\xa9\x82\xab\x82\xad");
  EXPECT_EQ(texts[1], "\n");
}

TEST_F(RingTest, PairWordsLowerDistancesForAKnownPairOnlyOnce) {
  PairDictionary dictionary;
  // か may be followed by き.
  ASSERT_TRUE(
      dictionary.LoadBytes(PairDatabase({static_cast<uint16_t>(PairWord(6367)), 0}, {{PairKey(6365), 0}})));
  ring.SetDictionary(&dictionary);
  Push({{6365, 40}, {6366, 45}});
  Push({{6377, 42}, {6367, 50}});  // し, き: き lowered to 35 comes first; か lowered to 25
  Push({{6365, 40}});              // the follower pass meets the pair again: no second lowering
  Push({{6377, 42}});              // か, し is no pair: nothing lowered
  ring.Finish(n, env, false);
  ASSERT_EQ(Emitted(), (std::vector<int>{6365, 6367, 6365, 6377}));
  std::vector<int> scores;
  for (const kvx::_charinfo* c = line.chars; c != nullptr; c = c->next) scores.push_back(c->scores[0]);
  EXPECT_EQ(scores, (std::vector<int>{25, 35, 40, 42}));
  EXPECT_EQ(line.chars->next->candidateCount, 2);
}

TEST_F(RingTest, ScoresAndCandidatesOfTheEmittedNodes) {
  Push({{75, 80}});                // a kanji at 80: not doubtful, 79
  Push({{6365, 78}, {6366, 90}});  // a kana at 78: doubtful, 81
  Push({{6612, 120}});             // ー at 120: not doubtful, 79
  Push({{75, 200}});               // 150 or more: kept
  ring.Finish(n, env, false);
  std::vector<int> scores, counts;
  for (const kvx::_charinfo* c = line.chars; c != nullptr; c = c->next) {
    scores.push_back(c->scores[0]);
    counts.push_back(c->candidateCount);
    EXPECT_EQ(c->flags & 0xFF, 'S');
  }
  EXPECT_EQ(scores, (std::vector<int>{79, 81, 79, 200}));
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

}  // namespace
}  // namespace glyphjp
