// The candidate ring: every accepted character waits in one of three slots until the next push, while
// the pair dictionary lowers the distances of candidates that form a known pair with a neighbour and the
// context rules correct it. Then it is emitted: a _charinfo node on its line, and its text added to the
// line text that the caller's text callback receives.
#pragma once

#include <array>
#include <string>

#include "LineGeometry.h"
#include "PairDictionary.h"
#include "kvexchange.h"

namespace glyphjp {

inline constexpr int kRingSlots = 3;
inline constexpr int kRingCandidates = 9;  // candidates a push keeps

struct RingSlot {
  std::array<int, kRingCandidates + 1> codes{};  // working list: rescored, sorted, corrected; ended by -1
  std::array<int, kRingCandidates + 1> distances{};
  std::array<int, kRingCandidates + 1> pushedCodes{};  // the list as pushed
  std::array<int, kRingCandidates + 1> pushedDistances{};
  std::array<bool, kRingCandidates + 1> pairMarks{};
  BoxRecord box{};
  int gapKind = 0;
  bool lineStart = false;
  kvx::_lineinfo* line = nullptr;  // the result line the character belongs to

  int Code() const { return codes[0]; }
};

// What the context rules read of the box being processed when they run.
struct ContextEnv {
  bool vertical = false;
  int currentBoxIndex = 0;
  LineMetrics metrics;  // the current line's, exchanged for a vertical box
};

class CandidateRing {
 public:
  // Empties the slots and the line text.
  void Reset();
  void SetDictionary(const PairDictionary* dictionary) { dictionary_ = dictionary; }
  void SetTextCallback(kvx::RecogTextCallback onText) { onText_ = onText; }

  // The slot character n uses (n mod 3); the walk sets its gap kind and line-start flag before pushing.
  RingSlot& SlotFor(int n) { return slots_[static_cast<size_t>(n % kRingSlots)]; }

  // Pushes character n (the ring counter's value) with its candidates (ended by -1, at most 9 kept) and
  // box, rescoring by pairs, then corrects and emits character n - 1.
  void Push(int n, const int* codes, const int* distances, const BoxRecord& box, kvx::_lineinfo* line,
            const ContextEnv& env);

  // At the end of a call in which `n` (> 0) characters were pushed: corrects the last one with no
  // following character, emits it, and delivers the last line's text unless `cancelled`.
  void Finish(int n, const ContextEnv& env, bool cancelled);

  const std::string& LineText() const { return text_; }

 private:
  void PairRescore(RingSlot& a, RingSlot& b, bool lowerBoth);
  void Emit(RingSlot& slot);
  void DeliverLineText();

  std::array<RingSlot, kRingSlots> slots_{};
  std::string text_;
  const PairDictionary* dictionary_ = nullptr;
  kvx::RecogTextCallback onText_ = nullptr;
};

}  // namespace glyphjp
