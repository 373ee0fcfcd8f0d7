// The context rules as one table: previous, middle, next -> corrected.
#include <gtest/gtest.h>

#include <optional>

#include "CandidateList.h"
#include "CodeIndex.h"
#include "ContextRules.h"

namespace glyphjp {
namespace {

constexpr int kNone = -1;  // no neighbour there
constexpr int kKanji = 100, kKa = 6448, kTa = 6468, kHiraKa = 6365, kHiraKi = 6367;
constexpr int kDash = 6613, kCapitalA = 6534, kSmallA = 6560;

// A box in line coordinates; across runs down the page (or leftwards in vertical text).
struct Box {
  int acrossStart = 100, acrossExtent = 30, alongExtent = 30;
};

struct ContextCase {
  const char* name;
  int previous, middle, next;
  bool vertical;
  int expected;
  Box middleBox{};
  int secondCandidate = kEndOfList;
  int currentBoxIndex = 5;
  Box nextBox{};
};

RingSlot Slot(int code, const Box& b, bool vertical, int second = kEndOfList) {
  RingSlot slot;
  slot.codes = {code, second, kEndOfList};
  if (second == kEndOfList) slot.codes[1] = kEndOfList;
  slot.box.acrossStart = static_cast<int16_t>(b.acrossStart);
  slot.box.acrossExtent = static_cast<uint16_t>(b.acrossExtent);
  slot.box.alongExtent = static_cast<uint16_t>(b.alongExtent);
  slot.box.lineThickness = 30;
  slot.box.lineAcross = 100;
  slot.box.attribute = vertical ? kAttributeVertical : 0;
  return slot;
}

int Corrected(const ContextCase& c) {
  FillExtraCodes();
  const RingSlot p = Slot(c.previous, Box{}, c.vertical);
  RingSlot m = Slot(c.middle, c.middleBox, c.vertical, c.secondCandidate);
  const RingSlot n = Slot(c.next, c.nextBox, c.vertical);
  ContextEnv env;
  env.vertical = c.vertical;
  env.currentBoxIndex = c.currentBoxIndex;
  env.metrics.hc = 15;
  env.metrics.s = 30;
  env.metrics.acrossEnd = 130;
  RingContext context{c.previous != kNone ? &p : nullptr, &m, c.next != kNone ? &n : nullptr};
  CorrectByContext(context, env);
  return m.Code();
}

TEST(ContextRules, CorrectTheMiddleCharacterByItsNeighbours) {
  const Box small{120, 8, 8}, flat{110, 5, 30}, tall{100, 6, 30}, dotLow{125, 5, 5}, dotMiddle{112, 5, 5};
  const Box tsuLow{110, 20, 20}, dotMiddleVertical{88, 5, 5}, dotTop{100, 8, 8}, belowTop{110, 20, 20};
  const ContextCase cases[] = {
      {"he between katakana", kKa, 6410, kTa, false, 6493},
      {"katakana he between hiragana", kHiraKa, 6493, kHiraKi, false, 6410},
      {"he between kanji stays", kKanji, 6410, kKanji, false, 6410},
      {"ni-legs after a katakana is ru", kKa, 3083, kKanji, false, 6512},
      {"ni-legs between hiragana stays", kHiraKa, 3083, kHiraKi, false, 3083},
      {"ri between katakana", kKa, 6428, kTa, false, 6511},
      {"ri with katakana on one side stays", kKa, 6428, kKanji, false, 6428},
      {"chikara between kana", kHiraKa, 2866, kHiraKi, false, kKa},
      {"hachi between katakana", kKa, 2267, kTa, false, 6484},
      {"yuu between kana", kHiraKa, 2753, kHiraKi, false, kTa},
      {"kou between kana", kHiraKa, 854, kHiraKi, false, 6445},
      {"ni between kana", kKa, 2150, 6612, false, 6480},
      {"ni between kanji stays", kKanji, 2150, kKanji, false, 2150},
      {"mu between kana", kHiraKa, 3203, kTa, false, 6501},
      {"ichi between kana is the long-vowel mark", kHiraKa, 75, kHiraKi, false, 6612},
      {"minus between katakana", kKa, 6645, kTa, false, 6612},
      {"flat minus after a kanji", kKanji, 6645, kKanji, false, 75, flat},
      {"long-vowel mark before 0 in vertical text", kKanji, 6612, 6524, true, 6525},
      {"vertical-form long-vowel mark before 0", kKanji, 6693, 6524, true, 6525},
      {"long-vowel mark before 0 in horizontal text stays", kKanji, 6612, 6524, false, 6612},
      {"vertical-form long-vowel mark between digits is l here", 6525, 6693, 6524, true, 6571},
      {"dash between digits in vertical text", 6526, kDash, 6527, true, 6571},
      {"dash before a small letter in vertical text", kKanji, kDash, kSmallA, true, 6571},
      {"dash before a capital in vertical text", kKanji, kDash, kCapitalA, true, 6542},
      {"dash after a kana before a capital stays", kHiraKa, kDash, kCapitalA, true, kDash},
      {"dash after a dash stays", kDash, kDash, kCapitalA, true, kDash},
      {"vertical-form long-vowel mark between kanji stays", kKanji, 6693, kKanji, true, 6693},
      {"bar between capitals", 6534, 6619, 6535, false, 6542},
      {"l between digits stays here", 6526, 6571, 6527, false, 6571},
      {"tall l between kana in vertical text", kHiraKa, 6571, kHiraKi, true, 6612, tall},
      {"bar between kana in vertical text", kHiraKa, 6619, kHiraKi, true, 6613, tall},
      {"I after a dash in vertical text", kDash, 6542, kKanji, true, kDash},
      {"I after a dash in horizontal text stays", kDash, 6542, kKanji, false, 6542},
      {"small o after a kanji at the end of a line", kKanji, 6574, kNone, false, 6587, small, kEndOfList, 0},
      {"degree sign after a kanji in vertical text", kKanji, 6659, kKanji, true, 6587, small},
      {"semi-voiced mark at the foot of a kanji", kKanji, 6596, kKanji, false, 6587, small},
      {"degree sign at the top after a kanji stays", kKanji, 6659, kKanji, false, 6659, dotTop},
      {"degree sign after a digit stays", 6525, 6659, kKanji, false, 6659, small},
      {"low full stop with a comma behind it", kKanji, 6589, kKanji, false, 6588, dotLow, 6588},
      {"middle dot on the base line", kKanji, 6590, kKanji, false, 6589, dotLow},
      {"middle dot in the middle stays", kKanji, 6590, kKanji, false, 6590, dotMiddle},
      {"full stop in the middle between kanji", kKanji, 6589, kKanji, false, 6590, dotMiddle},
      {"full stop in the middle in vertical text", kKanji, 6589, kKanji, true, 6590, dotMiddleVertical},
      {"low full stop between kanji stays", kKanji, 6589, kKanji, false, 6589, dotLow},
      {"decimal point between digits stays", 6525, 6589, 6526, false, 6589, dotLow},
      {"full stop level with the next kanji, second box", kCapitalA, 6589, kKanji, false, 6590, dotMiddle,
       kEndOfList, 1},
      {"full stop after a letter, later in the line, stays", kCapitalA, 6589, kKanji, false, 6589, dotMiddle},
      {"tall closing bracket in vertical text", kKanji, 6631, kKanji, true, 6693, tall},
      {"tall lenticular bracket in vertical text", kHiraKa, 6643, kHiraKi, true, 6693, tall},
      {"flat closing bracket in horizontal text stays", kKanji, 6631, kKanji, false, 6631, tall},
      {"r at the line top, opening bracket second", kKanji, 6577, kKanji, false, 6638, Box{}, 6638},
      {"r below the line top stays", kKanji, 6577, kKanji, false, 6577, belowTop, 6638},
      {"r after a letter stays", kCapitalA, 6577, kKanji, false, 6577, Box{}, 6638},
      {"tall t after a kana in vertical text", kHiraKa, 6579, kKanji, true, 6693, tall},
      {"tall f after a kanji stays", kKanji, 6565, kHiraKa, true, 6565, tall},
      {"no between kanji", kKanji, 6483, kKanji, false, 6787},
      {"no between kana stays", kHiraKa, 6483, kHiraKi, false, 6483},
      {"L between a kanji and te", kKanji, 6545, 6392, false, 6377},
      {"L between a letter and te stays", kCapitalA, 6545, 6392, false, 6545},
      {"seven between kana", kHiraKa, 6531, kHiraKi, false, 6490},
      {"small ya at the start of a call", kNone, 6421, kHiraKa, false, 6422},
      {"small ke after a kanji", kKanji, 6523, kNone, false, 6454},
      {"tsu level with the next kana stays", kKanji, 6390, kHiraKa, false, 6390},
      {"tsu sitting low before a kana", kKanji, 6390, kHiraKa, false, 6389, tsuLow},
  };
  for (const ContextCase& c : cases) EXPECT_EQ(Corrected(c), c.expected) << c.name;
}

TEST(ContextRules, TheRingFormHasNoNextCharacterAtTheEnd) {
  FillExtraCodes();
  CandidateRing ring;
  ring.Reset();
  kvx::_lineinfo line{};
  const int kanji[] = {kKanji, kEndOfList}, o[] = {6574, kEndOfList}, d[] = {30, 0};
  BoxRecord big{}, little{};
  big.acrossExtent = big.alongExtent = big.lineThickness = little.lineThickness = 30;
  little.acrossExtent = little.alongExtent = 8;
  ContextEnv env;
  ring.Push(0, kanji, d, big, &line, env);
  ring.Push(1, o, d, little, &line, env);
  ring.Finish(2, env, false);
  ASSERT_NE(line.chars, nullptr);
  ASSERT_NE(line.chars->next, nullptr);
  EXPECT_EQ(line.chars->next->codes[0], 6587);  // the small o ending the call becomes the full stop
  delete line.chars->next;
  delete line.chars;
}

}  // namespace
}  // namespace glyphjp
