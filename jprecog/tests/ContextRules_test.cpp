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
  const Box tsuLow{110, 20, 20};
  const ContextCase cases[] = {
      {"he between katakana", kKa, 6410, kTa, false, 6493},
      {"katakana he between hiragana", kHiraKa, 6493, kHiraKi, false, 6410},
      {"he between kanji stays", kKanji, 6410, kKanji, false, 6410},
      {"ri between katakana", kKa, 6428, kTa, false, 6511},
      {"ri with katakana on one side stays", kKa, 6428, kKanji, false, 6428},
      {"chikara between kana", kHiraKa, 2866, kHiraKi, false, kKa},
      {"hachi between katakana", kKa, 2267, kTa, false, 6484},
      {"yuu between kana", kHiraKa, 2753, kHiraKi, false, kTa},
      {"ichi between kana is the long-vowel mark", kHiraKa, 75, kHiraKi, false, 6612},
      {"minus between katakana", kKa, 6645, kTa, false, 6612},
      {"flat minus after a kanji", kKanji, 6645, kKanji, false, 75, flat},
      {"bar between capitals", 6534, 6619, 6535, false, 6542},
      {"l between digits stays here", 6526, 6571, 6527, false, 6571},
      {"tall l between kana in vertical text", kHiraKa, 6571, kHiraKi, true, 6612, tall},
      {"bar between kana in vertical text", kHiraKa, 6619, kHiraKi, true, 6613, tall},
      {"small o after a kanji at the end of a line", kKanji, 6574, kNone, false, 6587, small, kEndOfList, 0},
      {"degree sign after a kanji in vertical text", kKanji, 6659, kKanji, true, 6587, small},
      {"low full stop with a comma behind it", kKanji, 6589, kKanji, false, 6588, dotLow, 6588},
      {"middle dot on the base line", kKanji, 6590, kKanji, false, 6589, dotLow},
      {"middle dot in the middle stays", kKanji, 6590, kKanji, false, 6590, dotMiddle},
      {"no between kanji", kKanji, 6483, kKanji, false, 6787},
      {"no between kana stays", kHiraKa, 6483, kHiraKi, false, 6483},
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
