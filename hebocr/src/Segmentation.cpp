// Columns, lines and glyphs of a labelled page, and the line edge fits.
#include "Segmentation.h"

#include <cmath>
#include <limits>
#include <new>

#include "Components.h"

namespace textmill {
namespace {

// Truncates the page's average component height to whole rows; the line search, the spacing
// between lines and the glyph band all step by this value.
int32_t AvgHeight(const PageImage& page) { return static_cast<int32_t>(page.avgComponentHeight); }

// True when some pixel of the 16-column stripe from x holds a component, sampling the rows i, i + h/3
// and i + 2h/3 for every i below h/3.
bool StripeHasComponent(const PageImage& page, int32_t x) {
  // For a height of 100, third is 33 and the samples cover rows 0 to 98, so the last height % 3
  // rows are never looked at; a height under 3 samples nothing and the stripe reads as empty.
  const int32_t third = page.height / 3;
  for (int32_t i = 0; i < third; ++i) {
    for (int32_t c = x; c < x + 16; ++c) {
      if (IsLabelled(page, c, i) || IsLabelled(page, c, i + third) || IsLabelled(page, c, i + 2 * third)) {
        return true;
      }
    }
  }
  return false;
}

// A byte set over labels, with the list of labels marked since it was last cleared.
struct LabelSet {
  std::vector<uint8_t> marks;
  std::vector<uint32_t> marked;

  // Labels past the table are ignored, and a label already marked is not listed again, so `marked`
  // holds each label at most once.
  void Mark(uint32_t label) {
    if (label >= marks.size() || marks[label]) return;
    marks[label] = 1;
    marked.push_back(label);
  }
  // Resets only the listed entries, so clearing costs the number of labels marked, not the size of
  // the table.
  void Clear() {
    for (uint32_t label : marked) marks[label] = 0;
    marked.clear();
  }
};

// A height equal to the average counts as tall.
bool IsTall(const PageImage& page, uint32_t label) {
  return int64_t{RecordOf(page, label).height} >= int64_t{page.avgComponentHeight};
}

// Tall labels from 1 to labelLimit - 1 marked in the set.
int CountTall(const PageImage& page, const LabelSet& set) {
  // Label 0 and labels at or past labelLimit are never counted, whatever their records hold.
  int n = 0;
  for (uint32_t label : set.marked) {
    if (label != 0 && label < page.labelLimit && IsTall(page, label)) ++n;
  }
  return n;
}

}  // namespace

// Walks 16-column stripes leftward from startX - 8 in steps of 4. The first stripe with ink, or
// the first at x <= 8, sets right = x + 8; after that the first stripe without ink, or at x <= 8,
// sets left = x. Some x from 5 to 8 and then one from 1 to 4 are always reached, so 1 comes back
// only when startX - 8 is 4 or less.
int FindColumnEdges(const PageImage& page, int32_t startX, int32_t& left, int32_t& right) {
  right = startX;
  left = 0;
  bool rightSet = false;
  for (int32_t x = startX - 8; x > 0; x -= 4) {
    const bool ink = StripeHasComponent(page, x);
    if (!rightSet) {
      if (x <= 8 || ink) {
        right = x + 8;
        rightSet = true;
      }
    } else if (x <= 8 || !ink) {
      left = x;
      return 0;
    }
  }
  return 1;
}

int FindColumns(const PageImage& page, std::span<LayoutBox> columns, int& count) {
  count = 0;
  int32_t left = 0, right = 0;
  int32_t startX = page.width;
  // Each round moves startX to a left edge at least 12 columns further left, so the loop ends;
  // columns no wider than kMinColumnWidth are skipped but still move the search past them.
  while (static_cast<size_t>(count) < columns.size() && FindColumnEdges(page, startX, left, right) == 0) {
    if (right - left > kMinColumnWidth) {
      columns[static_cast<size_t>(count++)] =
          LayoutBox{left, 0, right, page.height, page.height, right - left};
    }
    startX = left;
  }
  if (count == 0 && !columns.empty()) {
    columns[0] = LayoutBox{0, 0, page.width, page.height, page.height, page.width};
    count = 1;
  }
  return 0;
}

int CountSharedTallLabels(const PageImage& page, std::span<const uint8_t> setA, std::span<const uint8_t> setB,
                          std::span<uint8_t> both, std::span<const uint32_t> labels) {
  int shared = 0;
  // Each listed label counts once per appearance; labels that are 0, at or past labelLimit, or
  // outside any of the three tables are skipped.
  for (uint32_t label : labels) {
    if (label == 0 || label >= page.labelLimit || label >= setA.size() || label >= setB.size() ||
        label >= both.size()) {
      continue;
    }
    if (setA[label] && setB[label] && IsTall(page, label)) {
      both[label] = 1;
      ++shared;
    }
  }
  return shared;
}

int FindNextLine(const PageImage& page, const LayoutBox& column, int32_t fromRow, int32_t& top,
                 int32_t& bottom) {
  top = fromRow;
  bottom = column.y2;
  const int32_t avgH = AvgHeight(page);
  // a collects the labels of the current row, b those of the row below; both receives the tall
  // labels they share.
  LabelSet a, b;
  std::vector<uint8_t> both;
  try {
    // One slot more than labelLimit, so every label up to labelLimit can be indexed; a failed
    // allocation returns 1, the same as finding no line.
    const size_t size = static_cast<size_t>(page.labelLimit) + 1;
    a.marks.assign(size, 0);
    b.marks.assign(size, 0);
    both.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (fromRow >= column.y2) return 1;

  // The row is sampled in three stripes of width / 3 columns from x1, x1 + third and x1 +
  // twoThirds; for a width of 100 that is columns 0-32, 33-65 and 66-98 past x1.
  const int32_t third = column.width / 3;
  const int32_t twoThirds = 2 * column.width / 3;
  bool inLine = false;
  for (int32_t row = fromRow; row < column.y2; ++row) {
    a.Clear();
    b.Clear();
    for (int32_t i = 0; i < third; ++i) {
      for (int32_t x : {column.x1 + i, column.x1 + third + i, column.x1 + twoThirds + i}) {
        a.Mark(GetLabel(page, x, row));
        b.Mark(GetLabel(page, x, row + 1));
      }
    }
    const int countA = CountTall(page, a);
    const int countB = CountTall(page, b);
    const int shared = CountSharedTallLabels(page, a.marks, b.marks, both, a.marked);
    // Resets `both` for the next row; only labels listed in a can have been set.
    for (uint32_t label : a.marked) both[label] = 0;
    if (!inLine) {
      // A line starts when the row below holds more tall labels than this one, or more than 2 tall
      // labels cross both rows; the next avgH rows are then skipped, so the bottom lies at least
      // avgH rows below the top.
      if (countA < countB || shared > 2) {
        top = row + 1;
        inLine = true;
        row += avgH;
      }
    } else if ((1.5 * countB < countA || shared < 2) && column.y2 - top > avgH) {
      bottom = row;
      return 0;
    }
  }
  // Reaching the column bottom, even inside a started line, reports no line, so FindLines keeps no
  // line that runs to the bottom.
  bottom = column.y2;
  return 1;
}

int FindLines(const PageImage& page, const LayoutBox& column, std::span<LayoutBox> lines, int& count) {
  count = 0;
  int32_t fromRow = column.y1;
  int32_t top = 0, bottom = 0;
  while (static_cast<size_t>(count) < lines.size() && FindNextLine(page, column, fromRow, top, bottom) == 0) {
    lines[static_cast<size_t>(count++)] =
        LayoutBox{column.x1, top, column.x2, bottom, bottom - top, column.x2 - column.x1};
    // The next search starts two thirds of an average height below this bottom; with an average of
    // 30 that is bottom + 20.
    fromRow = bottom + (2 * AvgHeight(page)) / 3;
  }
  return 0;
}

// Scans columns from fromX - 3 leftward to column 1, each over the line's rows widened by half an
// average height on both sides (rows 90 to 139 for a line from 100 to 130 and an average of 20).
// The first labelled pixel's component is accepted when it has pixels, spans at least 3 each way
// and keeps 5 pixels from every border; a rejected one leaves its box in `glyph` while the scan
// goes on.
int FindNextGlyph(const PageImage& page, int32_t top, int32_t bottom, int32_t fromX, LayoutBox& glyph) {
  const int32_t half = AvgHeight(page) / 2;
  for (int32_t x = fromX - 3; x >= 1; --x) {
    for (int32_t y = top - half; y < bottom + half; ++y) {
      const uint32_t label = GetLabel(page, x, y);
      if (label == 0) continue;
      const ComponentRecord& r = RecordOf(page, label);
      glyph = BoxFromCorners(r.x1, r.y1, r.x2, r.y2);
      if (r.pixelCount != 0 && r.x2 - r.x1 >= 3 && r.y2 - r.y1 >= 3 && r.y2 <= page.height - 5 && r.y1 >= 5 &&
          r.x2 <= page.width - 5 && r.x1 >= 5) {
        return 0;
      }
    }
  }
  return 1;
}

int FindGlyphs(const PageImage& page, const LayoutBox& line, std::span<LayoutBox> glyphs, int& count) {
  count = 0;
  LayoutBox glyph;
  int found = FindNextGlyph(page, line.y1, line.y2, line.x2, glyph);
  while (found == 0) {
    // Stops once a glyph lies wholly at or left of the line's left edge, or the table is full;
    // each next search starts from the accepted glyph's left edge.
    if (glyph.x2 <= line.x1 || static_cast<size_t>(count) >= glyphs.size()) break;
    glyphs[static_cast<size_t>(count++)] = glyph;
    found = FindNextGlyph(page, line.y1, line.y2, glyph.x1, glyph);
  }
  return 0;
}

int FitLineEdges(const PageImage& page, std::span<const LayoutBox> glyphs, int start, int end,
                 double& topSlope, double& topIntercept, double& bottomSlope, double& bottomIntercept) {
  // H is the most common glyph height and T the mean top of the first and last glyph of the range.
  const int32_t H = page.glyphHeightMode;
  auto at = [&glyphs](int k) -> const LayoutBox& { return glyphs[static_cast<size_t>(k)]; };
  const int32_t T = (at(start).y1 + at(end).y1) / 2;
  topSlope = bottomSlope = 0.0;
  topIntercept = T;
  // With fewer than three glyphs the edges stay flat: the top at T and the bottom at T + H + 1.
  if (end - start < 2) {
    bottomIntercept = T + H + 1;
    return 1;
  }
  // A glyph takes part when its height is within 15% of H: for H = 20, heights 18 to 22.
  auto qualifies = [H](const LayoutBox& g) { return 0.85 * H < g.height && g.height < 1.15 * H; };

  // The right group is the first two qualifying glyphs from start (glyphs run right to left),
  // averaged by top, bottom and right edge; the left group is up to two from end - 1 downward, by
  // left edge. heightSum gathers both groups, so one glyph can count twice.
  int32_t i = 0, sumTopR = 0, sumBotR = 0, sumXR = 0, heightSum = 0;
  for (int k = start; k <= end && i < 2; ++k) {
    if (!qualifies(at(k))) continue;
    sumTopR += at(k).y1;
    sumBotR += at(k).y2;
    sumXR += at(k).x2;
    heightSum += at(k).height;
    ++i;
  }
  int32_t j = 0, sumTopL = 0, sumBotL = 0, sumXL = 0;
  for (int k = end - 1; k >= start - 1 && k >= 0 && j < 2; --k) {
    if (!qualifies(at(k))) continue;
    sumTopL += at(k).y1;
    sumBotL += at(k).y2;
    sumXL += at(k).x1;
    heightSum += at(k).height;
    ++j;
  }
  // With a group empty the top stays flat at T and the bottom sits avgComponentWidth + 1 below it.
  if (i == 0 || j == 0) {
    bottomIntercept = T + static_cast<int32_t>(page.avgComponentWidth) + 1;
    return 1;
  }
  const int32_t topR = sumTopR / i, botR = sumBotR / i, xR = sumXR / i;
  const int32_t topL = sumTopL / j, botL = sumBotL / j, xL = sumXL / j;
  const int32_t dx = xL - xR;
  // Groups at the same column give no slope; the bottom is T plus the mean height of both groups
  // plus 1.
  if (dx == 0) {
    bottomIntercept = heightSum / (i + j) + T + 1;
    return 1;
  }
  // Slopes run between the group averages, and intercepts are taken at the right group: tops 100
  // at x 500 and 110 at x 100 give slope 10 / -400 = -0.025 and intercept 112.5, so row 110 at x
  // 100. The averages are truncated integers.
  topSlope = static_cast<double>(topL - topR) / dx;
  bottomSlope = static_cast<double>(botL - botR) / dx;
  topIntercept = topR - xR * topSlope;
  bottomIntercept = botR - xR * bottomSlope + 1;
  return 0;
}

int FitLineSegment(const PageImage& page, const LayoutBox& line, std::span<const LayoutBox> glyphs,
                   LineEdges& edges) {
  const int count = static_cast<int>(glyphs.size());
  // An empty glyph list returns before `edges` is written, with the same 1 that a fitted line
  // returns.
  if (count == 0) return 1;
  // More than 10 glyphs drop 3 at the right end and 2 at the left: 20 glyphs are fitted over
  // indices 3 to 17.
  const int start = count <= 10 ? 0 : 3;
  const int end = count <= 10 ? count - 1 : count - 3;
  double topSlope, topIntercept, bottomSlope, bottomIntercept;
  FitLineEdges(page, glyphs, start, end, topSlope, topIntercept, bottomSlope, bottomIntercept);
  // Only the first segment is fitted; the others repeat it, so every column reads the same straight edge.
  edges.bottom.segments.fill(LineEdgeSegment{line.x2, bottomSlope, bottomIntercept});
  edges.top.segments.fill(LineEdgeSegment{line.x2, topSlope, topIntercept});
  return 1;
}

int32_t LineEdgeAt(const LineEdge& edge, int32_t x) {
  // Falls back to the last segment when no bound exceeds x; with the segments FitLineSegment
  // writes, every x reads the same line.
  const LineEdgeSegment* segment = &edge.segments.back();
  for (const LineEdgeSegment& s : edge.segments) {
    if (s.bound > x) {
      segment = &s;
      break;
    }
  }
  const double row = segment->slope * x + segment->intercept;
  // A row outside the int32 range, or NaN, which fails both comparisons, gives 0; any other row
  // truncates toward zero, 110.9 to 110.
  if (!(row > std::numeric_limits<int32_t>::min() && row < std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(row);
}

}  // namespace textmill
