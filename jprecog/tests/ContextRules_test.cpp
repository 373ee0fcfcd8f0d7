// The context rules as one table of glyphs: previous, middle, next -> corrected.
#include <gtest/gtest.h>

#include <optional>

#include "CandidateList.h"
#include "CharacterCodes.h"
#include "CodeIndex.h"
#include "ContextRules.h"

namespace glyphjp {
namespace {

// As previous or next, kNone makes Corrected pass a null neighbour, as at the start or end of a
// line.
constexpr int kNone = -1;  // no neighbour there

using testing::CodeOf;
int C(const char* character) { return CodeOf(character); }
// CodeOf with true asks for the vertical form, which has its own code, as for ー.
int V(const char* character) { return CodeOf(character, true); }  // the vertical form

// A box in line coordinates; across runs down the page (or leftwards in vertical text).
struct Box {
  // The default box starts at 100 and is 30 each way. That matches the line Slot builds
  // (lineAcross 100, thickness 30), so a default box fills the line from 100 to 130.
  int acrossStart = 100, acrossExtent = 30, alongExtent = 30;
};

// One row of the table. Every field after expected has a default, so most rows give only six
// values.
struct ContextCase {
  const char* name;
  int previous, middle, next;
  bool vertical;
  int expected;
  Box middleBox{};
  // This becomes the middle slot's second candidate. The default kEndOfList leaves the middle with
  // one candidate.
  int secondCandidate = kEndOfList;
  // This goes to env.currentBoxIndex. The default 5 keeps the middle away from the line's start,
  // and only two rows set 0 or 1.
  int currentBoxIndex = 5;
  // Every row in the table leaves this at the default box.
  Box nextBox{};
};

// Builds a slot whose candidate list is code, second, then kEndOfList. The box fields are int16_t
// and uint16_t, so the Box values must fit those ranges.
RingSlot Slot(int code, const Box& b, bool vertical, int second = kEndOfList) {
  RingSlot slot;
  slot.codes = {code, second, kEndOfList};
  if (second == kEndOfList) slot.codes[1] = kEndOfList;
  slot.box.acrossStart = static_cast<int16_t>(b.acrossStart);
  slot.box.acrossExtent = static_cast<uint16_t>(b.acrossExtent);
  slot.box.alongExtent = static_cast<uint16_t>(b.alongExtent);
  // The fixed line position (across 100, thickness 30) is what each case's box is measured
  // against.
  slot.box.lineThickness = 30;
  slot.box.lineAcross = 100;
  slot.box.attribute = vertical ? kAttributeVertical : 0;
  return slot;
}

// Builds the three slots, runs CorrectByContext on the middle in place, then reads the middle's
// first code. The previous slot always gets the default box, and the next slot gets nextBox.
int Corrected(const ContextCase& c) {
  // Called before each correction, so no case depends on an earlier one having filled the extra
  // codes.
  FillExtraCodes();
  const RingSlot p = Slot(c.previous, Box{}, c.vertical);
  RingSlot m = Slot(c.middle, c.middleBox, c.vertical, c.secondCandidate);
  const RingSlot n = Slot(c.next, c.nextBox, c.vertical);
  ContextEnv env;
  env.vertical = c.vertical;
  env.currentBoxIndex = c.currentBoxIndex;
  env.metrics.hc = 15;
  env.metrics.s = 30;
  // 130 is the end of the default line: acrossStart 100 plus thickness 30.
  env.metrics.acrossEnd = 130;
  // The slots for kNone neighbours are still built but are left out of the context.
  RingContext context{c.previous != kNone ? &p : nullptr, &m, c.next != kNone ? &n : nullptr};
  CorrectByContext(context, env);
  return m.Code();
}

TEST(ContextRules, CorrectTheMiddleCharacterByItsNeighbours) {
  const int kKanji = C("宇"), kKa = C("カ"), kTa = C("タ"), kHiraKa = C("か"), kHiraKi = C("き");
  const int kDash = C("―"), kCapitalA = C("A"), kSmallA = C("a");
  // The fields are {acrossStart, acrossExtent, alongExtent}. dotLow spans 125 to 130 and touches
  // the line's end, which is the base line in horizontal text. dotMiddle spans 112 to 117 around
  // the line's middle, 115. flat and tall are thin across and full along.
  const Box small{120, 8, 8}, flat{110, 5, 30}, tall{100, 6, 30}, dotLow{125, 5, 5}, dotMiddle{112, 5, 5};
  // tsuLow and belowTop span 110 to 130: they reach the line's end but start 10 below its top at
  // 100. dotTop starts right at the top.
  const Box tsuLow{110, 20, 20}, dotMiddleVertical{88, 5, 5}, dotTop{100, 8, 8}, belowTop{110, 20, 20};
  // Each row reads: name, previous, middle, next, vertical, expected, then the optional middle
  // box, second candidate, box index and next box.
  const ContextCase cases[] = {
      {"he between katakana", kKa, C("へ"), kTa, false, C("ヘ")},
      {"katakana he between hiragana", kHiraKa, C("ヘ"), kHiraKi, false, C("へ")},
      {"he between kanji stays", kKanji, C("へ"), kKanji, false, C("へ")},
      {"ni-legs after a katakana is ru", kKa, C("儿"), kKanji, false, C("ル")},
      {"ni-legs between hiragana stays", kHiraKa, C("儿"), kHiraKi, false, C("儿")},
      {"ri between katakana", kKa, C("り"), kTa, false, C("リ")},
      {"ri with katakana on one side stays", kKa, C("り"), kKanji, false, C("り")},
      {"chikara between kana", kHiraKa, C("力"), kHiraKi, false, kKa},
      {"hachi between katakana", kKa, C("八"), kTa, false, C("ハ")},
      {"yuu between kana", kHiraKa, C("夕"), kHiraKi, false, kTa},
      {"kou between kana", kHiraKa, C("工"), kHiraKi, false, C("エ")},
      {"ni between kana", kKa, C("二"), C("ー"), false, C("ニ")},
      {"ni between kanji stays", kKanji, C("二"), kKanji, false, C("二")},
      {"mu between kana", kHiraKa, C("厶"), kTa, false, C("ム")},
      {"ichi between kana is the long-vowel mark", kHiraKa, C("一"), kHiraKi, false, C("ー")},
      {"minus between katakana", kKa, C("－"), kTa, false, C("ー")},
      {"flat minus after a kanji", kKanji, C("－"), kKanji, false, C("一"), flat},
      {"long-vowel mark before 0 in vertical text", kKanji, C("ー"), C("0"), true, C("1")},
      {"vertical-form long-vowel mark before 0", kKanji, V("ー"), C("0"), true, C("1")},
      {"long-vowel mark before 0 in horizontal text stays", kKanji, C("ー"), C("0"), false, C("ー")},
      {"vertical-form long-vowel mark between digits is l here", C("1"), V("ー"), C("0"), true, C("l")},
      {"dash between digits in vertical text", C("2"), kDash, C("3"), true, C("l")},
      {"dash before a small letter in vertical text", kKanji, kDash, kSmallA, true, C("l")},
      {"dash before a capital in vertical text", kKanji, kDash, kCapitalA, true, C("I")},
      {"dash after a kana before a capital stays", kHiraKa, kDash, kCapitalA, true, kDash},
      {"dash after a dash stays", kDash, kDash, kCapitalA, true, kDash},
      {"vertical-form long-vowel mark between kanji stays", kKanji, V("ー"), kKanji, true, V("ー")},
      {"bar between capitals", C("A"), C("｜"), C("B"), false, C("I")},
      {"l between digits stays here", C("2"), C("l"), C("3"), false, C("l")},
      {"tall l between kana in vertical text", kHiraKa, C("l"), kHiraKi, true, C("ー"), tall},
      {"bar between kana in vertical text", kHiraKa, C("｜"), kHiraKi, true, C("―"), tall},
      {"I after a dash in vertical text", kDash, C("I"), kKanji, true, kDash},
      {"I after a dash in horizontal text stays", kDash, C("I"), kKanji, false, C("I")},
      {"small o after a kanji at the end of a line", kKanji, C("o"), kNone, false, C("。"), small, kEndOfList,
       0},
      {"degree sign after a kanji in vertical text", kKanji, C("°"), kKanji, true, C("。"), small},
      {"semi-voiced mark at the foot of a kanji", kKanji, C("゜"), kKanji, false, C("。"), small},
      {"degree sign at the top after a kanji stays", kKanji, C("°"), kKanji, false, C("°"), dotTop},
      {"degree sign after a digit stays", C("1"), C("°"), kKanji, false, C("°"), small},
      {"low full stop with a comma behind it", kKanji, C("．"), kKanji, false, C("，"), dotLow, C("，")},
      {"middle dot on the base line", kKanji, C("・"), kKanji, false, C("．"), dotLow},
      {"middle dot in the middle stays", kKanji, C("・"), kKanji, false, C("・"), dotMiddle},
      {"full stop in the middle between kanji", kKanji, C("．"), kKanji, false, C("・"), dotMiddle},
      {"full stop in the middle in vertical text", kKanji, C("．"), kKanji, true, C("・"), dotMiddleVertical},
      {"low full stop between kanji stays", kKanji, C("．"), kKanji, false, C("．"), dotLow},
      {"decimal point between digits stays", C("1"), C("．"), C("2"), false, C("．"), dotLow},
      {"full stop level with the next kanji, second box", kCapitalA, C("．"), kKanji, false, C("・"),
       dotMiddle, kEndOfList, 1},
      {"full stop after a letter, later in the line, stays", kCapitalA, C("．"), kKanji, false, C("．"),
       dotMiddle},
      {"tall closing bracket in vertical text", kKanji, C("］"), kKanji, true, V("ー"), tall},
      {"tall lenticular bracket in vertical text", kHiraKa, C("】"), kHiraKi, true, V("ー"), tall},
      {"flat closing bracket in horizontal text stays", kKanji, C("］"), kKanji, false, C("］"), tall},
      {"r at the line top, opening bracket second", kKanji, C("r"), kKanji, false, C("「"), Box{}, C("「")},
      {"r below the line top stays", kKanji, C("r"), kKanji, false, C("r"), belowTop, C("「")},
      {"r after a letter stays", kCapitalA, C("r"), kKanji, false, C("r"), Box{}, C("「")},
      {"tall t after a kana in vertical text", kHiraKa, C("t"), kKanji, true, V("ー"), tall},
      {"tall f after a kanji stays", kKanji, C("f"), kHiraKa, true, C("f"), tall},
      {"no between kanji", kKanji, C("ノ"), kKanji, false, C("/")},
      {"no between kana stays", kHiraKa, C("ノ"), kHiraKi, false, C("ノ")},
      {"L between a kanji and te", kKanji, C("L"), C("て"), false, C("し")},
      {"L between a letter and te stays", kCapitalA, C("L"), C("て"), false, C("L")},
      {"seven between kana", kHiraKa, C("7"), kHiraKi, false, C("フ")},
      {"small ya at the start of a call", kNone, C("ゃ"), kHiraKa, false, C("や")},
      {"small ke after a kanji", kKanji, C("ヶ"), kNone, false, C("ケ")},
      {"tsu level with the next kana stays", kKanji, C("つ"), kHiraKa, false, C("つ")},
      {"tsu sitting low before a kana", kKanji, C("つ"), kHiraKa, false, C("っ"), tsuLow},
  };
  // Each failure is labelled with its row's name.
  for (const ContextCase& c : cases) EXPECT_EQ(Corrected(c), c.expected) << c.name;
}

// The same rule as the small o row, run through the ring. The o is the last slot pushed, so Finish
// must correct it with no next slot.
TEST(ContextRules, TheRingFormHasNoNextCharacterAtTheEnd) {
  FillExtraCodes();
  CandidateRing ring;
  // The ring is reset before its first Push.
  ring.Reset();
  kvx::_lineinfo line{};
  // Both candidate lists end in kEndOfList, and the same d array is given with each of them.
  const int kanji[] = {C("宇"), kEndOfList}, o[] = {C("o"), kEndOfList}, d[] = {30, 0};
  BoxRecord big{}, little{};
  // The big box is 30 by 30 and fills the 30-thick line. The little box is 8 by 8, the same size
  // as the small box in the table test.
  big.acrossExtent = big.alongExtent = big.lineThickness = little.lineThickness = 30;
  little.acrossExtent = little.alongExtent = 8;
  ContextEnv env;
  ring.Push(0, kanji, d, big, &line, env);
  ring.Push(1, o, d, little, &line, env);
  // Finish is given 2, the number of slots pushed, and links the results into line.chars.
  ring.Finish(2, env, false);
  // The results are linked nodes reached through line.chars, so both must be present before they
  // are read and freed.
  ASSERT_NE(line.chars, nullptr);
  ASSERT_NE(line.chars->next, nullptr);
  EXPECT_EQ(line.chars->next->codes[0], C("。"));  // the small o ending the call becomes the full stop
  // The test frees both nodes itself, next first, since nothing else here releases them.
  delete line.chars->next;
  delete line.chars;
}

}  // namespace
}  // namespace glyphjp
