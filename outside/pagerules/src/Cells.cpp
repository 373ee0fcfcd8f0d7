// The rules that cut a line into character cells and set characters on them.
#include "pagerules/Cells.h"

#include <algorithm>
#include <cstddef>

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

std::vector<Box> EvenShares(const Box& span, int count, bool vertical) {
  std::vector<Box> shares;
  const int start = AlongStart(span, vertical), length = span.Along(vertical);
  for (int i = 0; i < count; ++i)
    shares.push_back(
        ColumnsOf(span, start + length * i / count, start + length * (i + 1) / count - 1, vertical));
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

}  // namespace pagerules
