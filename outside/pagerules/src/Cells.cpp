// The rules that cut a line into character cells and set characters on them.
#include "pagerules/Cells.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pagerules {

std::vector<Box> CellsOf(const InkPicture& picture, const Box& line, bool vertical) {
  const Box on = ClipTo(picture, line);
  if (on.Empty()) return {};
  const int thickness = on.Across(vertical);
  const int longest = thickness * kLongestCellPercentOfThickness / 100;
  const int widestGap = thickness * kWidestGapInCellPercentOfThickness / 100;
  // A line's columns are the rows of writing that runs the other way.
  return InkedRowRuns(picture, on, !vertical, widestGap, longest);
}

std::vector<Box> CharacterCellsOfColumn(const InkPicture& picture, const Box& column) {
  constexpr bool kVertical = true;
  const Box on = ClipTo(picture, column);
  if (on.Empty()) return {};
  const int thickness = on.Across(kVertical);
  std::vector<Box> cells;
  for (const Box& cell : CellsOf(picture, on, kVertical)) {
    const int length = cell.Along(kVertical);
    const int characters = (length + thickness / 2) / thickness;
    if (length * 100 <= thickness * kLongestCellPercentOfThickness || characters < 2) {
      cells.push_back(cell);
      continue;
    }
    // The next character begins at the faintest row within reach of its even share.
    std::vector<int> cuts = CutsNearEvenShares(InkPerRow(picture, cell, !kVertical), characters,
                                               std::max(thickness / kColumnCutReachShareOfThickness, 1));
    cuts.push_back(length);
    int first = 0;
    for (const int cut : cuts) {
      const Box part = InkBounds(picture, RowsOf(cell, cell.top + first, cell.top + cut - 1, !kVertical));
      if (!part.Empty()) cells.push_back(part);
      first = cut;
    }
  }
  return cells;
}

std::vector<Box> EvenShares(const Box& span, int count, bool vertical) {
  return WeightedShares(span, std::vector<int>(static_cast<size_t>(std::max(count, 0)), 1), vertical);
}

std::vector<Box> WeightedShares(const Box& span, const std::vector<int>& weights, bool vertical) {
  std::vector<Box> shares;
  int64_t total = 0;
  for (const int weight : weights) total += std::max(weight, 0);
  if (total < 1) return shares;
  const int start = AlongStart(span, vertical);
  const int64_t length = span.Along(vertical);
  int64_t before = 0;  // the weights of the shares before
  for (const int weight : weights) {
    const int64_t after = before + std::max(weight, 0);
    shares.push_back(ColumnsOf(span, start + static_cast<int>(length * before / total),
                               start + static_cast<int>(length * after / total) - 1, vertical));
    before = after;
  }
  return shares;
}

std::vector<Box> PlacesOnInk(const InkPicture& picture, const Box& line, bool vertical, int count) {
  std::vector<Box> cells = CellsOf(picture, line, vertical);
  if (cells.empty() || count < 1) return {};
  if (cells.size() == static_cast<size_t>(count)) return cells;
  if (!vertical) return {};
  const Box span =
      ColumnsOf(line, AlongStart(cells.front(), vertical), AlongEnd(cells.back(), vertical), vertical);
  return EvenShares(span, count, vertical);
}

std::vector<bool> OwnInkAlong(const std::vector<Box>& pieces, int length, int thickness, bool vertical) {
  std::vector<bool> inked(static_cast<size_t>(std::max(length, 0)), false);
  const int middleFrom = thickness / kMiddleShareOfThickness;
  const int middleTo = thickness - thickness / kMiddleShareOfThickness;
  for (const Box& piece : pieces) {
    const int across = AcrossStart(piece, vertical), acrossEnd = AcrossEnd(piece, vertical) + 1;
    const bool atEdge = across == 0 || acrossEnd == thickness;
    const bool reachesMiddle = acrossEnd > middleFrom && across < middleTo;
    if (atEdge && !reachesMiddle) continue;
    for (int k = std::max(AlongStart(piece, vertical), 0);
         k <= std::min(AlongEnd(piece, vertical), length - 1); ++k)
      inked[static_cast<size_t>(k)] = true;
  }
  return inked;
}

int BlankBetween(const std::vector<bool>& inked, int from, int to) {
  int widest = 0, run = 0;
  for (int i = std::max(from, 0); i <= to && i < static_cast<int>(inked.size()); ++i) {
    run = inked[static_cast<size_t>(i)] ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

bool IsWordSpace(int gap, int size, double stroke) {
  const double fattened = std::max(0.0, stroke - size * kThickestPrintedStrokePerMilleOfSize / 1000.0);
  return (gap + fattened) * 100 > (size - fattened) * kWordSpacePercentOfSize;
}

namespace {

// The step in which `shares` (sorted) were measured: the lower median, over the blanks, of the distance from
// each to the next larger share. Blanks are whole pixels of the copy they were measured on, so on a copy
// enlarged from a page of lower resolution (150 dpi brought to 300) they come in the enlargement's steps, a
// page pixel each, with a few between (a stroke's edge falling between two pixels).
double MeasuringStep(const std::vector<double>& shares) {
  std::vector<double> steps;
  for (size_t i = 0, next = 0; i < shares.size(); ++i) {
    while (next < shares.size() && shares[next] <= shares[i]) ++next;
    if (next < shares.size()) steps.push_back(shares[next] - shares[i]);
  }
  if (steps.empty()) return 0;
  std::sort(steps.begin(), steps.end());
  return steps[(steps.size() - 1) / 2];
}

// Of the `shares` (sorted) within `reach` of `split`, the one with the fewest shares within `half` of it
// (the nearest to the split of those).
double FewestNear(const std::vector<double>& shares, double split, double reach, double half) {
  const double tolerance = half * 1e-6;
  double fewest = split;
  size_t fewestCount = SIZE_MAX;
  for (double share : shares) {
    if (std::abs(share - split) > reach) continue;
    const auto from = std::lower_bound(shares.begin(), shares.end(), share - half - tolerance);
    const auto to = std::upper_bound(shares.begin(), shares.end(), share + half + tolerance);
    const size_t count = static_cast<size_t>(to - from);
    if (count < fewestCount || (count == fewestCount && std::abs(share - split) < std::abs(fewest - split))) {
      fewestCount = count;
      fewest = share;
    }
  }
  return fewest;
}

}  // namespace

std::optional<double> WordSpaceSplit(std::vector<double> shares) {
  if (shares.size() < kLeastBlanksToSplit) return std::nullopt;
  for (double& share : shares) share = std::clamp(share, 0.0, kLargestBlankShare);
  std::sort(shares.begin(), shares.end());
  // Otsu's split: the one with the largest variance between the two kinds.
  const size_t count = shares.size();
  double total = 0;
  for (double share : shares) total += share;
  double below = 0, bestVariance = -1, split = 0, kindsApart = 0;
  for (size_t i = 1; i < count; ++i) {
    below += shares[i - 1];
    if (shares[i] == shares[i - 1]) continue;
    const double lower = below / static_cast<double>(i);
    const double upper = (total - below) / static_cast<double>(count - i);
    const double variance =
        static_cast<double>(i) * static_cast<double>(count - i) * (upper - lower) * (upper - lower);
    if (variance > bestVariance) {
      bestVariance = variance;
      split = (shares[i - 1] + shares[i]) / 2;
      kindsApart = upper - lower;
    }
  }
  if (bestVariance < 0 || kindsApart * 100 < kLeastKindsApartPercentOfSize) return std::nullopt;
  // The middle of the widest stretch that reaches near that split and holds no more than a few stray
  // blanks (a box the recogniser misplaced, a sign's blank), so that they do not close the valley.
  const double reach = kValleyReachPercentOfSize / 100.0;
  const size_t strays = count * kValleyStraysPerMilleOfBlanks / 1000;
  double widest = 0, valley = split;
  for (size_t i = strays + 1; i < count; ++i) {
    const double from = shares[i - strays - 1], to = shares[i];
    if (to < split - reach || from > split + reach || to - from <= widest) continue;
    widest = to - from;
    valley = (from + to) / 2;
  }
  // Blanks are measured in steps (whole pixels of the copy they were measured on, a page pixel each on a
  // copy enlarged from a page of low resolution): a stretch no wider than kLeastValleySteps steps lies
  // between two neighbouring measured shares and is no valley. The valley of blanks in such steps is the
  // measured share near the split that the fewest blanks lie within half a step of; a blank there is a
  // syllable gap, and the split lies half a step above it.
  const double step = MeasuringStep(shares);
  if (widest < step * kLeastValleySteps) {
    if (step * 100 < kLeastValleyPercentOfSize) return std::nullopt;
    valley = FewestNear(shares, split, reach + step, step / 2) + step / 2;
  } else if (widest * 100 < kLeastValleyPercentOfSize) {
    return std::nullopt;
  }
  if (valley * 100 < kLeastSplitPercentOfSize || valley * 100 > kMostSplitPercentOfSize) return std::nullopt;
  return valley;
}

}  // namespace pagerules
