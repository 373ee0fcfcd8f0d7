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

// `value` divided by `share`, rounded up: a least size is never rounded below its share.
int CeilShare(int value, int share) { return (value + share - 1) / share; }

// Each run of `rows` (ink of each row of `area`, from its first) drawn in to its ink, non-empty ones only.
std::vector<Box> InkedBoxesOfRuns(const InkPicture& block, const Box& area, const std::vector<int>& rows,
                                  int faint, bool vertical) {
  std::vector<Box> boxes;
  const int first = AcrossStart(area, vertical);
  for (const auto& [start, end] : RunsAbove(rows, faint)) {
    const Box bounds = InkBounds(block, RowsOf(area, first + start, first + end, vertical));
    if (!bounds.Empty()) boxes.push_back(bounds);
  }
  return boxes;
}

// Whether a line already taken covers more than half of `line`.
bool MostlyCovered(const Box& line, const std::vector<Box>& taken) {
  return std::any_of(taken.begin(), taken.end(),
                     [&](const Box& other) { return Intersection(line, other).Area() * 2 > line.Area(); });
}

}  // namespace

std::vector<Box> InkedRuns(const InkPicture& block, bool vertical) {
  return InkedRowRuns(block, block.Whole(), vertical);
}

std::vector<Box> BandsOf(const InkPicture& block, const Box& area, bool vertical) {
  const Box on = ClipTo(block, area);
  if (on.Empty()) return {};
  const std::vector<int> rows = InkPerRow(block, on, vertical);
  return InkedBoxesOfRuns(block, on, rows, FaintLimit(rows), vertical);
}

std::vector<Box> SplitAtWidestGap(const InkPicture& block, const Box& line, bool vertical, int least) {
  const std::vector<Box> bands = BandsOf(block, line, vertical);
  if (bands.size() < 2) return {line};
  auto gapAfter = [&](size_t k) {
    return AcrossStart(bands[k + 1], vertical) - AcrossEnd(bands[k], vertical);
  };
  size_t widest = 0;
  for (size_t k = 1; k + 1 < bands.size(); ++k)
    if (gapAfter(k) > gapAfter(widest)) widest = k;
  const int cut = AcrossEnd(bands[widest], vertical);
  const Box first = InkBounds(block, RowsOf(line, AcrossStart(line, vertical), cut, vertical));
  const Box second = InkBounds(block, RowsOf(line, cut + 1, AcrossEnd(line, vertical), vertical));
  auto thick = [&](const Box& part) { return !part.Empty() && part.Across(vertical) >= least; };
  if (!thick(first) || !thick(second)) return {line};
  return {first, second};
}

std::vector<Box> SplitMergedLines(const InkPicture& block, std::vector<Box> lines, bool vertical) {
  if (lines.empty()) return lines;
  const int median = LowerMedian(ThicknessesOf(lines, vertical));
  std::vector<Box> out;
  for (const Box& line : lines) {
    std::vector<Box> parts = {line};
    const int thickness = line.Across(vertical);
    if (lines.size() == 1) {
      parts = SplitAtWidestGap(block, line, vertical, CeilShare(thickness, kLoneLinePartShare));
    } else if (MuchThicker(thickness, median)) {
      parts = SplitAtWidestGap(block, line, vertical, CeilShare(median, kMergedPartShareOfMedian));
    }
    for (const Box& part : parts)
      if (!MostlyCovered(part, out)) out.push_back(part);
  }
  return out;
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

void SeparateOverlappingLines(const InkPicture& block, std::vector<Box>& lines, bool vertical) {
  auto middle = [vertical](const Box& b) { return AcrossStart(b, vertical) + AcrossEnd(b, vertical); };
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      Box* first = &lines[i];
      Box* second = &lines[j];
      if (middle(*first) > middle(*second)) std::swap(first, second);
      const int from = std::max(AlongStart(*first, vertical), AlongStart(*second, vertical));
      const int to = std::min(AlongEnd(*first, vertical), AlongEnd(*second, vertical));
      if (from > to || first->Empty() || second->Empty() ||
          AcrossEnd(*first, vertical) < AcrossStart(*second, vertical))
        continue;
      const int low = middle(*first) / 2 + 1;
      const int high = middle(*second) / 2 - 1;
      if (low > high) continue;  // one line twice, or a line inside another: left as they are
      const Box between = ColumnsOf(RowsOf(block.Whole(), low, high, vertical), from, to, vertical);
      const std::vector<int> rows = InkPerRow(block, between, vertical);
      if (rows.size() != static_cast<size_t>(high - low + 1)) continue;  // off the block
      const int least = *std::min_element(rows.begin(), rows.end());
      if (least > FaintLimit(rows)) continue;
      // The widest run of the emptiest rows.
      int bestStart = 0, bestLength = 0;
      for (int k = 0, run = 0; k < static_cast<int>(rows.size()); ++k) {
        run = rows[static_cast<size_t>(k)] == least ? run + 1 : 0;
        if (run > bestLength) {
          bestLength = run;
          bestStart = k - run + 1;
        }
      }
      // Each line keeps the blank rows: beyond the stretch the two share, a line's ink may reach into them.
      int& firstEnd = vertical ? first->right : first->bottom;
      int& secondStart = vertical ? second->left : second->top;
      firstEnd = std::min(firstEnd, low + bestStart + bestLength - 1);
      secondStart = std::max(secondStart, low + bestStart);
    }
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
  lines = SplitMergedLines(block, std::move(lines), vertical);
  SeparateOverlappingLines(block, lines, vertical);
  for (Box& line : lines) line = InkBounds(block, line);
  std::erase_if(lines, [](const Box& line) { return line.Empty(); });
  std::sort(lines.begin(), lines.end(),
            [vertical](const Box& a, const Box& b) { return vertical ? a.right > b.right : a.top < b.top; });
  return lines;
}

}  // namespace pagerules
