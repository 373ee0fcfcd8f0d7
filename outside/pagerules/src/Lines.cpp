// The rules that cut a block into its lines.
#include "pagerules/Lines.h"

#include <algorithm>
#include <cstdint>

namespace pagerules {
namespace {

// The thickness of each line across the writing.
std::vector<int> ThicknessesOf(const std::vector<Box>& lines, bool vertical) {
  std::vector<int> thicknesses;
  for (const Box& line : lines) thicknesses.push_back(line.Across(vertical));
  return thicknesses;
}

}  // namespace

std::vector<Box> InkedRuns(const InkPicture& block, bool vertical) {
  return InkedRowRuns(block, block.Whole(), vertical);
}

void AddLinesLeftOut(const InkPicture& block, bool vertical, std::vector<Box>& lines) {
  if (lines.empty()) return;
  const Box whole = block.Whole();
  std::vector<int> open = InkPerRow(block, whole, vertical);
  for (const Box& line : lines) {
    const int first = std::max(AcrossStart(line, vertical), 0);
    const int last = std::min(AcrossEnd(line, vertical), static_cast<int>(open.size()) - 1);
    for (int i = first; i <= last; ++i) open[static_cast<size_t>(i)] = 0;
  }
  const int least = std::max(LowerMedian(ThicknessesOf(lines, vertical)) / kLeftOutLineShareOfMedian, 1);
  for (const auto& [start, end] : RunsAbove(open, 0)) {
    if (end - start + 1 >= least) lines.push_back(InkBounds(block, RowsOf(whole, start, end, vertical)));
  }
}

std::vector<Box> BlankSeparatedLines(const InkPicture& block, bool vertical) {
  std::vector<Box> lines = InkedRuns(block, vertical);
  if (lines.empty()) return lines;
  const std::vector<int> thicknesses = ThicknessesOf(lines, vertical);
  const int median = LowerMedian(thicknesses);
  const bool even = std::all_of(thicknesses.begin(), thicknesses.end(), [median](int thickness) {
    return !MuchThicker(thickness, median) && thickness * kThinnestLineShareOfMedian >= median;
  });
  if (!even) lines.clear();
  if (vertical) std::reverse(lines.begin(), lines.end());
  return lines;
}

std::vector<Box> LinesFromLayout(const InkPicture& block, bool vertical,
                                 const std::vector<Box>& layoutLines) {
  std::vector<Box> lines;
  for (const Box& layoutLine : layoutLines) {
    const Box line = InkBounds(block, layoutLine);
    if (!line.Empty()) lines.push_back(line);
  }
  if (lines.empty()) lines = InkedRuns(block, vertical);
  AddLinesLeftOut(block, vertical, lines);
  std::sort(lines.begin(), lines.end(),
            [vertical](const Box& a, const Box& b) { return vertical ? a.right > b.right : a.top < b.top; });
  return lines;
}

}  // namespace pagerules
