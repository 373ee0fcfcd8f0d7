#include "ShortLines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace ocrbridge {

namespace {

// A line's edges, inclusive, in the page's pixels: along its writing (left and right, or top and bottom for
// a column down) and across it (its top and bottom, or its left and right).
struct Run {
  int start = 0, end = 0;
  int nearSide = 0, farSide = 0;
};

int Median(std::vector<int> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The run beside `run` on one side across (`before`: lesser coordinates), the nearest one that overlaps it
// along the writing within `reach` of blank; none when there is none.
std::optional<Run> Neighbour(const std::vector<Run>& runs, const Run& run, bool before, double reach) {
  std::optional<Run> nearest;
  int nearestGap = 0;
  for (const Run& other : runs) {
    if (&other == &run || other.end < run.start || other.start > run.end) continue;
    const int gap = before ? run.nearSide - other.farSide : other.nearSide - run.farSide;
    if (gap < 0 || gap > reach) continue;
    if (!nearest || gap < nearestGap) {
      nearest = other;
      nearestGap = gap;
    }
  }
  return nearest;
}

void CountRuns(const std::vector<Run>& runs, ShortLineCounts& counts) {
  if (runs.size() < 2) return;
  std::vector<int> thickness;
  for (const Run& run : runs) thickness.push_back(run.farSide - run.nearSide + 1);
  const double lineHeight = Median(std::move(thickness));
  const double flush = kFlushInLineHeights * lineHeight;
  const double blank = kShortLineBlankInLineHeights * lineHeight;
  const double reach = kNeighbourGapInLineHeights * lineHeight;
  for (const Run& run : runs) {
    bool blankAtEnd = false, blankAtStart = false;
    for (const bool before : {true, false}) {
      const std::optional<Run> other = Neighbour(runs, run, before, reach);
      if (!other) continue;
      blankAtEnd |= std::abs(run.start - other->start) <= flush && other->end - run.end >= blank;
      blankAtStart |= std::abs(run.end - other->end) <= flush && run.start - other->start >= blank;
    }
    counts.blankAtEnd += blankAtEnd ? 1 : 0;
    counts.blankAtStart += blankAtStart ? 1 : 0;
  }
}

}  // namespace

ShortLineCounts CountShortLines(const std::vector<tesslayout::TextLineBox>& lines) {
  // Lines across and columns down, apart.
  std::vector<Run> across, down;
  for (const tesslayout::TextLineBox& line : lines) {
    if (line.Width() >= line.Height())
      across.push_back({line.left, line.right, line.top, line.bottom});
    else
      down.push_back({line.top, line.bottom, line.left, line.right});
  }
  ShortLineCounts counts;
  CountRuns(across, counts);
  CountRuns(down, counts);
  return counts;
}

bool ShortLinesShowUpright(const ShortLineCounts& counts) {
  return counts.blankAtEnd >= kMinShortLines && counts.blankAtEnd > 2 * counts.blankAtStart;
}

bool ShortLinesShowUpright(PIX* page, int resolution) {
  return ShortLinesShowUpright(CountShortLines(tesslayout::TextLines(page, resolution)));
}

}  // namespace ocrbridge
