// The ring's pushes, pair rescoring and emission.
#include "CandidateRing.h"

#include <algorithm>
#include <new>

#include "CandidateList.h"
#include "CodeIndex.h"
#include "ContextRules.h"

namespace glyphjp {
namespace {

constexpr int kPairBonus = 15;
constexpr int kLongVowel = 6612;

}  // namespace

void CandidateRing::Reset() {
  for (RingSlot& slot : slots_) {
    slot = RingSlot{};
    // A zero-initialised list would read as holding code 0, so each slot starts ended, and
    // PairRescore skips it until something is pushed.
    slot.codes[0] = slot.pushedCodes[0] = kEndOfList;
  }
  text_.clear();
}

void CandidateRing::Push(int n, const int* codes, const int* distances, const BoxRecord& box,
                         kvx::_lineinfo* line, const ContextEnv& env) {
  RingSlot& r = SlotFor(n);
  int k = 0;
  for (; k < kRingCandidates && codes[k] != kEndOfList; ++k) {
    r.codes[k] = r.pushedCodes[k] = codes[k];
    r.distances[k] = r.pushedDistances[k] = distances[k];
    r.pairMarks[k] = false;
  }
  r.codes[k] = r.pushedCodes[k] = kEndOfList;
  r.box = box;
  r.line = line;
  // SlotFor(n + 2) holds character n - 1 and SlotFor(n + 1) holds n - 2. The new character pairs
  // with n - 1, lowering both. Then n - 1 pairs again with n - 2, which has since been sorted and
  // corrected, lowering only n - 1.
  PairRescore(SlotFor(n + 2), r, true);
  PairRescore(SlotFor(n + 1), SlotFor(n + 2), false);
  if (n > 0) {
    RingSlot& p = SlotFor(n + 2);
    // Character n - 1 now has all its bonuses, so it is sorted, corrected and emitted.
    SortCandidates(p.codes.data(), p.distances.data(), kRingCandidates);
    CorrectByContext(*this, n, true, env);
    Emit(p);
  }
}

void CandidateRing::Finish(int n, const ContextEnv& env, bool cancelled) {
  if (n <= 0) return;
  CorrectByContext(*this, n, false, env);
  Emit(SlotFor(n + 2));
  if (!cancelled) DeliverLineText();
}

void CandidateRing::PairRescore(RingSlot& a, RingSlot& b, bool lowerBoth) {
  if (dictionary_ == nullptr || a.codes[0] == kEndOfList) return;
  for (int x = 0; a.codes[x] != kEndOfList; ++x) {
    // For each follower word only the first matching candidate of b counts, and the marks let a
    // candidate gain the bonus once: 70 becomes 55, never 40.
    for (uint16_t follower : dictionary_->Followers(PairKey(a.codes[x]))) {
      for (int y = 0; b.codes[y] != kEndOfList; ++y) {
        if (PairWord(b.codes[y]) != follower) continue;
        if (lowerBoth && !a.pairMarks[x]) {
          a.pairMarks[x] = true;
          a.distances[x] -= kPairBonus;
        }
        if (!b.pairMarks[y]) {
          b.pairMarks[y] = true;
          b.distances[y] -= kPairBonus;
        }
        break;
      }
    }
  }
}

void CandidateRing::Emit(RingSlot& slot) {
  const int k = slot.codes[0];
  const int d = slot.distances[0];
  bool doubtful = (d > 80 && k >= 0) || (k >= kHiraganaFirst && d >= 75);
  if (k == kLongVowel && d < 150) doubtful = false;

  auto* node = slot.line != nullptr ? new (std::nothrow) kvx::_charinfo{} : nullptr;
  if (node == nullptr) {
    // The character is left out; the finished line's text still goes out.
    if (slot.lineStart) DeliverLineText();
    return;
  }
  const BoxRecord& b = slot.box;
  // In a vertical line across runs leftward from acrossStart: acrossStart 200 with extent 30 gives
  // left 171, right 200.
  if (b.vertical()) {
    node->top = b.alongStart;
    node->bottom = b.alongStart + b.alongExtent - 1;
    node->right = b.acrossStart;
    node->left = b.acrossStart - b.acrossExtent + 1;
  } else {
    node->left = b.alongStart;
    node->top = b.acrossStart;
    node->right = b.alongStart + b.alongExtent - 1;
    node->bottom = b.acrossStart + b.acrossExtent - 1;
  }
  node->flags = 'S' | (b.carriedFlag != 0 ? 0x100 : 0) | ((b.attribute & 0x1c) != 0 ? 0x200 : 0) |
                (k >= kAlternateFirst ? 0x800 : 0);
  int score = std::max(d, 0);
  // Below 150 the score is moved to its side of 80: a doubtful hiragana at 78 becomes 81 and a
  // long-vowel mark at 85 becomes 79; a negative distance becomes 0.
  if (d < 150) {
    if (doubtful && score <= 80) score = 81;
    if (!doubtful && score >= 80) score = 79;
  }
  node->scores[0] = static_cast<uint16_t>(std::min(score, 0xFFFF));
  int count = 0;
  node->codes[count++] = static_cast<uint16_t>(k);
  // The codes as pushed, before rescoring, follow the best working code, and only that code is
  // skipped.
  for (int i = 0; slot.pushedCodes[i] != kEndOfList && count < kvx::kMaxCandidates; ++i) {
    if (slot.pushedCodes[i] != k) node->codes[count++] = static_cast<uint16_t>(slot.pushedCodes[i]);
  }
  node->candidateCount = static_cast<int16_t>(count);
  kvx::_charinfo** tail = &slot.line->chars;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
  ++slot.line->charCount;

  // A line start sends the previous line's text first, so this character opens the new line's
  // text.
  if (slot.lineStart) DeliverLineText();
  if (k == kEndOfList) return;
  const int g = slot.gapKind;
  int spaces = 0;
  const uint8_t lead = LeadByte(k);
  // A one-kind gap counts only before a letter or digit; whatever spacesBefore records, the text
  // gets one space.
  if (g == 1 && (IsLetter(k) || IsDigit(k))) spaces = 1;
  if (g == 2) spaces = 2;
  if (g > 2) spaces = 4;
  node->spacesBefore = static_cast<int16_t>(spaces);
  if (spaces != 0) text_ += ' ';
  text_ += static_cast<char>(lead);
  if (lead >= 0x80) text_ += static_cast<char>(TrailByte(k));
}

void CandidateRing::DeliverLineText() {
  if (onText_ != nullptr) {
    // The callback gets a copy and a writable newline, so it cannot change text_.
    std::string text = text_;
    onText_(text.data());
    char newline[] = "\n";
    onText_(newline);
  }
  text_.clear();
}

}  // namespace glyphjp
