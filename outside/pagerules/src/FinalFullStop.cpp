// The full stop that ends a horizontal line of Chinese or Japanese print.
#include "pagerules/FinalFullStop.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pagerules/VerticalMarks.h"

namespace pagerules {

std::optional<Box> FinalFullStopOf(const InkPicture& picture, const Box& line) {
  const Box ink = InkBounds(picture, ClipTo(picture, line));
  if (ink.Empty()) return std::nullopt;
  const int thickness = ink.Height();
  // Runs of inked columns along the line; the last ones joined across the breaks of a ring while they stay
  // the size of a mark.
  const std::vector<Box> runs = InkedRowRuns(picture, ink, true, 0);
  if (runs.size() < 2) return std::nullopt;
  Box last = runs.back();
  size_t first = runs.size() - 1;
  while (first > 1) {
    const Box& before = runs[first - 1];
    const Box joined = Union(before, last);
    const bool narrowBreak = int64_t{last.left - before.right - 1} * 100 <=
                             int64_t{thickness} * kWidestBreakInRingPercentOfThickness;
    if (!narrowBreak || !IsLoneMark(joined, thickness)) break;
    last = joined;
    --first;
  }
  if (!IsLoneMark(last, thickness) || !IsRing(picture, last)) return std::nullopt;
  // Below the middle: its lowest row past the middle of the line's ink.
  if (2 * last.bottom <= ink.top + ink.bottom) return std::nullopt;
  return last;
}

}  // namespace pagerules
