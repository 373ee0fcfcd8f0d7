// Context correction: just before a character leaves the ring, its first candidate is compared with the
// characters before and after it, which tell look-alikes apart (へ/ヘ, 力/カ, 八/ハ, the long-vowel mark
// and the dash, 1/I/l, small and large kana, the full stop and the degree sign).
#pragma once

#include "CandidateRing.h"

namespace glyphjp {

// The three characters around the one being corrected: P before, M itself, N after. A missing
// neighbour is null.
struct RingContext {
  const RingSlot* previous = nullptr;
  RingSlot* middle = nullptr;
  const RingSlot* next = nullptr;
};

// Corrects the first working code of `context.middle` by the rules, then settles small against large
// kana (CorrectSlot).
void CorrectByContext(const RingContext& context, const ContextEnv& env);
void CorrectSlot(const RingContext& context, const ContextEnv& env);

// The ring's form: M is character n - 1, P character n - 2 (missing when n - 1 is the call's first
// character), N character n (missing when `hasNext` is false).
void CorrectByContext(CandidateRing& ring, int n, bool hasNext, const ContextEnv& env);

// The small form of a large kana (code - 1; ヵ for カ).
int SmallFormOf(int code);

}  // namespace glyphjp
