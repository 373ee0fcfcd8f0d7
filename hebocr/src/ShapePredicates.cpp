// The glyph shape measurements.
#include "ShapePredicates.h"

#include <algorithm>
#include <cstdlib>

#include "Components.h"

namespace textmill {
namespace {

// Positions off the page are never L pixels, not even for label 0, which GetLabel also gives there.
bool IsL(const PageImage& page, uint32_t L, int32_t x, int32_t y) {
  return InsidePage(page, x, y) && GetLabel(page, x, y) == L;
}

// One walk of a profile test. Lines run from lineFrom to lineTo inclusive by lineStep; within a line the
// positions run from posFrom to posTo inclusive by posStep. A hit at position p has depth |p - origin| + 1;
// a line without a hit has depth `span`.
struct ProfileWalk {
  bool rows;  // lines are rows (positions are columns), else columns
  int32_t lineFrom, lineTo, lineStep;
  int32_t posFrom, posTo, posStep;
  int32_t origin;
  // Depth given to a line with no hit, so an empty line reads as deep as the whole rectangle.
  int32_t span;
  // How many positions a line must come back toward the origin from the deepest earlier line for
  // the walk to report a notch.
  int32_t threshold;
  bool strokeHit;  // hit where the L pixel and the ink of its two right neighbours count at least 2
};

// The bound is inclusive in either direction, so lineTo and posTo are themselves visited.
bool Within(int32_t v, int32_t to, int32_t step) { return step > 0 ? v <= to : v >= to; }

// Each line is scanned from posFrom to its first hit, whose distance from origin plus one is its
// depth. A line at least `threshold` less deep than the deepest before it returns 1 at once: with
// threshold 2, depths 3, 6 and 4 stop at the third line since 6 > 4 + 1.
int RunProfile(const PageImage& page, uint32_t L, const ProfileWalk& w) {
  int32_t deepest = 0;
  for (int32_t line = w.lineFrom; Within(line, w.lineTo, w.lineStep); line += w.lineStep) {
    int32_t depth = w.span;
    for (int32_t pos = w.posFrom; Within(pos, w.posTo, w.posStep); pos += w.posStep) {
      const int32_t x = w.rows ? pos : line;
      const int32_t y = w.rows ? line : pos;
      bool hit;
      if (w.strokeHit) {
        hit = (IsL(page, L, x, y) ? 1 : 0) + IsInk(page, x + 1, y) + IsInk(page, x + 2, y) >= 2;
      } else {
        hit = IsL(page, L, x, y);
      }
      if (hit) {
        depth = std::abs(pos - w.origin) + 1;
        break;
      }
    }
    if (deepest > depth + w.threshold - 1) return 1;
    deepest = std::max(deepest, depth);
  }
  return 0;
}

}  // namespace

namespace {

// Runs of L pixels along a row (positions are columns) or a column (positions are rows), walking the
// positions from `from` while below `to`.
int CountRuns(const PageImage& page, uint32_t L, bool alongRow, int32_t line, int32_t from, int32_t to,
              int32_t& first, int32_t& end) {
  // Both outputs start at 0, so a line without L pixels leaves both at 0 and one without a closed
  // run leaves `end` at 0.
  first = 0;
  end = 0;
  int runs = 0;
  bool seen = false, previous = false;
  for (int32_t pos = from; pos < to; ++pos) {
    const bool current = alongRow ? IsL(page, L, pos, line) : IsL(page, L, line, pos);
    if (current && !seen) {
      first = pos;
      seen = true;
    }
    // A run still open at `to` is not counted, so RowRuns and ColumnRuns read a few positions past
    // the box.
    if (previous && !current) {
      ++runs;
      end = pos;
    }
    previous = current;
  }
  return runs;
}

}  // namespace

int RowRuns(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t row, int32_t& first,
            int32_t& end) {
  // Reads columns x1 to x2 + 3, so a run reaching the box's right edge can still be closed by a
  // non-L pixel beyond it.
  return CountRuns(page, L, true, row, box.x1, box.x2 + 4, first, end);
}

int ColumnRuns(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t column, int32_t& first,
               int32_t& end) {
  // Rows y1 to y2 + 2, for the same reason.
  return CountRuns(page, L, false, column, box.y1, box.y2 + 3, first, end);
}

// An empty rectangle (xa >= xb or ya >= yb) counts as free.
int RectFree(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  for (int32_t y = ya; y < yb; ++y) {
    for (int32_t x = xa; x < xb; ++x) {
      if (IsL(page, L, x, y)) return 0;
    }
  }
  return 1;
}

int ColumnsHaveGaps(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  for (int32_t x = xa; x < xb; ++x) {
    int gaps = 0;
    // Stops at two gaps per column; a column range of fewer than two rows always fails, and an
    // empty column range passes.
    for (int32_t y = ya; y < yb && gaps < 2; ++y) {
      if (!IsL(page, L, x, y)) ++gaps;
    }
    if (gaps < 2) return 0;
  }
  return 1;
}

int NoFullRow(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Without this, `full` would stay true with no columns and every row would count as full.
  if (xa >= xb) return 1;
  for (int32_t y = ya; y < yb; ++y) {
    bool full = true;
    for (int32_t x = xa; x < xb && full; ++x) full = IsL(page, L, x, y);
    if (full) return 0;
  }
  return 1;
}

int RightNotchDown(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Rows ya to yb - 1 downward, each scanned from xb leftward to xa + 1, depth from xb: with xb =
  // 10, hits at 8, 5 and 9 give depths 3, 6 and 2, and 6 > 2 + 1 reports the notch.
  return RunProfile(page, L, {true, ya, yb - 1, 1, xb, xa + 1, -1, xb, xb - xa, 2, false});
}

int RightNotchDownSlight(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Threshold 1: any row whose hit lies closer to xb than the deepest earlier row reports a notch.
  return RunProfile(page, L, {true, ya, yb - 1, 1, xb, xa + 1, -1, xb, xb - xa, 1, false});
}

int LeftNotchDown(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Rows downward, each scanned from xa rightward to xb - 1, depth from xa.
  return RunProfile(page, L, {true, ya, yb - 1, 1, xa, xb - 1, 1, xa, xb - xa, 2, false});
}

int LeftNotchUp(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Rows from yb up to ya + 1, scanned rightward from xa; row yb itself is visited, unlike the
  // downward walks, which stop at yb - 1.
  return RunProfile(page, L, {true, yb, ya + 1, -1, xa, xb - 1, 1, xa, xb - xa, 2, false});
}

int RightNotchUp(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Rows from yb upward, each scanned leftward from xb.
  return RunProfile(page, L, {true, yb, ya + 1, -1, xb, xa + 1, -1, xb, xb - xa, 2, false});
}

int TopNotchLeftward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Columns from xb leftward to xa + 1, each scanned down from ya, depth from the top edge.
  return RunProfile(page, L, {false, xb, xa + 1, -1, ya, yb - 1, 1, ya, yb - ya, 2, false});
}

int TopNotchRightward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Columns from xa rightward to xb - 1, each scanned down from ya.
  return RunProfile(page, L, {false, xa, xb - 1, 1, ya, yb - 1, 1, ya, yb - ya, 2, false});
}

int BottomNotchLeftward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Columns leftward, each scanned up from yb with threshold 1 and the stroke hit: a position
  // counts when at least two of these hold: it is an L pixel, x + 1 is ink, x + 2 is ink.
  return RunProfile(page, L, {false, xb, xa + 1, -1, yb, ya + 1, -1, yb, yb - ya, 1, true});
}

int BottomNotchRightward(const PageImage& page, uint32_t L, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  // Scanning starts at yb - 3 while depth is measured from yb, so the shallowest hit has depth 4.
  return RunProfile(page, L, {false, xa, xb - 1, 1, yb - 3, ya + 1, -1, yb, yb - ya, 2, true});
}

int MiddleRunShort(const PageImage& page, uint32_t L, const LayoutBox& box) {
  // The middle column; the box's bottom row y2 itself is never examined.
  const int32_t x = box.x1 + box.width / 2;
  int32_t yh = box.y1;
  while (yh < box.y2 && !IsL(page, L, x, yh)) ++yh;
  if (yh >= box.y2) return 1;
  int32_t walked = 0;
  for (int32_t y = yh + 1; y < box.y2; ++y) {
    ++walked;
    if (!IsL(page, L, x, y)) break;
  }
  // walked is the length in rows of the first L run, cut at the box bottom: a run of 3 rows breaks
  // on the fourth with walked 3 and returns 1.
  return walked < 4 ? 1 : 0;
}

int LeftOutlet(const PageImage& page, uint32_t L, const LayoutBox& box) {
  const int32_t x1 = box.x1, y1 = box.y1, y2 = box.y2;
  // Starts on the middle row at the right edge; every phase tests a pixel before stepping, and
  // running out of columns past x1 or rows past y1 returns 0.
  int32_t y = y1 + box.height / 2;
  int32_t x = box.x2;
  // Into the glyph from the right, then across its stroke to the gap beyond it.
  while (x > x1) {
    const bool hit = IsL(page, L, x, y);
    --x;
    if (hit) break;
  }
  if (x <= x1) return 0;
  while (x > x1) {
    const bool gap = !IsL(page, L, x, y);
    --x;
    if (gap) break;
  }
  if (x <= x1) return 0;
  // Climb through the gap.
  while (x > x1 && y > y1) {
    // Rises while the pixel above is free, otherwise moves left while the pixel to the left is
    // free; when both are L it steps one more column left and stops.
    if (!IsL(page, L, x, y - 1)) {
      --y;
    } else if (!IsL(page, L, x - 1, y)) {
      --x;
    } else {
      --x;
      break;
    }
  }
  if (x <= x1 || y <= y1) return 0;
  // Leave to the left.
  while (x > x1 && y < y2) {
    // Succeeds when the column to the left holds no ink at rows y + 1, y - 1 and y - 2; otherwise
    // moves left, or down when the left is blocked, and fails when both are L pixels or the path
    // reaches x1 or y2.
    if (!IsInk(page, x - 1, y + 1) && !IsInk(page, x - 1, y - 1) && !IsInk(page, x - 1, y - 2)) return 1;
    if (!IsL(page, L, x - 1, y)) {
      --x;
    } else if (!IsL(page, L, x, y + 1)) {
      ++y;
    } else {
      return 0;
    }
  }
  return 0;
}

int TopBar(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end) {
  first = 0;
  end = 0;
  const int32_t w = box.width, h = box.height;
  // The upper half of the box, widened 2 rows above it; ColumnRuns reads it from y1 - 2 through y1
  // + h / 2 + 2.
  const LayoutBox t{box.x1, box.y1 - 2, box.x2, box.y1 + h / 2, h / 2 + 2, w};
  int32_t cf, ce;
  // Needs exactly one vertical run in the column a third of the way in, or else in the middle
  // column; cf and ce come from whichever call succeeded.
  if (ColumnRuns(page, L, t, box.x1 + w / 3, cf, ce) != 1 &&
      ColumnRuns(page, L, t, box.x1 + w / 2, cf, ce) != 1) {
    return 0;
  }
  // The row through that run's middle (ce is the row just past it) must hold one run starting no
  // further right than a third of the width: for x1 = 100 and width 30, first <= 110.
  if (RowRuns(page, L, t, (cf + ce) / 2, first, end) != 1) return 0;
  return first <= box.x1 + w / 3 ? 1 : 0;
}

int BottomBar(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end) {
  first = 0;
  end = 0;
  const int32_t w = box.width, h = box.height;
  // The lower half, widened 2 rows below; unlike TopBar, a wrong run count at the third column
  // returns 0 without trying the middle one, and the row run's start is not checked.
  const LayoutBox bt{box.x1, box.y2 - h / 2, box.x2, box.y2 + 2, h / 2 + 2, w};
  int32_t cf, ce;
  if (ColumnRuns(page, L, bt, box.x1 + w / 3, cf, ce) != 1) return 0;
  if (RowRuns(page, L, bt, (cf + ce) / 2, first, end) == 1) return 1;
  if (ColumnRuns(page, L, bt, box.x1 + w / 2, cf, ce) != 1) return 0;
  return RowRuns(page, L, bt, (cf + ce) / 2, first, end) == 1 ? 1 : 0;
}

namespace {

// The stroke test over the side box `s` of the glyph box `box`.
int SideStroke(const PageImage& page, uint32_t L, const LayoutBox& box, const LayoutBox& s, int32_t& first,
               int32_t& end) {
  first = 0;
  end = 0;
  int32_t rf, re;
  // The row through the box's middle must hold exactly one run inside the side box; the vertical
  // test then uses the column through that run's middle, or else the column just left of its
  // start.
  if (RowRuns(page, L, s, box.y1 + box.height / 2, rf, re) != 1) return 0;
  if (ColumnRuns(page, L, s, (rf + re) / 2, first, end) != 1 &&
      ColumnRuns(page, L, s, rf - 1, first, end) != 1) {
    return 0;
  }
  // The run must start in the top third and close in the bottom third: for y1 = 100 and height 30,
  // first <= 110 and end >= 120.
  return first <= box.y1 + box.height / 3 && end >= box.y2 - box.height / 3 ? 1 : 0;
}

}  // namespace

int LeftStroke(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end) {
  const int32_t w = box.width;
  // From 2 columns left of the box to a third of its width in; RowRuns reads through x1 + w / 3 +
  // 3.
  const LayoutBox s{box.x1 - 2, box.y1, box.x1 + w / 3, box.y2, box.height, w / 3 + 2};
  return SideStroke(page, L, box, s, first, end);
}

int RightStroke(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t& first, int32_t& end) {
  const int32_t w = box.width;
  // The mirror on the right: x2 - w / 3 to x2 + 2, with row runs read through x2 + 5.
  const LayoutBox s{box.x2 - w / 3, box.y1, box.x2 + 2, box.y2, box.height, w / 3 + 2};
  return SideStroke(page, L, box, s, first, end);
}

int BottomRightCorner(const PageImage& page, uint32_t L, const LayoutBox& box) {
  int n = 0;
  // The triangle i + k <= 5 holds 21 positions, counted back from (x2, y2).
  for (int32_t i = 0; i <= 5; ++i) {
    for (int32_t k = 0; i + k <= 5; ++k) n += IsL(page, L, box.x2 - i, box.y2 - k) ? 1 : 0;
  }
  return n >= 3 ? 1 : 0;
}

int BottomLeftCorner(const PageImage& page, uint32_t L, const LayoutBox& box) {
  // The triangle i + k <= 3 holds 10 positions; the first L pixel found returns 1.
  for (int32_t i = 0; i <= 3; ++i) {
    for (int32_t k = 0; i + k <= 3; ++k) {
      if (IsL(page, L, box.x1 + i, box.y2 - k)) return 1;
    }
  }
  return 0;
}

}  // namespace textmill
