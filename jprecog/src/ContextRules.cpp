// The context rules in their fixed order, then the small/large kana settlement.
#include "ContextRules.h"

#include <algorithm>
#include <cstdlib>

#include "CandidateList.h"
#include "CodeIndex.h"

namespace glyphjp {
namespace {

constexpr int kNoCode = -1;
constexpr int kDash = 6613, kLongVowel = 6612, kLongVowelVertical = 6693, kFullStop = 6587;
constexpr int kMiddleDot = 6590, kPeriod = 6589, kComma = 6588;
constexpr int kOne = 6525, kCapitalI = 6542, kSmallL = 6571, kBar = 6619;

int CodeOf(const RingSlot* slot) { return slot != nullptr ? slot->Code() : kNoCode; }

// Box values of a neighbour; only read after checking it is there.
int Along(const BoxRecord& b) { return b.alongExtent; }
int Across(const BoxRecord& b) { return b.acrossExtent; }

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
    const int pos = V ? b.acrossStart - b.acrossExtent : b.acrossStart;
    return pos + b.acrossExtent / 2;
  }
  // The reference centre by the current box index; 0 when a box it needs is missing.
  int ReferenceCentre() const {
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
  if (InNumeralSet(p) && InNumeralSet(n)) {
    if (V) {
      code() = kDash;
      return;
    }
    toStep3 = true;
  }
  if (!toStep3 && V && Hm > 4 * Wm && pDouble && nDouble &&
      ((Along(N->box) > 4 * Across(N->box) && p < kHiraganaFirst) ||
       (Along(P->box) > 4 * Across(P->box) && n < kHiraganaFirst))) {
    code() = kDash;
  }
  if (V && ((InKanaOrDashSet(p) && nDouble) || (InKanaOrDashSet(n) && pDouble))) code() = kLongVowel;
  if (pDouble && nDouble && code() == kSmallL && !V) code() = kOne;
}

void Rules::Rule12() {
  const int t = mb().lineThickness / 3;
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
  const int tol = std::max(Across(mb()), env.metrics.s / 5);
  if ((reference != nullptr && std::abs(edge(mb()) - edge(reference->box)) < tol) ||
      std::abs(edge(mb()) - env.metrics.acrossEnd) < tol) {
    code() = kPeriod;
  }
}

void Rules::Rule13() {
  const int t = mb().lineThickness / 2;
  if (!(Across(mb()) < t && Along(mb()) < t)) return;
  auto lowOrRound = [](int c) { return c < kDigitsAndLettersFirst || InRoundOrBarSet(c); };
  int ref = 0;
  if ((lowOrRound(p) && lowOrRound(n)) || (IsDigit(p) && IsDigit(n))) {
    ref = ReferenceCentre();
  } else if (env.currentBoxIndex == 1 && N != nullptr && (n < kDigitsAndLettersFirst || !IsDoubleByte(n))) {
    ref = Centre(N->box);
  }
  if (ref > 0 && std::abs(Centre(mb()) - ref) < std::min(Across(mb()), 8)) {
    code() = kMiddleDot;
    tested = kMiddleDot;
  }
}

void Rules::Rule22() {
  if (V || !((tested == kPeriod && IsDoubleByte(p)) || tested == 6442)) return;
  // The reference centre, on across starts (horizontal text).
  const int ref = ReferenceCentre();
  if (!(ref > 0 && mb().acrossStart > ref + Across(mb()) / 2)) return;  // only a glyph that sits low
  if (tested == kPeriod && (M.codes[1] == kComma || Hm >= Wm + 2)) code() = kComma;
  if (tested == 6442 && Wm < 15 && Hm < 15) code() = kFullStop;
}

void Rules::Run() {
  const int s = env.metrics.s;
  if (tested == 75 && InKanaSet(p) && InKanaSet(n) && !V) code() = kLongVowel;       // 1
  if (tested == 3083 && (InKatakanaSet(p) || InKatakanaSet(n))) code() = 6512;       // 2
  if (tested >= 6410 && tested <= 6412 && (InKatakanaSet(p) || InKatakanaSet(n))) {  // 3
    code() = tested - 6410 + 6493;
  }
  if (tested == 6428 && InKatakanaSet(p) && InKatakanaSet(n)) code() = 6511;  // 4
  if (InHiraganaSet(p) || InHiraganaSet(n)) {                                 // 5
    if (tested >= 6493 && tested <= 6495) code() = tested - 6493 + 6410;
    if (tested == 6511) code() = 6428;
  }
  if (tested == kOne || tested == kCapitalI || tested == kSmallL || tested == kBar) Rule6();  // 6
  if (tested == kBar) {                                                                       // 7
    if (IsUpper(p) && IsUpper(n)) {
      code() = tested = kCapitalI;
    } else if (IsLower(p) && IsLower(n)) {
      code() = tested = kSmallL;
    } else if (V) {
      code() = kDash;
    }
  }
  if (V && (tested == kCapitalI || tested == kSmallL) && p == kDash) code() = kDash;  // 8
  const uint8_t lead = LeadByte(tested);
  if ((lead == 'o' || lead == '0' || lead == 'O') && IsDoubleByte(p)) {  // 9
    const int lim = std::max(15, std::max(Along(P->box) / 3, Across(P->box) / 3) + 3);
    if (Along(mb()) <= lim && Across(mb()) <= lim && (IsDoubleByte(n) || env.currentBoxIndex == 0)) {
      code() = kFullStop;
    }
  }
  bool toRule24 = false;
  if (tested == 6645) {  // 10
    if ((p < kHiraganaFirst || n < kHiraganaFirst) && Wm > 3 * Hm) {
      code() = 75;
    } else if (V) {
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
    if (tested == 2866 && (InKanaOrDashSet(p) || InKanaOrDashSet(n))) code() = 6448;  // 15
    if ((tested == 6659 || tested == 6596) && !IsDigit(p)) {                          // 16
      if (V) {
        code() = kFullStop;
      } else if (P != nullptr &&
                 (P->box.acrossStart + Across(P->box)) - (mb().acrossStart + Across(mb())) <= s / 5) {
        code() = kFullStop;
      }
    }
    if (V && (tested == 6631 || tested == 6643) && Hm > 3 * Wm) code() = kLongVowelVertical;  // 17
    if (tested == 6577 && IsDoubleByte(p) && std::abs(mb().acrossStart - mb().lineAcross) <= s / 5 &&
        (M.codes[1] == 6638 || (M.codes[1] != kEndOfList && M.codes[2] == 6638))) {
      code() = 6638;  // 18
    }
    if (V && (tested == 6565 || tested == 6579) && Hm > 3 * Wm && InKanaOrDashSet(p)) {  // 19
      code() = kLongVowelVertical;
    }
    if (tested == 6483) {  // 20
      if (!((InKanaOrDashSet(p) || InKanaOrDashSet(n)) && p != 6483 && n != 6483)) code() = 6787;
    } else if (tested == 6545 && IsDoubleByte(p) && n == 6392) {  // 21
      code() = 6377;
    }
    Rule22();
    if (tested == 6531 && (n == 6438 || bothKanaOrDash()) && std::abs(Hm - Wm) < Wm / 3) code() = 6490;  // 23
  }
  if (bothKanaOrDash()) {  // 24
    static constexpr int kLookAlikes[][2] = {
        {2753, 6468}, {854, 6445}, {2267, 6484}, {2150, 6480}, {3203, 6501}};
    for (const auto& [kanji, kana] : kLookAlikes) {
      if (tested == kanji) code() = kana;
    }
  }
}

}  // namespace

int SmallFormOf(int code) { return code == 6448 ? 6522 : code - 1; }

void CorrectByContext(const RingContext& context, const ContextEnv& env) {
  RingSlot& m = *context.middle;
  const PhysicalSize size = PhysicalSizeOf(m.box);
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
  if (!InKanaSet(p) && InSmallKanaSet(c) && c != 6389 && c != 6472) {
    c = LargeFormOf(c);
    return;
  }
  bool madeSmall = false;
  if (env.currentBoxIndex != 1 && InLargeKanaSet(c) && c != 6390 && c != 6473 && InKanaSet(p) &&
      !InSmallKanaSet(p)) {
    const int pt = P->box.acrossStart, pa = P->box.acrossExtent;
    const int e = (pt + pa) - (mt + ma), b = mt - pt;
    if (V ? (7 * e > pa && e > b) : (7 * b > pa && b + 1 > 2 * e)) {
      c = SmallFormOf(c);
      madeSmall = true;
    }
  }
  if ((c == 6390 || c == 6473 || (p == 6490 && InLargeKanaSet(c))) && !madeSmall && InKanaSet(n)) {
    const int nt = N->box.acrossStart, na = N->box.acrossExtent;
    const int e = (nt + na) - (mt + ma), b = mt - nt;
    if (V ? (7 * e > na && e > b) : (7 * b > na && b > e)) c = SmallFormOf(c);
  }
}

void CorrectByContext(CandidateRing& ring, int n, bool hasNext, const ContextEnv& env) {
  RingContext context;
  context.middle = &ring.SlotFor(n + 2);
  if (n - 2 >= 0) context.previous = &ring.SlotFor(n + 1);
  if (hasNext) context.next = &ring.SlotFor(n);
  CorrectByContext(context, env);
}

}  // namespace glyphjp
