// Line boxes, line metrics and the per-box derivations.
#include "LineGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace glyphjp {
namespace {

// Maps a page box into line coordinates. In horizontal text, across starts at the box top (y1) and
// along at its left (x1); in vertical text, across starts at the box's right edge (x2) and along
// at its top. For example, a horizontal box at left 100, top 40, right 119, bottom 69 in a line
// from top 30 to bottom 79 gives acrossStart 40, alongStart 100, acrossExtent 30, alongExtent 20
// and thickness 50.
BoxRecord MakeBoxRecord(const kvx::_seg_lineinfo& line, const kvx::_seg_charinfo& box, bool vertical,
                        int count, int index) {
  // Coordinates are used as 16-bit values.
  const auto x1 = static_cast<int16_t>(box.left), y1 = static_cast<int16_t>(box.top);
  const auto x2 = static_cast<int16_t>(box.right), y2 = static_cast<int16_t>(box.bottom);
  const auto left = static_cast<int16_t>(line.left), top = static_cast<int16_t>(line.top);
  const auto right = static_cast<int16_t>(line.right), bottom = static_cast<int16_t>(line.bottom);
  BoxRecord r{};
  r.lineBoxCount = static_cast<uint16_t>(count);
  r.indexInLine = static_cast<uint16_t>(index);
  r.attribute = static_cast<uint8_t>(box.attributes & 0xFF);
  // The attribute byte keeps only bits 0-7, so bit 8 is carried in a field of its own.
  r.carriedFlag = (box.attributes & 0x100) ? 0x100 : 0;
  if (vertical) {
    r.lineAcross = right;
    r.lineThickness = static_cast<uint16_t>(right - left + 1);
    r.acrossStart = x2;
    r.alongStart = y1;
    r.acrossExtent = static_cast<uint16_t>(x2 - x1 + 1);
    r.alongExtent = static_cast<uint16_t>(y2 - y1 + 1);
    r.lineAlongStart = top;
  } else {
    r.lineAcross = top;
    r.lineThickness = static_cast<uint16_t>(bottom - top + 1);
    r.acrossStart = y1;
    r.alongStart = x1;
    r.acrossExtent = static_cast<uint16_t>(y2 - y1 + 1);
    r.alongExtent = static_cast<uint16_t>(x2 - x1 + 1);
    r.lineAlongStart = left;
  }
  return r;
}

}  // namespace

int LoadLineBoxes(const kvx::_seg_lineinfo* line, LineMetrics& metrics, LineWork& work) {
  // Set first so that every early return leaves the line counted as empty, even after some records
  // were written.
  work.count = 0;
  if (!line || line->boxCount == 0 || !line->boxes) return 0;
  // Counts are 16-bit and capped at the work array's room: a longer line loads its first 500 boxes.
  const int count = std::min<int>(line->boxCount, kMaxLineBoxes);
  // The first box's vertical bit decides the coordinate mapping for every box of the line.
  const bool vertical = (line->boxes->attributes & kAttributeVertical) != 0;
  const kvx::_seg_charinfo* box = line->boxes;
  for (int i = 0; i < count; ++i, box = box->next) {
    // A list shorter than its count loads nothing; work.count stays 0.
    if (!box) return 0;
    work.boxes[i] = MakeBoxRecord(*line, *box, vertical, count, i);
  }

  for (int i = 0; i < count; ++i) {
    const BoxRecord& b = work.boxes[i];
    work.acrossSize[i] = b.acrossExtent;
    // Boxes to recognise (types below 0x20) take their along extent as pitch; typed boxes take the
    // line thickness until runs are split below.
    work.pitch[i] = b.type() < kTypeSpace ? b.alongExtent : b.lineThickness;
    // The distance from the line's across edge to the box. With line top 30 and y1 40 this is 10;
    // in vertical text it is line right minus x2.
    work.topOffset[i] = b.vertical() ? b.lineAcross - b.acrossStart : b.acrossStart - b.lineAcross;
    work.bottomOffset[i] = work.topOffset[i] + work.acrossSize[i] - 1;
    // A box 30 across at offset 10 has bottom 39 and mid mark 10 + 15 + 3 = 28.
    work.midMark[i] = work.topOffset[i] + work.acrossSize[i] / 2 + 3;
    // Box 0 measures its indent from the line start; later boxes measure the white space after the
    // previous box's end. A previous box at 100 with extent 20 and a box at 125 give 5. Overlaps
    // clamp to 0.
    const int gap = i == 0 ? b.alongStart - b.lineAlongStart
                           : b.alongStart - work.boxes[i - 1].alongStart - work.boxes[i - 1].alongExtent;
    work.gap[i] = std::max(gap, 0);
  }
  // Runs: a box of type 0x20 or above and the boxes after it that share its along start split its
  // along extent evenly.
  for (int i = 0; i < count;) {
    int end = i + 1;
    // Only a typed box starts a run, so a box to recognise is always a run of one.
    if (work.boxes[i].type() >= kTypeSpace) {
      while (end < count && work.boxes[end].alongStart == work.boxes[i].alongStart) ++end;
    }
    const int run = end - i;
    if (run > 1) {
      // Three boxes sharing an along start whose first box has extent 60 each get pitch 20; the
      // division truncates.
      for (int k = i; k < end; ++k) work.pitch[k] = work.boxes[i].alongExtent / run;
    }
    i = end;
  }

  work.count = count;
  metrics.count = count;
  // Every record carries the same line thickness, so box 0's value serves.
  metrics.thickness = work.boxes[0].lineThickness;
  if (vertical) {
    metrics.acrossStart = static_cast<int16_t>(line->left);
    metrics.acrossEnd = static_cast<int16_t>(line->right);
  } else {
    metrics.acrossStart = static_cast<int16_t>(line->top);
    metrics.acrossEnd = static_cast<int16_t>(line->bottom);
  }
  return count;
}

// Each value gathers the not-yet-marked values strictly within its tolerance and marks them. The
// value with the most neighbours, the earlier on a tie, sets mean to the truncated average of
// itself and them. For 30, 31, 29, 50, value 30 gathers 31 and 29, giving mean 30 and size 3. An
// empty span leaves mean 0 and size 1.
int DominantSize(std::span<const int> values, int& mean, int& size) {
  const int n = static_cast<int>(values.size());
  std::vector<bool> marked(values.size(), false);
  int best = 0, marks = 0;
  mean = 0;
  for (int i = 0; i < n && marks < n; ++i) {
    const int v = values[i];
    // Sums in 32 bits: a long line of large boxes passes 32 767.
    int sum = v, k = 0;
    // 60 and above give 10. Values under 6 get 0, so they never gather neighbours.
    const int tolerance = std::min(v / 6, 10);
    for (int j = 0; j < n; ++j) {
      if (j == i || marked[j] || std::abs(v - values[j]) >= tolerance) continue;
      sum += values[j];
      ++k;
      marked[j] = true;
      ++marks;
    }
    if (k > best) {
      best = k;
      mean = sum / (k + 1);
    }
    marked[i] = true;
    ++marks;
  }
  size = best + 1;
  return 1;
}

void ComputeLineMetrics(LineMetrics& metrics, const LineWork& work) {
  const int n = work.count;
  const std::span<const int> across(work.acrossSize.data(), static_cast<size_t>(n));
  int maxB = 0;
  for (int v : across) maxB = std::max(maxB, v);
  int mean = 0, size = 1;
  // The cluster mean is used only when more than three values agree; otherwise the largest across
  // size is used.
  const int a = DominantSize(across, mean, size) && size > 3 ? mean : maxB;

  int k = 0, sum = 0;
  for (int v : across) {
    // With a = 30, the 4/5 bound is 24.
    if (4 * a / 5 <= v && v <= metrics.thickness) {
      ++k;
      sum += v;
    }
  }
  // a counts as one extra sample. For a = 30 with sizes 30, 31, 29, 50 in a 50-thick line, all
  // four pass, c = 170 / 5 = 34, hc = 17, tc = 23, s = 31.
  const int c = (a + sum) / (k + 1);
  metrics.hc = (c + 1) / 2;
  metrics.tc = 2 * (c + 1) / 3;
  const int s = 11 * c / 12;
  metrics.s = s;

  int e = 2 * s / 3;
  const int quarter = s >> 2;
  int k2 = 0, sum2 = 0;
  for (int i = 0; i < n; ++i) {
    const int pitch = work.pitch[i];
    // e changes inside the loop, so the order of boxes matters. A pitch raises e only if it lies
    // within 10 of s or under 1.5 times its box's across size.
    if (pitch > e && (std::abs(pitch - s) < 10 || pitch < 3 * across[i] / 2)) e = pitch;
    // Pitches close to their own box's across size, and no smaller than s minus a quarter, are
    // averaged.
    if (across[i] - quarter <= pitch && pitch <= across[i] + quarter && pitch >= s - quarter) {
      ++k2;
      sum2 += pitch;
    }
  }
  if (k2 >= 5) e = sum2 / k2;
  // An e outside 11 ... 199 falls back to s.
  if (e >= 200 || e <= 10) e = s;
  metrics.e = e;
  metrics.he = (e + 1) / 2;
  metrics.te = 2 * (e + 1) / 3;
}

int GapKind(const LineWork& work, const LineMetrics& metrics, int i) {
  const int gap = work.gap[i];
  const int e = metrics.e;
  // With e = 33, an indent of 70 gives 2 * (70 / 35) = 4.
  if (i == 0) return gap < 1 ? 0 : 2 * (gap / (e + 2));
  if (gap > 2 * e) return 2;
  if (gap > (e + 2) / 3) return 1;
  return 0;
}

// A vertical box's across extent is its page width.
PhysicalSize PhysicalSizeOf(const BoxRecord& box) {
  if (box.vertical()) return PhysicalSize{box.acrossExtent, box.alongExtent};
  return PhysicalSize{box.alongExtent, box.acrossExtent};
}

LineMetrics MetricsForBox(const LineMetrics& metrics, const BoxRecord& box) {
  LineMetrics m = metrics;
  if (box.vertical()) {
    std::swap(m.hc, m.he);
    std::swap(m.tc, m.te);
  }
  return m;
}

bool SmallPosition(const LineWork& work, const LineMetrics& metrics, int i) {
  if (i <= 0 || i >= work.count) return false;
  const int sixth = metrics.s / 6;
  // Positive when box i's far across edge comes before the previous box's.
  const int bottomRise = work.bottomOffset[i - 1] - work.bottomOffset[i];
  if (work.boxes[i].vertical()) {
    // In vertical text, offsets run leftwards from the right edge, so the rise is how much box i's
    // left edge lies inside its neighbour's. It must reach a sixth of s while the right edges stay
    // within 5.
    return bottomRise > 0 && bottomRise >= sixth && std::abs(work.topOffset[i] - work.topOffset[i - 1]) < 5;
  }
  const int drop = std::max(bottomRise, 0);
  // With s = 30 (sixth 5): a previous box at 0 ... 29 and box i at 12 ... 29 give drop 0, below
  // both 5 and 12 - 0 - 5 = 7, so box i counts as low.
  return drop < sixth && drop < work.topOffset[i] - work.topOffset[i - 1] - sixth;
}

}  // namespace glyphjp
