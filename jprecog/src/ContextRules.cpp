// The context rules in their fixed order, then the small/large kana settlement.
#include "ContextRules.h"

#include <algorithm>
#include <cstdlib>

#include "CandidateList.h"
#include "CodeIndex.h"
#include "CodeNames.h"

namespace glyphjp {
namespace {

// A missing neighbour's code. LeadByte reads 0 for it, so IsDoubleByte, IsDigit, IsUpper and the
// set tests are false for it, yet a test such as p < kHiraganaFirst holds.
constexpr int kNoCode = -1;
constexpr int kDash = kHorizontalBar, kLongVowel = kProlongedSoundMark;
constexpr int kLongVowelVertical = kProlongedSoundMarkVertical, kFullStop = kIdeographicFullStop;
constexpr int kMiddleDot = kKatakanaMiddleDot, kPeriod = kFullwidthFullStop, kComma = kFullwidthComma;
constexpr int kOne = Ascii('1'), kCapitalI = Ascii('I'), kSmallL = Ascii('l'), kBar = kFullwidthVerticalLine;

int CodeOf(const RingSlot* slot) { return slot != nullptr ? slot->Code() : kNoCode; }

// Box values of a neighbour; only read after checking it is there.
int Along(const BoxRecord& b) { return b.alongExtent; }
int Across(const BoxRecord& b) { return b.acrossExtent; }

// One correction of M: p and n are the neighbours' codes (kNoCode when null), and tested starts as
// M's code. The rules compare tested but write code(), so a later write replaces an earlier one.
// Only rule 7 and Rule13, which also set tested, change what later rules see. Wm and Hm are M's
// physical width and height.
struct Rules {
  const RingSlot* P;
  RingSlot& M;
  const RingSlot* N;
  const ContextEnv& env;
  int p, n;  // the neighbours' codes
  int tested;
  bool V;
  int Wm, Hm;

  int& code() { return M.codes[0]; }
  const BoxRecord& mb() const { return M.box; }
  bool bothKanaOrDash() const { return InKanaOrDashSet(p) && InKanaOrDashSet(n); }

  // centre(x) of the full-stop rules: pos = across start (horizontal) or its left edge (vertical).
  int Centre(const BoxRecord& b) const {
    // For example, acrossStart 100 and acrossExtent 20 give a centre of 110 in horizontal text and
    // 90 in vertical text.
    const int pos = V ? b.acrossStart - b.acrossExtent : b.acrossStart;
    return pos + b.acrossExtent / 2;
  }
  // The reference centre by the current box index; 0 when a box it needs is missing.
  int ReferenceCentre() const {
    // Box index 1 uses only the next box and index 0 only the previous one; any other index needs
    // both boxes and averages their centres.
    const int index = env.currentBoxIndex;
    if (index == 1) return N != nullptr ? Centre(N->box) : 0;
    if (index == 0) return P != nullptr ? Centre(P->box) : 0;
    if (P == nullptr || N == nullptr) return 0;
    return (Centre(P->box) + Centre(N->box)) / 2;
  }

  void Run();
  void Rule6();
  void Rule12();
  void Rule13();
  void Rule22();
};

void Rules::Rule6() {
  const bool pDouble = IsDoubleByte(p), nDouble = IsDoubleByte(n);
  bool toStep3 = false;
  // Two numerals around M make it a dash in vertical text and end the rule there; in horizontal
  // text they only skip the tall-box dash test below.
  if (InNumeralSet(p) && InNumeralSet(n)) {
    if (V) {
      code() = kDash;
      return;
    }
    toStep3 = true;
  }
  // pDouble and nDouble can hold only when both neighbours exist, since a missing one's code has
  // no double-byte lead, so P and N are non-null when their boxes are read.
  if (!toStep3 && V && Hm > 4 * Wm && pDouble && nDouble &&
      ((Along(N->box) > 4 * Across(N->box) && p < kHiraganaFirst) ||
       (Along(P->box) > 4 * Across(P->box) && n < kHiraganaFirst))) {
    code() = kDash;
  }
  // This can replace the dash just written, because the last write stands.
  if (V && ((InKanaOrDashSet(p) && nDouble) || (InKanaOrDashSet(n) && pDouble))) code() = kLongVowel;
  if (pDouble && nDouble && code() == kSmallL && !V) code() = kOne;
}

void Rules::Rule12() {
  const int t = mb().lineThickness / 3;
  // Only a dot smaller than a third of the line thickness both ways is tested; for a thickness of
  // 30, both extents must be under 10.
  if (!(Across(mb()) < t && Along(mb()) < t)) return;
  const RingSlot* reference = nullptr;
  if (N != nullptr && Across(N->box) > env.metrics.hc) {
    reference = N;
  } else if (P != nullptr && Across(P->box) > env.metrics.hc) {
    reference = P;
  }
  auto edge = [&](const BoxRecord& b) {
    return V ? b.acrossStart - b.acrossExtent : b.acrossStart + b.acrossExtent;
  };
  // For example, an across extent of 6 and s of 40 give a tolerance of max(6, 8) = 8.
  const int tol = std::max(Across(mb()), env.metrics.s / 5);
  if ((reference != nullptr && std::abs(edge(mb()) - edge(reference->box)) < tol) ||
      std::abs(edge(mb()) - env.metrics.acrossEnd) < tol) {
    code() = kPeriod;
  }
}

void Rules::Rule13() {
  const int t = mb().lineThickness / 2;
  if (!(Across(mb()) < t && Along(mb()) < t)) return;
  // A missing neighbour counts as low here, since kNoCode is below kDigitsAndLettersFirst.
  auto lowOrRound = [](int c) { return c < kDigitsAndLettersFirst || InRoundOrBarSet(c); };
  int ref = 0;
  if ((lowOrRound(p) && lowOrRound(n)) || (IsDigit(p) && IsDigit(n))) {
    ref = ReferenceCentre();
  } else if (env.currentBoxIndex == 1 && N != nullptr && (n < kDigitsAndLettersFirst || !IsDoubleByte(n))) {
    ref = Centre(N->box);
  }
  // A ref of 0 means no reference was found; a dot 6 across needs its centre within 6 of ref.
  // Setting tested to the middle dot also keeps Rule22's period branch from running.
  if (ref > 0 && std::abs(Centre(mb()) - ref) < std::min(Across(mb()), 8)) {
    code() = kMiddleDot;
    tested = kMiddleDot;
  }
}

void Rules::Rule22() {
  if (V || !((tested == kPeriod && IsDoubleByte(p)) || tested == kKatakanaSmallU)) return;
  // The reference centre, on across starts (horizontal text).
  const int ref = ReferenceCentre();
  // For example, ref 50 and an across extent of 10 require an acrossStart above 55.
  if (!(ref > 0 && mb().acrossStart > ref + Across(mb()) / 2)) return;  // only a glyph that sits low
  if (tested == kPeriod && (M.codes[1] == kComma || Hm >= Wm + 2)) code() = kComma;
  if (tested == kKatakanaSmallU && Wm < 15 && Hm < 15) code() = kFullStop;
}

void Rules::Run() {
  const int s = env.metrics.s;
  if (tested == kKanjiIchi && InKanaSet(p) && InKanaSet(n) && !V) code() = kLongVowel;           // 1
  if (tested == kKanjiHitoashi && (InKatakanaSet(p) || InKatakanaSet(n))) code() = kKatakanaRu;  // 2
  // 3: hiragana へ べ ぺ among katakana become katakana ヘ ベ ペ, and back among hiragana (5).
  if (tested >= kHiraganaHe && tested <= kHiraganaPe && (InKatakanaSet(p) || InKatakanaSet(n))) {
    // The three forms follow each other in both scripts, so the offset carries over: ぺ, two past
    // へ, becomes the code two past ヘ, which is ペ.
    code() = tested - kHiraganaHe + kKatakanaHe;
  }
  if (tested == kHiraganaRi && InKatakanaSet(p) && InKatakanaSet(n)) code() = kKatakanaRi;  // 4
  // Rule 5 compares tested, which rules 3 and 4 leave unchanged, so it never undoes their writes;
  // a hiragana へ with katakana on one side and hiragana on the other stays katakana.
  if (InHiraganaSet(p) || InHiraganaSet(n)) {                                               // 5
    if (tested >= kKatakanaHe && tested <= kKatakanaPe) code() = tested - kKatakanaHe + kHiraganaHe;
    if (tested == kKatakanaRi) code() = kHiraganaRi;
  }
  if (tested == kOne || tested == kCapitalI || tested == kSmallL || tested == kBar) Rule6();  // 6
  if (tested == kBar) {                                                                       // 7
    if (IsUpper(p) && IsUpper(n)) {
      // tested is updated too, so rule 8 treats the bar as the letter it became.
      code() = tested = kCapitalI;
    } else if (IsLower(p) && IsLower(n)) {
      code() = tested = kSmallL;
    } else if (V) {
      code() = kDash;
    }
  }
  if (V && (tested == kCapitalI || tested == kSmallL) && p == kDash) code() = kDash;  // 8
  const uint8_t lead = LeadByte(tested);
  // IsDoubleByte(p) implies that P exists. For example, P with along 60 and across 45 gives lim =
  // max(15, 20 + 3) = 23.
  if ((lead == 'o' || lead == '0' || lead == 'O') && IsDoubleByte(p)) {  // 9
    const int lim = std::max(15, std::max(Along(P->box) / 3, Across(P->box) / 3) + 3);
    if (Along(mb()) <= lim && Across(mb()) <= lim && (IsDoubleByte(n) || env.currentBoxIndex == 0)) {
      code() = kFullStop;
    }
  }
  bool toRule24 = false;
  if (tested == kFullwidthHyphenMinus) {  // 10
    if ((p < kHiraganaFirst || n < kHiraganaFirst) && Wm > 3 * Hm) {
      code() = kKanjiIchi;
    } else if (V) {
      // A vertical hyphen-minus skips rules 11 to 23 and goes on to rule 24.
      toRule24 = true;
    } else if (bothKanaOrDash()) {
      code() = kLongVowel;
    }
  }
  if (!toRule24) {
    if (V && (tested == kLongVowelVertical || tested == kLongVowel) && n == kCodeZero) code() = kOne;  // 11
    if (tested == kMiddleDot) {                                                                        // 12
      Rule12();
    } else if (tested == kPeriod) {  // 13
      Rule13();
    }
    if (V && (tested == kLongVowelVertical || tested == kDash) && p != kDash && n != kDash) {  // 14
      if (!IsDoubleByte(p) && !IsDoubleByte(n)) {
        code() = kSmallL;
      } else if (!InKanaOrDashSet(p)) {
        if (IsLower(n) || IsLower(p)) {
          code() = kSmallL;
        } else if (IsUpper(n) || IsUpper(p)) {
          code() = kCapitalI;
        }
      }
    }
    if (tested == kKanjiChikara && (InKanaOrDashSet(p) || InKanaOrDashSet(n))) code() = kKatakanaKa;  // 15
    if ((tested == kDegreeSign || tested == kSemiVoicedSoundMark) && !IsDigit(p)) {                   // 16
      if (V) {
        code() = kFullStop;
      } else if (P != nullptr &&
                 (P->box.acrossStart + Across(P->box)) - (mb().acrossStart + Across(mb())) <= s / 5) {
        code() = kFullStop;
      }
    }
    if (V && (tested == kFullwidthRightSquareBracket || tested == kRightBlackLenticularBracket) &&
        Hm > 3 * Wm) {
      code() = kLongVowelVertical;  // 17
    }
    // Checking M.codes[1] against kEndOfList keeps codes[2] from being read past the list's end.
    if (tested == Ascii('r') && IsDoubleByte(p) && std::abs(mb().acrossStart - mb().lineAcross) <= s / 5 &&
        (M.codes[1] == kLeftCornerBracket ||
         (M.codes[1] != kEndOfList && M.codes[2] == kLeftCornerBracket))) {
      code() = kLeftCornerBracket;  // 18
    }
    if (V && (tested == Ascii('f') || tested == Ascii('t')) && Hm > 3 * Wm && InKanaOrDashSet(p)) {  // 19
      code() = kLongVowelVertical;
    }
    if (tested == kKatakanaNo) {  // 20: ノ away from kana is a slash
      if (!((InKanaOrDashSet(p) || InKanaOrDashSet(n)) && p != kKatakanaNo && n != kKatakanaNo)) {
        code() = ExtraSymbol('/');
      }
    } else if (tested == Ascii('L') && IsDoubleByte(p) && n == kHiraganaTe) {  // 21: L before て is し
      code() = kHiraganaShi;
    }
    Rule22();
    // Nearly square: for a Wm of 30, Hm must differ from it by under 10.
    if (tested == Ascii('7') && (n == kKatakanaSmallA || bothKanaOrDash()) && std::abs(Hm - Wm) < Wm / 3) {
      code() = kKatakanaFu;  // 23
    }
  }
  if (bothKanaOrDash()) {  // 24: kanji among kana that are the kana they look like
    static constexpr int kLookAlikes[][2] = {{kKanjiYuu, kKatakanaTa},
                                             {kKanjiKou, kKatakanaE},
                                             {kKanjiHachi, kKatakanaHa},
                                             {kKanjiNi, kKatakanaNi},
                                             {kKanjiMu, kKatakanaMu}};
    for (const auto& [kanji, kana] : kLookAlikes) {
      if (tested == kanji) code() = kana;
    }
  }
}

}  // namespace

// Code − 1, except カ, whose small form ヵ is not the code before it.
int SmallFormOf(int code) { return code == kKatakanaKa ? kKatakanaSmallKa : code - 1; }

void CorrectByContext(const RingContext& context, const ContextEnv& env) {
  RingSlot& m = *context.middle;
  const PhysicalSize size = PhysicalSizeOf(m.box);
  // The rules take p, n and tested from the slots as they are now; CorrectSlot then runs on the
  // code the rules left.
  Rules rules{context.previous,     m,        context.next, env,        CodeOf(context.previous),
              CodeOf(context.next), m.Code(), env.vertical, size.width, size.height};
  rules.Run();
  CorrectSlot(context, env);
}

void CorrectSlot(const RingContext& context, const ContextEnv& env) {
  const RingSlot* P = context.previous;
  const RingSlot* N = context.next;
  RingSlot& M = *context.middle;
  const int p = CodeOf(P), n = CodeOf(N);
  int& c = M.codes[0];
  const bool V = env.vertical;
  const int mt = M.box.acrossStart, ma = M.box.acrossExtent;
  // A small kana with no kana before it becomes large, and nothing else is tested; small tsu is
  // exempt.
  if (!InKanaSet(p) && InSmallKanaSet(c) && c != kHiraganaSmallTsu && c != kKatakanaSmallTsu) {
    c = LargeFormOf(c);
    return;
  }
  bool madeSmall = false;
  // Except at box index 1, a large kana after a non-small kana is made small by its position
  // against P; InKanaSet(p) implies that P exists.
  if (env.currentBoxIndex != 1 && InLargeKanaSet(c) && c != kHiraganaTsu && c != kKatakanaTsu &&
      InKanaSet(p) && !InSmallKanaSet(p)) {
    const int pt = P->box.acrossStart, pa = P->box.acrossExtent;
    const int e = (pt + pa) - (mt + ma), b = mt - pt;
    // e compares the far across edges and b the starts. Horizontal example: pt 100, pa 40, mt 110
    // and ma 25 give b = 10 and e = 5; 70 > 40 and 11 > 10, so M becomes small.
    if (V ? (7 * e > pa && e > b) : (7 * b > pa && b + 1 > 2 * e)) {
      c = SmallFormOf(c);
      madeSmall = true;
    }
  }
  // Tsu, or a large kana after フ, is measured against N instead, unless it was just made small;
  // InKanaSet(n) implies that N exists.
  if ((c == kHiraganaTsu || c == kKatakanaTsu || (p == kKatakanaFu && InLargeKanaSet(c))) && !madeSmall &&
      InKanaSet(n)) {
    const int nt = N->box.acrossStart, na = N->box.acrossExtent;
    const int e = (nt + na) - (mt + ma), b = mt - nt;
    if (V ? (7 * e > na && e > b) : (7 * b > na && b > e)) c = SmallFormOf(c);
  }
}

void CorrectByContext(CandidateRing& ring, int n, bool hasNext, const ContextEnv& env) {
  RingContext context;
  context.middle = &ring.SlotFor(n + 2);
  // P exists only from n = 2 on, and N only when hasNext is true.
  if (n - 2 >= 0) context.previous = &ring.SlotFor(n + 1);
  if (hasNext) context.next = &ring.SlotFor(n);
  CorrectByContext(context, env);
}

}  // namespace glyphjp
