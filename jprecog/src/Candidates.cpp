// Candidate generation by the box's shape, and the keep-or-split decision.
#include "Candidates.h"

#include <algorithm>

#include "CodeIndex.h"
#include "Recog60j.h"
#include "ShapeAdjust.h"

namespace glyphjp {
namespace {

constexpr int kSortDepth = 10;

// The width and height go to recog60j as shorts; a value above 32767 is held at 32767 and a
// negative one at 0.
short ClampShort(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// Calls NORMAL_RECG or SYMB_RECG and reads the candidates out of the context; classes outside the
// CodeIndex range are dropped.
void Recognise(const BoxContext& box, GlyphWork& glyph, bool symbols, CandidateList& list) {
  RecogContext context = RecogContextFor(box);
  auto call = symbols ? Recog60j().recogniseSymbol : Recog60j().recognise;
  const int mode = box.vertical ? recog60j::kModeVertical : recog60j::kModeHorizontal;
  int n = call(glyph.features.data(), ClampShort(box.width), ClampShort(box.height), context.data(), mode);
  n = std::min(n, recog60j::kMaxCandidates);
  // Word k of the context holds the k-th class and word kDistanceWord + k its distance; a negative
  // count reads nothing.
  for (int k = 0; k < n; ++k) {
    const int code = context[static_cast<size_t>(k)];
    if (code < kCodeIndexCount) list.Append(code, context[static_cast<size_t>(recog60j::kDistanceWord + k)]);
  }
}

// Scores each code base + offset by its recog60j distance divided by divisor, so a raw 320 gives
// 20 at divisor 16 and 80 at divisor 4.
void ScoreByDistance(GlyphWork& glyph, int base, std::initializer_list<int> offsets, int divisor,
                     CandidateList& list) {
  for (int offset : offsets) {
    const int code = base + offset;
    list.Append(code, Recog60j().distance(glyph.features.data(), code) / divisor);
  }
}

void RecognizeFlatSymbol(const BoxContext& box, GlyphWork& glyph, CandidateList& list) {
  Recognise(box, glyph, true, list);
}

void RecognizeNarrowSymbol(const BoxContext& box, GlyphWork& glyph, CandidateList& list) {
  // A vertical box with t 0 gets one candidate, 6613, scored by its distance to class 6619 divided
  // by 16, with no recogniser call.
  if (box.vertical && box.t == 0) {
    list.Append(6613, Recog60j().distance(glyph.features.data(), 6619) / 16);
    return;
  }
  Recognise(box, glyph, true, list);
}

void RecognizeSmallGlyph(const BoxContext& box, GlyphWork& glyph, CandidateList& list) {
  const LineWork& work = *box.work;
  const int i = box.index, n = work.count;
  const LineMetrics& m = box.metrics;
  int high = 0;
  bool low = false;
  // Only a box no taller than hc checks its neighbours. A neighbour counts as big at 1.5 times
  // this box's across size (30 against 20 qualifies). A bottom offset less than a big neighbour's
  // mid mark sets high (2 if vertical); a top offset greater than it sets low in horizontal lines.
  if (box.height <= m.hc) {
    for (int j : {i - 1, i + 1}) {
      if (j < 0 || j >= n) continue;
      const bool big = work.acrossSize[j] >= 3 * work.acrossSize[i] / 2;
      if (big && work.bottomOffset[i] < work.midMark[j]) high = box.vertical ? 2 : 1;
      if (big && !box.vertical && work.topOffset[i] > work.midMark[j]) low = true;
    }
  }
  constexpr int S = kSymbolsFirst;
  // The tests run in order, so high wins over low; a box under 8 pixels both ways has its
  // distances divided by 16 instead of 4.
  if (box.width < 8 && box.height < 8) {
    if (high == 1) {
      ScoreByDistance(glyph, S, {3, 9, 10, 36, 37, 38, 39, 73, 74, 75}, 16, list);
    } else if (high == 2) {
      ScoreByDistance(glyph, S, {0, 1, 2, 3, 10, 39, 75, 122, 124}, 16, list);
    } else if (low) {
      ScoreByDistance(glyph, S, {0, 1, 2, 3}, 16, list);
    } else {
      ScoreByDistance(glyph, S, {0, 1, 2, 3, 4, 9, 36, 37, 74}, 16, list);
    }
  } else if (high == 2) {
    ScoreByDistance(glyph, S, {0, 1, 2, 3, 10, 39, 75, 122, 124}, 4, list);
    // Small kana are added only when the box exceeds min(s / 2, 12) by min(e / 2, 12); with s = 30
    // the width limit is 12, with s = 20 it is 10.
    if (box.width > std::min(m.s / 2, 12) && box.height > std::min(m.e / 2, 12)) {
      for (int code = kHiraganaFirst; code <= kKatakanaLast; ++code) {
        if (InSmallKanaSet(code)) ScoreByDistance(glyph, code, {0}, 4, list);
      }
    }
  } else if (high == 1) {
    ScoreByDistance(glyph, S, {3,  9,  10, 11, 12, 13, 14, 15, 26, 27,  28, 31,
                               34, 35, 36, 37, 38, 39, 73, 74, 75, 102, 103},
                    4, list);
  } else if (low) {
    ScoreByDistance(glyph, kHiraganaFirst,
                    {3,   34,  70,  77,  83,  85,  87,  89,  91,  117, 129, 149, 151, 153, 160, 167,
                     168, 231, 232, 233, 234, 235, 236, 237, 257, 259, 262, 265, 266, 284, 286, 306},
                    4, list);
  } else {
    // A box that is neither high nor low is read as a flat symbol and returns unsorted;
    // GenerateCandidates sorts after weighting.
    RecognizeFlatSymbol(box, glyph, list);
    return;
  }
  SortCandidates(list, kSortDepth);
}

bool SplitFlag(const BoxContext& box, const GlyphWork& glyph, int k0, int d0, int& forcedCut) {
  const int W = box.width, H = box.height;
  const uint8_t lead = LeadByte(k0);
  bool split = false;
  // Rules run in order and each later one overrides. Only rules 1, 4, 5 and 6 turn splitting on,
  // and they can override only rules 2 and 3. For example, d0 = 95 on a 10 by 12 box is on by rule
  // 5, then off by rule 7.
  if ((d0 > 80 && k0 < kHiraganaFirst) || (k0 >= 6524 && k0 < 6586 && d0 > 70)) split = true;  // 1
  if (lead == 'r' && H > W) split = false;                                                     // 2
  if (H > 2 * W && box.t <= 1) split = false;                                                  // 3
  if (k0 == 6655) {                                                                            // 4
    split = true;
    // forcedCut is set even when a later rule vetoes the split; DecideCharacter passes it on only
    // when splitting goes ahead.
    forcedCut = 2;
  }
  if (d0 >= 90) split = true;                                              // 5
  if (lead == 'u' && box.t >= 2) split = true;                             // 6
  if (W < 16 && H < 16) split = false;                                     // 7
  if (d0 < 120 && (k0 == 2267 || k0 == 1581 || k0 == 297)) split = false;  // 8
  // Integer division: an inkCount of 2307 gives 60 and vetoes, while 2306 gives 59.
  if (glyph.inkCount * 100 / 3844 >= 60) split = false;                    // 9
  if (k0 == 1049 || k0 == 1581 || k0 >= kAlternateFirst) split = false;    // 10
  static constexpr int kNeverSplit[] = {6397, 6615, 6616, 6520, 6466, 6365, 6366, 6460,
                                        6472, 6473, 6511, 6411, 6412, 6484, 6485, 6486,
                                        3083, 6512, 6428, 839,  6375, 6359, 6360, 6595};
  if (std::find(std::begin(kNeverSplit), std::end(kNeverSplit), k0) != std::end(kNeverSplit))
    split = false;                                                                                 // 11
  if (box.vertical && (k0 == 6593 || k0 == 6373)) split = false;                                   // 12
  if (box.vertical && H > 4 * W && W < std::max(box.metrics.s, box.metrics.e) / 3) split = false;  // 13
  return split;
}

ShapeContext ShapeOf(const BoxContext& box, int width, int height) {
  // Width and height are passed in so that a split piece is judged by its own size, not the box's.
  return ShapeContext{box.metrics, width, height, box.vertical, box.smallPosition};
}

}  // namespace

RecogContext RecogContextFor(const BoxContext& box) {
  RecogContext c{};
  const int i = box.index;
  c[recog60j::kContextThicknessLess1] = static_cast<unsigned short>(box.box.lineThickness - 1);
  c[recog60j::kContextTopOffset] = static_cast<unsigned short>(box.work->topOffset[i]);
  c[recog60j::kContextBottomOffset] = static_cast<unsigned short>(box.work->bottomOffset[i]);
  c[recog60j::kContextAcrossSize] = static_cast<unsigned short>(box.metrics.s);
  return c;
}

bool IsRecognisedBox(const BoxRecord& box) {
  // The product is taken in size_t, so two large extents cannot overflow int.
  const size_t cutBytes = static_cast<size_t>(box.acrossExtent) * CutRowBytes(box.alongExtent);
  const uint8_t type = box.type();
  return cutBytes <= kCutBufferBytes && type != kTypeSpace &&
         !(type >= kTypeKnownFirst && type <= kTypeKnownLast);
}

int CandidateWeight(int code) { return code >= kLevel2KanjiFirst && code < kHiraganaFirst ? 16 : 0; }

void GenerateCandidates(const BoxContext& box, GlyphWork& glyph, CandidateList& list) {
  list = CandidateList{};
  const int W = box.width, H = box.height;
  // The tests run in order: a 28 by 10 box is flat (30 >= 30), a 10 by 28 one is narrow, and even
  // a 1 by 1 box is flat, so only roughly square boxes reach the size checks.
  if (W + 2 >= 3 * H || (H < 8 && W >= 2 * H)) {
    RecognizeFlatSymbol(box, glyph, list);
  } else if (H + 2 >= 3 * W) {
    RecognizeNarrowSymbol(box, glyph, list);
  } else if (W > box.metrics.he && H > box.metrics.hc) {
    Recognise(box, glyph, false, list);
  } else {
    RecognizeSmallGlyph(box, glyph, list);
  }
  for (int k = 0; list.codes[static_cast<size_t>(k)] != kEndOfList; ++k) {
    // Weighting comes before the sort, so a level-2 kanji at 40 (56 after weighting) falls behind
    // another code at 50.
    list.distances[static_cast<size_t>(k)] += CandidateWeight(list.codes[static_cast<size_t>(k)]);
  }
  SortCandidates(list, kSortDepth);
}

void DecideCharacter(const BoxContext& box, GlyphWork& glyph, CandidateList& list, bool splitEnabled,
                     const SplitHooks& hooks, const PushTarget& target) {
  AdjustScoresByShape(list.codes.data(), list.distances.data(), ShapeOf(box, box.width, box.height),
                      glyph.stats);
  // Re-sorting after the shape adjustment makes codes[0] the best candidate for the split
  // decision.
  SortCandidates(list, kSortDepth);
  if (list.codes[0] == kEndOfList) {
    // No candidate at all: an unknown character with a doubtful score, never split.
    const int code[] = {kUnknownCode, kEndOfList}, distance[] = {kUnknownDistance, 0};
    target.push(box.box, code, distance);
    return;
  }
  int forcedCut = 0;
  const bool split = SplitFlag(box, glyph, list.codes[0], list.distances[0], forcedCut);
  int pieces = 0;
  std::array<SplitPiece, kMaxSplitPieces> piece{};
  // Splitting needs the switch, the flag and a split hook; the piece count is clamped into 0 to
  // 24.
  if (splitEnabled && split && hooks.split) {
    bool weak = false;
    pieces = std::clamp(hooks.split(box, glyph, forcedCut, piece, weak), 0, kMaxSplitPieces);
    int verified = 0;
    // Only a two-piece split of a box narrower than 1.5 e is verified: with e = 16 the limit is
    // 24, so a width of 20 qualifies. A failed check abandons a weak split.
    if (pieces == 2 && box.width < 3 * box.metrics.e / 2 && hooks.verify) {
      verified = hooks.verify(box, piece, pieces);
      if (verified == 0 && weak) pieces = 0;
    }
    // A split is kept with two or more pieces, or with one piece left when verify merged the other
    // into a neighbour; a lone piece straight from split is dropped.
    if (!(pieces >= 2 || (verified != 0 && pieces == 1))) pieces = 0;
  }
  if (pieces == 0) {
    target.push(box.box, list.codes.data(), list.distances.data());
    return;
  }
  for (int p = 0; p < pieces; ++p) {
    const SplitPiece& sp = piece[static_cast<size_t>(p)];
    CandidateList pieceList;
    for (int k = 0; k < std::clamp(sp.count, 0, kvx::kMaxCandidates); ++k) {
      pieceList.Append(sp.codes[static_cast<size_t>(k)], sp.distances[static_cast<size_t>(k)]);
    }
    // In a vertical line across is the width, so the extents swap before the piece's shape
    // adjustment.
    const int W = box.vertical ? sp.box.acrossExtent : sp.box.alongExtent;
    const int H = box.vertical ? sp.box.alongExtent : sp.box.acrossExtent;
    AdjustScoresByShape(pieceList.codes.data(), pieceList.distances.data(), ShapeOf(box, W, H), glyph.stats);
    SortCandidates(pieceList, kSortDepth);
    if (pieceList.codes[0] == kEndOfList) {
      pieceList.Append(kUnknownCode, kUnknownDistance);
    }
    target.push(sp.box, pieceList.codes.data(), pieceList.distances.data());
    // Clearing the next slot's marks means a following piece of this box adds no gap spaces and
    // starts no line.
    target.clearNextSlotMarks();
  }
}

}  // namespace glyphjp
