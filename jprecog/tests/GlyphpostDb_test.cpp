// The generated pair dictionary glyphpost.db keeps to its format's limits, loads, and holds common pairs
// of Japanese words (the characters encoded by iconv's CP932, independently of the code tables).
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CodeIndex.h"
#include "PairDictionary.h"

namespace {

// Sizes of the index and of the pool room, taken from the dictionary's own header so the file is
// checked against the limits the loader uses.
constexpr size_t kIndexWords = glyphjp::kPairIndexWords;
constexpr size_t kPoolRoom = glyphjp::kPairPoolRoom;
using glyphjp::kNoList;

// The dictionary as read word by word: the follower lists one after another, then one list start
// per key.
struct DictionaryWords {
  std::vector<uint16_t> pool;
  std::vector<uint16_t> index;
};

// Reads the 16-bit little-endian word at word position `word`: byte 2·word is the low byte.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t word) {
  return static_cast<uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

// The file must be the count n, then n pool words, then exactly kIndexWords index words. For n = 3
// that is 2·(4 + kIndexWords) bytes. Any other size fails the expectation and gives an empty
// dictionary, so the tests' assertions stop there.
DictionaryWords ReadDictionary() {
  std::ifstream in(VTL_JPDATA_DIR "/glyphpost.db", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  DictionaryWords dictionary;
  if (bytes.size() < 2) return dictionary;
  const size_t n = WordAt(bytes, 0);
  EXPECT_LE(n, kPoolRoom);
  EXPECT_EQ(bytes.size(), 2 * (1 + n + kIndexWords)) << "the count, the pool and the whole index, no more";
  if (bytes.size() != 2 * (1 + n + kIndexWords)) return dictionary;
  for (size_t i = 0; i < n; ++i) dictionary.pool.push_back(WordAt(bytes, 1 + i));
  for (size_t i = 0; i < kIndexWords; ++i) dictionary.index.push_back(WordAt(bytes, 1 + n + i));
  return dictionary;
}

// The Shift-JIS bytes (lead, trail) of one character given in UTF-8, by iconv.
std::pair<uint8_t, uint8_t> Cp932(const std::string& utf8) {
  // Only the first character of the input ends up in the result, since the output holds at most
  // four bytes. A character iconv writes as one byte comes back with that byte as both lead and
  // trail.
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string in = utf8;
  char out[4] = {};
  char* inp = in.data();
  char* outp = out;
  size_t inLeft = in.size(), outLeft = sizeof out;
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  const size_t written = sizeof out - outLeft;
  const auto lead = static_cast<uint8_t>(out[0]);
  return {lead, written == 2 ? static_cast<uint8_t>(out[1]) : lead};
}

// An index key drops the lead byte's top bit. Lead 0x93 with trail 0xFA gives 0x13·256 + 0xFA =
// 5114. A pool word puts the trail in the high byte, giving 0xFA93.
int KeyOf(std::pair<uint8_t, uint8_t> c) { return (c.first & 0x7F) * 256 + c.second; }
uint16_t PairWordOf(std::pair<uint8_t, uint8_t> c) { return static_cast<uint16_t>(c.second * 256 + c.first); }

TEST(GlyphpostDb, KeepsToTheFormatsLimits) {
  const DictionaryWords d = ReadDictionary();
  ASSERT_FALSE(d.pool.empty());
  ASSERT_EQ(d.index.size(), kIndexWords);
  EXPECT_EQ(d.pool.back(), 0) << "the last list is ended";

  glyphjp::FillExtraCodes();
  std::set<int> classKeys;
  std::set<uint16_t> classWords;
  // The key and pair word of every class below kExtraSymbolsFirst; every index key and pool word
  // must be one of these.
  for (int c = 0; c < glyphjp::kExtraSymbolsFirst; ++c) {
    const std::pair<uint8_t, uint8_t> bytes{glyphjp::LeadByte(c), glyphjp::TrailByte(c)};
    classKeys.insert(KeyOf(bytes));
    classWords.insert(PairWordOf(bytes));
  }

  EXPECT_EQ(d.index[0], kNoList) << "key 0 has no list";
  std::set<size_t> starts;
  // Each used key must belong to a class, point inside the pool at a non-zero word, and start a
  // list no other key shares.
  for (size_t key = 0; key < kIndexWords; ++key) {
    if (d.index[key] == kNoList) continue;
    EXPECT_TRUE(classKeys.count(static_cast<int>(key))) << "key " << key << " is no class's";
    ASSERT_LT(d.index[key], d.pool.size()) << "key " << key;
    EXPECT_NE(d.pool[d.index[key]], 0) << "no empty lists are written";
    EXPECT_TRUE(starts.insert(d.index[key]).second) << "each key has a list of its own";
  }
  // The pool is the lists one after another: every list starts right after the previous one's end.
  std::set<uint16_t> followers;
  // A list starts at word 0 or right after a 0 terminator, and each such start must be some key's.
  // The follower set is cleared at each 0, so duplicates are only looked for within one list.
  for (size_t at = 0; at < d.pool.size(); ++at) {
    if (at == 0 || d.pool[at - 1] == 0) {
      EXPECT_TRUE(starts.count(at)) << "pool word " << at << " is unreachable";
    }
    if (d.pool[at] == 0) {
      followers.clear();
      continue;
    }
    EXPECT_TRUE(classWords.count(d.pool[at])) << "pool word " << at << " is no class's pair word";
    EXPECT_TRUE(followers.insert(d.pool[at]).second) << "follower listed twice at " << at;
  }
}

TEST(GlyphpostDb, LoadsAndHoldsCommonPairsOfWords) {
  glyphjp::PairDictionary d;
  ASSERT_TRUE(d.Load(VTL_JPDATA_DIR "/glyphpost.db"));
  const std::pair<const char*, const char*> pairs[] = {{"日", "本"}, {"東", "京"}, {"会", "社"},
                                                       {"で", "す"}, {"コ", "ン"}, {"ー", "ル"}};
  // Looks up the first character's key and expects the second character's pair word among its
  // followers.
  for (const auto& [first, second] : pairs) {
    const auto followers = d.Followers(KeyOf(Cp932(first)));
    EXPECT_NE(std::find(followers.begin(), followers.end(), PairWordOf(Cp932(second))), followers.end())
        << first << second;
  }
}

}  // namespace
