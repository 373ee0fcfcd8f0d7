// Ruled tables found with Leptonica's morphology.
#include "pagerules/RuledTables.h"

#include <algorithm>
#include <memory>

#include "leptpix/LeptonicaPix.h"
#include "pagerules/InkPicture.h"

namespace pagerules {
namespace {

struct BoxaDeleter {
  void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

// The bounds of the ink of `area` of the 1-bit `page`; empty when that part of the page holds none.
Box InkBoundsOf(PIX* page, const Box& area) {
  const Box clipped = Intersection(area, {0, 0, pixGetWidth(page) - 1, pixGetHeight(page) - 1});
  if (clipped.Empty()) return {};
  const leptpix::PixPtr part =
      leptpix::ClipPix(page, clipped.left, clipped.top, clipped.right, clipped.bottom);
  BOX* found = nullptr;
  if (!part || pixClipToForeground(part.get(), nullptr, &found) != 0 || found == nullptr) return {};
  l_int32 x = 0, y = 0, w = 0, h = 0;
  boxGetGeometry(found, &x, &y, &w, &h);
  boxDestroy(&found);
  if (w < 1 || h < 1) return {};
  return {clipped.left + x, clipped.top + y, clipped.left + x + w - 1, clipped.top + y + h - 1};
}

// Whether `stroke` down closes `rule` across at its left or right end (`left`): its end at row `end`
// lies on the rule and its side at the rule's end, each within `reach`.
bool ClosesRule(const Box& stroke, int end, const Box& rule, bool left, int reach) {
  const int side = left ? stroke.left - rule.left : stroke.right - rule.right;
  return end >= rule.top - reach && end <= rule.bottom + reach && side >= -reach && side <= reach;
}

// The strokes down of `page` at least kShortestRowRule and less than `longest` long (longer ones are
// rules already) that close two rules of `across` at the same end, one at the stroke's top, one at its
// bottom (see kShortestRowRule), with `reach` of play.
std::vector<Box> RowRules(PIX* page, int resolution, const std::vector<Box>& across, int longest, int reach) {
  const int shortest = kShortestRowRule.Pixels(resolution);
  if (shortest < 1 || shortest >= longest) return {};
  const leptpix::PixPtr down = leptpix::OpenByLine(page, shortest, false);
  std::vector<Box> rules;
  for (const Box& stroke : ComponentBoxes(down.get())) {
    if (stroke.Height() >= longest) continue;
    for (const bool left : {true, false}) {
      const auto closes = [&](int end) {
        return std::find_if(across.begin(), across.end(),
                            [&](const Box& rule) { return ClosesRule(stroke, end, rule, left, reach); });
      };
      const auto top = closes(stroke.top), bottom = closes(stroke.bottom);
      if (top != across.end() && bottom != across.end() && top != bottom) {
        rules.push_back(stroke);
        break;
      }
    }
  }
  return rules;
}

}  // namespace

bool IsCharacterOfALine(PIX* page, const Box& cluster) {
  if (page == nullptr || cluster.Empty()) return false;
  const int side = std::max(cluster.Width(), cluster.Height());
  if (side - std::min(cluster.Width(), cluster.Height()) > kCharacterSquareTolerance.Of(side)) return false;
  const int reach = kLineClearance.Of(side);
  // The next character of a line (left or right) or of a column (above or below).
  for (const bool vertical : {false, true}) {
    for (const bool after : {false, true}) {
      // One character's length beyond the cluster's edge along the writing, the cluster's band across it
      // widened twice by kLineClearance.
      const int start = AlongStart(cluster, vertical), end = AlongEnd(cluster, vertical);
      const int low = AcrossStart(cluster, vertical) - 2 * reach,
                high = AcrossEnd(cluster, vertical) + 2 * reach;
      const int from = after ? end + 1 : start - side, to = after ? end + side : start - 1;
      const Box beside = vertical ? Box{low, from, high, to} : Box{from, low, to, high};
      const Box ink = InkBoundsOf(page, beside);
      if (ink.Empty() || ink.Across(vertical) < kNeighbourHeight.Of(side) ||
          ink.Along(vertical) < kNeighbourHeight.Of(side))
        continue;
      if (AcrossStart(ink, vertical) < AcrossStart(cluster, vertical) - reach ||
          AcrossEnd(ink, vertical) > AcrossEnd(cluster, vertical) + reach)
        continue;
      const int gap = after ? AlongStart(ink, vertical) - end - 1 : start - 1 - AlongEnd(ink, vertical);
      if (gap <= kCharacterGap.Of(side)) return true;
    }
  }
  return false;
}

std::vector<Box> ComponentBoxes(PIX* pix) {
  std::vector<Box> boxes;
  BoxaPtr boxa(pix != nullptr ? pixConnComp(pix, nullptr, 8) : nullptr);
  for (int i = 0; boxa && i < boxaGetCount(boxa.get()); ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    if (boxaGetBoxGeometry(boxa.get(), i, &x, &y, &w, &h) == 0) boxes.push_back({x, y, x + w - 1, y + h - 1});
  }
  return boxes;
}

std::vector<Box> FindRuledTables(PIX* page, int resolution) {
  const int reach = kShortestRule.Pixels(resolution);
  const int join = std::max(kRuleJoin.Pixels(resolution), 1);
  if (page == nullptr || reach < 1) return {};
  leptpix::PixPtr horizontal = leptpix::OpenByLine(page, reach, true);
  // A table holds rules across: a page without any (a page of text) holds none, and its strokes down are
  // not looked for.
  l_int32 noRuleAcross = 0;
  if (!horizontal || pixZero(horizontal.get(), &noRuleAcross) != 0 || noRuleAcross != 0) return {};
  leptpix::PixPtr vertical = leptpix::OpenByLine(page, reach, false);
  if (!vertical) return {};
  leptpix::PixPtr rules(pixOr(nullptr, horizontal.get(), vertical.get()));
  if (!rules) return {};
  const std::vector<Box> across = ComponentBoxes(horizontal.get());
  std::vector<Box> down = ComponentBoxes(vertical.get());
  for (const Box& rule : RowRules(page, resolution, across, reach, std::max(join / 2, 1))) {
    down.push_back(rule);
    pixRasterop(rules.get(), rule.left, rule.top, rule.Width(), rule.Height(), PIX_SET, nullptr, 0, 0);
  }
  leptpix::PixPtr joined(pixDilateBrick(nullptr, rules.get(), join, join));
  if (!joined) return {};
  std::vector<Box> tables;
  for (const Box& cluster : ComponentBoxes(joined.get())) {
    auto inside = [&](const std::vector<Box>& strokes) {
      return std::count_if(strokes.begin(), strokes.end(),
                           [&](const Box& s) { return !Intersection(s, cluster).Empty(); });
    };
    if (inside(across) >= kLeastRulesEachWay && inside(down) >= kLeastRulesEachWay &&
        !IsCharacterOfALine(page, cluster))
      tables.push_back(cluster);
  }
  return tables;
}

}  // namespace pagerules
