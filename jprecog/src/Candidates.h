// Candidate generation and the decision: asks recog60j for candidates in the way that suits the box's
// shape, weights and sorts them, lets the shape rules adjust them, and decides between pushing the box
// as one character and splitting it into touching characters.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "CandidateList.h"
#include "CandidateRing.h"
#include "GlyphPreparation.h"
#include "LineGeometry.h"

namespace glyphjp {

inline constexpr int kWeightedCodes = 6776;
inline constexpr int kMaxSplitPieces = 24;
inline constexpr int kUnknownCode = 6692;     // 〓: pushed when the recogniser names no candidate
inline constexpr int kUnknownDistance = 100;  // a doubtful score

// The weight added to a class's distance: 16 for the level-2 kanji, 0 for every other code.
int CandidateWeight(int code);

// One piece of a split box, with its own candidates.
struct SplitPiece {
  BoxRecord box{};
  int count = 0;
  std::array<int, kvx::kMaxCandidates> codes{};
  std::array<int, kvx::kMaxCandidates> distances{};
};

// The box being read, as the walk hands it to the candidate stages.
struct BoxContext {
  const LineWork* work = nullptr;
  LineMetrics metrics;  // exchanged for a vertical box
  int index = 0;        // i within the line
  BoxRecord box{};
  int width = 0;  // W and H in page pixels
  int height = 0;
  int t = 0;  // attribute & 3
  bool vertical = false;
  bool smallPosition = false;
};

// Whether the walk recognises a box (cuts and reads it) rather than skipping a space, taking the code of a
// box the segmenter knows, or reading an oversize box as the ideographic comma.
bool IsRecognisedBox(const BoxRecord& box);

// The touching-character splitter, reached through these hooks; without them a box is never split.
// `split` fills the pieces and returns their number (0 when the box cannot be split) and the weak flag;
// `verify` checks a two-piece split of a narrow box and may merge a piece into a neighbour, lowering the
// piece count to 1; it merges only into a neighbour for which IsRecognisedBox holds, so that no piece is
// lost into a space or a known box.
struct SplitHooks {
  std::function<int(const BoxContext&, const GlyphWork&, int forcedCut, std::span<SplitPiece>, bool& weak)>
      split;
  std::function<int(const BoxContext&, std::span<SplitPiece>, int& pieces)> verify;
};

// Where accepted characters go: the walk's ring push (it appends the box to the emitted boxes, pushes,
// advances the ring counter).
struct PushTarget {
  std::function<void(const BoxRecord&, const int* codes, const int* distances)> push;
  std::function<void()> clearNextSlotMarks;  // gap kind and line-start flag of the next push's slot
};

// The RecogContext words of the box on entry to a recognition: its line values, every other word 0.
using RecogContext = std::array<unsigned short, recog60j::kContextWords>;
RecogContext RecogContextFor(const BoxContext& box);

// The candidates of a box: dispatched by shape, weighted and sorted (k = 10).
void GenerateCandidates(const BoxContext& box, GlyphWork& glyph, CandidateList& list);

// Adjusts the list by shape, decides, and pushes the box whole or its pieces.
void DecideCharacter(const BoxContext& box, GlyphWork& glyph, CandidateList& list, bool splitEnabled,
                     const SplitHooks& hooks, const PushTarget& target);

}  // namespace glyphjp
