// Ruled tables found with Leptonica's morphology.
#include "pagerules/RuledTables.h"

#include <algorithm>
#include <memory>

#include "leptpix/LeptonicaPix.h"

namespace pagerules {
namespace {

struct BoxaDeleter {
  void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

}  // namespace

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
  leptpix::PixPtr vertical = leptpix::OpenByLine(page, reach, false);
  if (!horizontal || !vertical) return {};
  leptpix::PixPtr rules(pixOr(nullptr, horizontal.get(), vertical.get()));
  leptpix::PixPtr joined(rules ? pixDilateBrick(nullptr, rules.get(), join, join) : nullptr);
  if (!joined) return {};
  const std::vector<Box> across = ComponentBoxes(horizontal.get());
  const std::vector<Box> down = ComponentBoxes(vertical.get());
  std::vector<Box> tables;
  for (const Box& cluster : ComponentBoxes(joined.get())) {
    auto inside = [&](const std::vector<Box>& strokes) {
      return std::count_if(strokes.begin(), strokes.end(),
                           [&](const Box& s) { return !Intersection(s, cluster).Empty(); });
    };
    if (inside(across) >= kLeastRulesEachWay && inside(down) >= kLeastRulesEachWay) tables.push_back(cluster);
  }
  return tables;
}

}  // namespace pagerules
