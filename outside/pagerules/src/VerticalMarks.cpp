// The full stops and commas of a vertical Chinese line.
#include "pagerules/VerticalMarks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pagerules/Cells.h"
#include "pagerules/Lines.h"

namespace pagerules {
namespace {

// The first and last inked pixel of row `y` from column `left` to `right`; empty (right < left) without ink.
std::pair<int, int> InkedSpanOfRow(const InkPicture& picture, int y, int left, int right) {
  int first = right + 1, last = left - 1;
  for (int x = left; x <= right; ++x) {
    if (!picture.At(x, y)) continue;
    first = std::min(first, x);
    last = x;
  }
  return {first, last};
}

// Whether `part` is at least `percent` percent of `whole` (without rounding).
bool AtLeastShare(int part, int whole, int percent) {
  return int64_t{part} * 100 >= int64_t{whole} * percent;
}

// The rows of `box` that cross its ink twice or more.
int RowsCrossingTwice(const InkPicture& picture, const Box& box) {
  int rows = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    int runs = 0;
    bool inside = false;
    for (int x = box.left; x <= box.right; ++x) {
      const bool inked = picture.At(x, y);
      if (inked && !inside) ++runs;
      inside = inked;
    }
    if (runs >= 2) ++rows;
  }
  return rows;
}

// The mark that touches the foot of a run of ink (`run`, of `line`): the run's last rows while they are
// narrow enough for a mark, right of the line's middle; empty when they make no mark. In a run no longer
// than a cell only a ring is taken (the foot of 九 or 儿 is no ring), in a longer one any mark.
Box TouchingMarkOf(const InkPicture& picture, const Box& line, const Box& run) {
  const int thickness = line.Width();
  const bool longerThanACell = AtLeastShare(run.Height(), thickness, kLongestCellPercentOfThickness + 1);
  const int widest = thickness * kLongestMarkPercentOfThickness / 100;
  int top = run.bottom + 1;
  while (top > run.top) {
    const auto [first, last] = InkedSpanOfRow(picture, top - 1, line.left, line.right);
    if (last < first || last - first + 1 > widest) break;
    --top;
  }
  // The whole run narrow is a mark alone, not a mark's foot.
  if (top > run.bottom || top == run.top) return {};
  const Box tail = InkBounds(picture, {line.left, top, line.right, run.bottom});
  const int middleTwice = line.left + line.right;
  if (tail.Empty() || !IsLoneMark(tail, thickness) ||
      !AtLeastShare(tail.left + tail.right - middleTwice, 2 * thickness,
                    kMarkRightOfMiddlePercentOfThickness))
    return {};
  if (!longerThanACell && !IsRing(picture, tail)) return {};
  return tail;
}

// Whether `box` is no longer and no wider than a mark (kLongestMarkPercentOfThickness).
bool FitsInAMark(const Box& box, int thickness) {
  return int64_t{std::max(box.Width(), box.Height())} * 100 <=
         int64_t{thickness} * kLongestMarkPercentOfThickness;
}

// The runs of inked rows of a column (`runs`, top to bottom), each run joined to the one before while
// together they still fit in a mark: the pieces of a mark that small print at a low resolution broke
// (VerticalMarks.h).
std::vector<Box> PiecesOfMarksJoined(const std::vector<Box>& runs, int thickness) {
  std::vector<Box> joined;
  for (const Box& run : runs) {
    if (!joined.empty() && FitsInAMark(Union(joined.back(), run), thickness))
      joined.back() = Union(joined.back(), run);
    else
      joined.push_back(run);
  }
  return joined;
}

// Whether runs[i] (the runs of inked rows down a column `thickness` thick) is a mark alone in its em: the
// size of a mark, with the blank after it that the rest of its em leaves.
bool IsLoneMarkAt(const std::vector<Box>& runs, size_t i, int thickness) {
  const bool last = i + 1 == runs.size();
  const int blankAfter = last ? thickness : runs[i + 1].top - runs[i].bottom - 1;
  return AtLeastShare(blankAfter, thickness, kBlankAfterMarkPercentOfThickness) &&
         IsLoneMark(runs[i], thickness, kShortestMarkDownAColumnPercentOfThickness);
}

// Print sets no mark right after another: runs[i], followed by a mark alone in its em, ends in a character's
// foot, never in a mark touching it (VerticalMarks.h).
bool EndsRightBeforeAMark(const std::vector<Box>& runs, size_t i, int thickness) {
  return i + 1 < runs.size() && IsLoneMarkAt(runs, i + 1, thickness);
}

// The column of a vertical `line` (drawn in to its ink) whose marks are looked for: the line itself, but
// where the line is wider than one column of its characters (kWiderThanAColumnPercentOfCharacter of the
// width from the lower median of its runs' left sides to the upper median of their right sides), the column
// between those sides. A layout's line took in, beside a full column's top, the paragraphs' short last
// columns (columns set an em or an em and a fifth apart); measured by that line's box, two or three columns
// wide, the full column's last character was the size of a mark alone and was read as a made-up full stop
// at the column's end (公司门口开 as 公司门口。). The medians of a line of fewer than kLeastCharactersToCut
// runs are thrown by its marks and by characters that fall apart (點。), and such a line is taken whole.
Box OneColumnOfALine(const InkPicture& picture, const Box& line) {
  const std::vector<Box> runs = InkedRowRuns(picture, line, false);
  if (runs.size() < kLeastCharactersToCut) return line;
  std::vector<int> lefts, negatedRights;
  for (const Box& run : runs) {
    lefts.push_back(run.left);
    negatedRights.push_back(-run.right);
  }
  const int left = LowerMedian(lefts), right = -LowerMedian(negatedRights);
  if (right < left ||
      int64_t{line.Width()} * 100 <= int64_t{right - left + 1} * kWiderThanAColumnPercentOfCharacter)
    return line;
  return {left, line.top, right, line.bottom};
}

}  // namespace

bool IsLoneMark(const Box& run, int thickness, int shortestPercent) {
  const int longer = std::max(run.Width(), run.Height()), shorter = std::min(run.Width(), run.Height());
  return FitsInAMark(run, thickness) && AtLeastShare(longer, thickness, shortestPercent) &&
         AtLeastShare(2 * shorter, thickness, shortestPercent);
}

bool IsRing(const InkPicture& picture, const Box& box) {
  return AtLeastShare(RowsCrossingTwice(picture, box), box.Height(), kRingRowsPercent);
}

MarkKind KindOfMark(const InkPicture& picture, const Box& box) {
  if (IsRing(picture, box)) return MarkKind::kFullStop;
  if (AtLeastShare(box.Height() - box.Width(), box.Width(), kCommaExcessHeightPercentOfWidth))
    return MarkKind::kComma;
  // The sums of the ink's columns and its count, in the upper and the lower half of the mark.
  int64_t sum[2] = {0, 0};
  int64_t count[2] = {0, 0};
  const int middle = (box.top + box.bottom) / 2;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      if (!picture.At(x, y)) continue;
      const int half = y <= middle ? 0 : 1;
      sum[half] += x;
      ++count[half];
    }
  }
  if (count[0] == 0 || count[1] == 0) return MarkKind::kFullStop;
  // The lean, times the product of the counts: (lower middle - upper middle) * count[0] * count[1].
  const int64_t lean = sum[1] * count[0] - sum[0] * count[1];
  const int64_t least = int64_t{box.Width()} * kLeanPercentOfWidth * count[0] * count[1] / 100;
  if (lean <= -least) return MarkKind::kComma;
  if (lean >= least) return MarkKind::kEnumerationComma;
  return MarkKind::kFullStop;
}

std::vector<Mark> VerticalMarksOf(const InkPicture& picture, const Box& line) {
  const Box clipped = ClipTo(picture, line);
  std::vector<Mark> marks;
  if (clipped.Empty()) return marks;
  const Box on = OneColumnOfALine(picture, clipped);
  const int thickness = on.Width();
  // Runs of inked rows down the column, each drawn in to its ink, a mark's pieces taken together.
  const std::vector<Box> runs = PiecesOfMarksJoined(InkedRowRuns(picture, on, false), thickness);
  for (size_t i = 0; i < runs.size(); ++i) {
    const bool last = i + 1 == runs.size();
    const int blankAfter = last ? thickness : runs[i + 1].top - runs[i].bottom - 1;
    if (!AtLeastShare(blankAfter, thickness, kBlankAfterMarkPercentOfThickness)) continue;
    if (IsLoneMarkAt(runs, i, thickness)) {
      marks.push_back({runs[i], KindOfMark(picture, runs[i])});
      continue;
    }
    if (EndsRightBeforeAMark(runs, i, thickness)) continue;
    const Box tail = TouchingMarkOf(picture, on, runs[i]);
    if (tail.Empty()) continue;
    // The tail is the mark's foot; the mark is about as tall as wide, its head among the character's ink.
    Box mark = tail;
    mark.top = std::max(runs[i].top, tail.bottom + 1 - std::max(tail.Width(), tail.Height()));
    marks.push_back({mark, KindOfMark(picture, tail)});
  }
  return marks;
}

}  // namespace pagerules
