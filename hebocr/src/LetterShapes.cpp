// The letter shape tests: fixed conjunctions of the shape measurements over regions of the glyph box.
#include "LetterShapes.h"

#include <limits>

#include "Components.h"
#include "ShapePredicates.h"

namespace textmill {
namespace {

// a ÷ b in floating point; a zero divisor gives an unbounded ratio.
double Ratio(int32_t a, int32_t b) {
  // For b == 0 a numerator of 0 or more, 0 included, gives +infinity. A test such as "Ratio(h, w)
  // < 1.7" therefore fails for a width-0 box, and "Ratio(h, w) > 2.5" holds. For example,
  // Ratio(12, 0) is +infinity.
  if (b == 0)
    return a < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return static_cast<double>(a) / b;
}

// The glyph box with the component's own top and bottom.
struct ComponentBox {
  // Keeps the caller's columns (x1, x2, width) but takes the component's own rows. Any row
  // clamping the caller applied, such as LetterOfLineHeight's clamp to the line, is undone for
  // every test that builds its box this way.
  LayoutBox box;
  // Copies of the component's top, bottom and height (r.y2 - r.y1), so the tests can unpack them
  // with a structured binding.
  int32_t cy1, cy2, ch;
};

ComponentBox WithComponentRows(const PageImage& page, const LayoutBox& b, uint32_t L) {
  // RecordOf gives an empty record for a label outside the table, so the rows then come from that
  // record. Example: glyph columns 10..30 and component rows 5..40 give the box {10, 5, 30, 40,
  // 35, width}.
  const ComponentRecord& r = RecordOf(page, L);
  return {LayoutBox{b.x1, r.y1, b.x2, r.y2, r.y2 - r.y1, b.width}, r.y1, r.y2, r.y2 - r.y1};
}

// Runs along a row (R) or a column (K) with their first and end positions.
struct Runs {
  // n is the count RowRuns or ColumnRuns returns. first and end start at 0 before the call fills
  // them through its references.
  int n = 0;
  int32_t first = 0;
  int32_t end = 0;
};

// Lets a test read the count and the run positions of one row from a single expression, e.g.
// R(page, L, b, y1 + h / 2).n.
Runs R(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t row) {
  Runs r;
  r.n = RowRuns(page, L, box, row, r.first, r.end);
  return r;
}

// The column counterpart of R, built on ColumnRuns.
Runs K(const PageImage& page, uint32_t L, const LayoutBox& box, int32_t column) {
  Runs r;
  r.n = ColumnRuns(page, L, box, column, r.first, r.end);
  return r;
}

struct Bar {
  // found holds TopBar's or BottomBar's return; the tests compare it with exactly 1 or exactly 0.
  int found = 0;
  int32_t first = 0;
  int32_t end = 0;
};

Bar Top(const PageImage& page, uint32_t L, const LayoutBox& box) {
  Bar b;
  b.found = TopBar(page, L, box, b.first, b.end);
  return b;
}

Bar Bottom(const PageImage& page, uint32_t L, const LayoutBox& box) {
  Bar b;
  b.found = BottomBar(page, L, box, b.first, b.end);
  return b;
}

// 1 when the box widened by 2 columns on each side has a top bar and a bottom bar and the top bar starts
// at most `slack` columns right of the bottom bar (the tail test of bet and kaf).
int BarsAlignWidened(const PageImage& page, uint32_t L, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int32_t h, int32_t w, int32_t slack) {
  // The width grows by 4, so it stays consistent with the corners: (x2 + 2) - (x1 - 2) = w + 4.
  const LayoutBox wide{x1 - 2, y1, x2 + 2, y2, h, w + 4};
  const Bar bottom = Bottom(page, L, wide);
  const Bar top = Top(page, L, wide);
  // Both bars must be found. Example with slack 2: bottom.first 14 with top.first 16 gives 1, and
  // top.first 17 gives 0.
  return bottom.found == 1 && top.found == 1 && top.first <= bottom.first + slack ? 1 : 0;
}

// Steps shared by final mem and samekh: the closed ring without an outlet; returns the bottom-left
// corner test of the ring's inner left part, or -1 when an earlier step fails.
int RingCorner(const PageImage& page, const LayoutBox& b, uint32_t L) {
  // Returns -1 when a ring step fails. Otherwise it returns BottomLeftCorner's value, which final
  // mem needs to be 1 and samekh needs to be 0.
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  const int32_t xm = x1 + w / 2, m = cy1 + ch / 2;
  // The middle column must give exactly 2 runs, and its end position is kept as the bottom of the
  // corner box.
  const Runs column = K(page, L, bc, xm);
  if (column.n != 2) return -1;
  if (R(page, L, bc, m).n != 2) return -1;
  // A notch opening downward in the lower half of the left third rules the ring out, and so does
  // any non-zero LeftOutlet.
  if (LeftNotchDown(page, L, x1, cy2 - ch / 2, x1 + w / 3, cy2) == 1) return -1;
  if (LeftOutlet(page, L, bc) != 0) return -1;
  // f is where the first run starts on the middle row within the left half box.
  const int32_t f = R(page, L, LayoutBox{x1, cy1, xm, cy2, ch, w / 2}, m).first;
  const int32_t ce = column.end;
  // The corner box runs from f to the middle column and from the component's top to the column's
  // run end, with its height and width derived from those corners.
  return BottomLeftCorner(page, L, LayoutBox{f, cy1, xm, ce, ce - cy1, xm - f});
}

}  // namespace

int AlefShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  // Each of the rows at 1/5, 4/5 and 6/7 of the height needs at least 2 runs. Example: y1 100 and
  // h 35 give rows 107, 128 and 130.
  if (R(page, L, b, y1 + h / 5).n < 2 || R(page, L, b, y1 + 4 * h / 5).n < 2 ||
      R(page, L, b, y1 + 6 * h / 7).n < 2) {
    return 0;
  }
  if (RightNotchDown(page, L, x1 + w / 2, y1 + h / 2, x2, y2) != 1) return 0;
  return RightNotchUp(page, L, x1 + w / 2, y1, x2, y2 - h / 4) == 1 ? 1 : 0;
}

int BetShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, w = b.width;
  // Every test here uses the box extended 3 rows downward. Example: height 20 gives H3 23, so the
  // middle row is y1 + 11.
  const int32_t Y2 = b.y2 + 3, H3 = b.height + 3;
  const LayoutBox b3{x1, y1, x2, Y2, H3, w};
  // A rightward bottom notch in the lower right part rules out bet. The upper-right top-notch test
  // must return exactly 0.
  if (BottomNotchRightward(page, L, x1 + w / 2, y1 + 2 * H3 / 3, x2, Y2) == 1) return 0;
  if (TopNotchRightward(page, L, x1 + w / 2, y1, x2, y1 + H3 / 3) != 0) return 0;
  const Bar bottom = Bottom(page, L, b3);
  if (bottom.found != 1) return 0;
  const Runs middle = R(page, L, b3, y1 + H3 / 2);
  // The middle row needs a single run, and that run must not end right of the bottom bar's end.
  if (middle.n != 1 || bottom.end < middle.end) return 0;
  const Bar top = Top(page, L, b3);
  // The top bar must start within the first fifth of the width.
  if (top.found != 1 || top.first > x1 + w / 5) return 0;
  if (RightNotchDownSlight(page, L, x2 - w / 3, y1 + H3 / 2, x2 + 3, Y2) != 1) return 0;
  // A squat box passes outright; a taller one must pass the widened bar test with slack 2.
  // Example: H3 23 and w 16 give 1.44, so it returns 1; w 14 gives 1.64, so BarsAlignWidened
  // decides.
  if (Ratio(H3, w) <= 1.5) return 1;
  return BarsAlignWidened(page, L, x1, y1, x2, Y2, H3, w, 2);
}

int GimelShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  // The top bar is measured before the notch test, but only its start is read, and only in the
  // squat branch.
  const Bar top = Top(page, L, b);
  // The notch region reaches 6 columns and 6 rows past the box.
  if (BottomNotchRightward(page, L, x1 + w / 3, y1 + h / 2, x2 + 6, y2 + 6) != 1) return 0;
  // If h/w is below 1.7, the top bar must start at x1 + w/10 or further right, and the three-row
  // test then decides. A taller or width-0 box is accepted at once when it has a bottom bar and
  // two runs two rows above the bottom; otherwise the three-row test decides.
  if (w != 0 && Ratio(h, w) < 1.7) {
    if (top.first < x1 + w / 10) return 0;
  } else if (Bottom(page, L, b).found == 1 && R(page, L, b, y2 - 2).n == 2) {
    return 1;
  }
  return R(page, L, b, y1 + h / 3).n == 1 && R(page, L, b, y1 + h / 2).n == 1 && R(page, L, b, y2 - 2).n == 2
             ? 1
             : 0;
}

int DaletShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, h = b.height, w = b.width;
  // The column a third across must give one run, and the middle row one run. The top bar must end
  // right of the middle run's end.
  if (K(page, L, b, x1 + w / 3).n != 1) return 0;
  const Runs middle = R(page, L, b, y1 + h / 2);
  if (middle.n != 1) return 0;
  const Bar top = Top(page, L, b);
  return top.found == 1 && middle.end < top.end ? 1 : 0;
}

int HeShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, h = b.height, w = b.width;
  // The middle column needs one run ending in the upper half, and the row 3/4 down needs two runs.
  // Example: y1 40 and h 30 require e <= 55.
  const Runs column = K(page, L, b, x1 + w / 2);
  if (column.n != 1) return 0;
  if (R(page, L, b, y1 + 3 * h / 4).n != 2) return 0;
  const int32_t e = column.end;
  if (e > y1 + h / 2) return 0;
  // The gap test spans the left half, from the row above the column's run end to 5 rows below it.
  return ColumnsHaveGaps(page, L, x1, e - 1, x1 + w / 2, e + 5) == 1 ? 1 : 0;
}

int VavShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  // A width of 0 skips the ratio check. Otherwise ch/w under 1.5 rejects; for example ch 20 and w
  // 15 give 1.33.
  if (w != 0 && Ratio(ch, w) < 1.5) return 0;
  const Runs column = K(page, L, bc, x1 + w / 2);
  // The row a third down is tried first, and the row two thirds down only when the first does not
  // give a single run. The run found is then compared with the head row.
  Runs row = R(page, L, bc, cy1 + ch / 3);
  if (row.n != 1) {
    row = R(page, L, bc, cy1 + 2 * ch / 3);
    if (row.n != 1) return 0;
  }
  if (column.end > cy1 + ch / 2) return 0;
  // The head row is halfway between the start and end of the middle column's run. The chosen row's
  // run may end at most 3 columns short of the head's end.
  const Runs head = R(page, L, bc, (column.end + column.first) / 2);
  if (head.n != 1 || row.end < head.end - 3) return 0;
  // A found bottom bar rules out vav; only a return of exactly 0 accepts.
  return Bottom(page, L, bc).found == 0 ? 1 : 0;
}

int ZayinShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  // The last 2 rows are dropped. m is the middle row of the trimmed box: with y1 50 and h 22, m is
  // 60.
  const LayoutBox bz{x1, y1, x2, y2 - 2, h - 2, w};
  const int32_t m = y1 + (h - 2) / 2;
  const Runs middle = R(page, L, bz, m);
  if (middle.n != 1) return 0;
  // The strip runs from 5 columns left to 2 columns right of where the middle run starts, down to
  // the trimmed bottom.
  if (NoFullRow(page, L, middle.first - 5, m, middle.first + 2, y2 - 2) != 1) return 0;
  return RightNotchUp(page, L, middle.end - 2, y1, x2, m) == 1 ? 1 : 0;
}

int HetShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  // m lies two thirds down the component, and the row there needs two runs.
  const int32_t m = cy1 + 2 * ch / 3;
  const Runs row = R(page, L, bc, m);
  if (row.n != 2) return 0;
  if (LeftNotchDown(page, L, x1, m, x1 + w / 2, cy2) != 0) return 0;
  if (NoFullRow(page, L, row.end - 7, m, row.end - 2, cy2) != 1 || R(page, L, bc, m).n != 2) return 0;
  const Runs column = K(page, L, bc, x1 + w / 2);
  // The middle column's run must start in the top quarter, end in the top half, and be the only
  // run.
  if (column.first > cy1 + ch / 4 || column.end > cy1 + ch / 2) return 0;
  return column.n == 1 ? 1 : 0;
}

int TetShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, w = b.width;
  // The box is extended 6 rows down. G lies two thirds down the extended height.
  const int32_t H6 = b.height + 6;
  const int32_t G = y1 + 2 * H6 / 3;
  const LayoutBox b6{x1, y1, x2, y2 + 6, H6, w};
  if (R(page, L, b6, y1 + H6 / 2).n != 2 || R(page, L, b6, y1 + 4 * H6 / 7).n != 2) return 0;
  if (LeftOutlet(page, L, b6) != 1) return 0;
  // A MiddleRunShort result of 0 narrows the notch region to the left quarter; any other value
  // widens it to the left half. Example: x1 50 and w 20 give 55 or 60.
  const int32_t notchRight = MiddleRunShort(page, L, b6) == 0 ? x1 + w / 4 : x1 + w / 2;
  if (BottomNotchLeftward(page, L, x1, G, notchRight, y2 + 6) == 1) return 0;
  if (LeftNotchDown(page, L, x1, G, x1 + w / 2, y2 + 6) == 1) return 0;
  if (BottomLeftCorner(page, L, b6) == 1) return 0;
  // The base strip covers the last third of the extended box plus 2 more rows, and the middle
  // column must meet one run there.
  const LayoutBox base{x1, y2 + 6 - H6 / 3, x2, y2 + 8, H6 / 3 + 2, w};
  return K(page, L, base, x1 + w / 2).n == 1 ? 1 : 0;
}

int KafShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  // An h/w above 2 rejects and 1.9 or less accepts. A value between 1.9 and 2, or a width of 0
  // (infinite ratio), needs the widened bar test with slack 1.
  if (w != 0 && Ratio(ch, w) > 2) return 0;
  if (K(page, L, bc, x1 + w / 2).n != 2) return 0;
  // A NoFullRow result of 1 over the middle third of the top third rules out kaf.
  if (NoFullRow(page, L, x1 + w / 3, cy1, x1 + 2 * w / 3, cy1 + ch / 3) == 1) return 0;
  const Runs middle = R(page, L, bc, cy1 + ch / 2);
  if (middle.n != 1 || middle.end < x1 + w / 2) return 0;
  // At least one of the rows at 1/3 and 2/5 must give a single run.
  if (R(page, L, bc, cy1 + ch / 3).n != 1 && R(page, L, bc, cy1 + 2 * ch / 5).n != 1) return 0;
  if (Ratio(ch, w) <= 1.9) return 1;
  return BarsAlignWidened(page, L, x1, cy1, x2, cy2, ch, w, 1);
}

int FinalKafShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const double ratio = Ratio(ch, w);
  // The ratio must lie between 1.5 and 3.1 inclusive, so a width of 0 is rejected. Example: ch 30
  // and w 12 give 2.5, which passes.
  if (!(1.5 <= ratio && ratio <= 3.1)) return 0;
  const Runs column = K(page, L, bc, x1 + w / 2);
  if (column.n != 1) return 0;
  const Runs middle = R(page, L, bc, cy1 + ch / 2);
  if (middle.n != 1) return 0;
  const int32_t e = column.end, f = middle.first;
  // The column run must end by mid-height, and the middle run must start in the right half.
  if (e > cy1 + ch / 2 || f < x2 - w / 2) return 0;
  // The area from 4 rows below the column's end, left of 4 columns before the middle run, must be
  // free.
  if (RectFree(page, L, x1, e + 4, f - 4, cy2) != 1) return 0;
  return NoFullRow(page, L, x1 + w / 3, cy1, x1 + 2 * w / 3, cy1 + ch / 8) != 1 ? 1 : 0;
}

int LamedShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  // The box's own rows are used; a single run two thirds down is the whole test.
  return R(page, L, b, b.y1 + 2 * b.height / 3).n == 1 ? 1 : 0;
}

int MemShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  // The smallest box accepted has w 10 and ch 15.
  if (!(w > 9 && ch > 14)) return 0;
  const Runs row = R(page, L, bc, cy1 + 2 * ch / 3);
  const Runs column = K(page, L, bc, x1 + 2 * w / 3);
  if (column.n != 2) return 0;
  // The row two thirds down must span from a third across to two thirds across. The column two
  // thirds across must start in the top third and end at least two thirds down.
  if (!(row.end >= x1 + 2 * w / 3 && x1 + w / 3 >= row.first && column.end >= cy1 + 2 * ch / 3 &&
        cy1 + ch / 3 >= column.first)) {
    return 0;
  }
  if (NoFullRow(page, L, row.first + 1, cy1 + ch / 2, row.end - 3, cy2) != 1) return 0;
  return BottomNotchLeftward(page, L, x1, cy1 + ch / 2, x1 + w / 2, cy2) == 1 ? 1 : 0;
}

int FinalMemShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  // A RingCorner result of -1 fits neither this test nor samekh's.
  return RingCorner(page, b, L) == 1 ? 1 : 0;
}

int SamekhShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  return RingCorner(page, b, L) == 0 ? 1 : 0;
}

int NunShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const Bar top = Top(page, L, bc);
  // Rejected only when both top-notch tests return non-zero.
  if (TopNotchLeftward(page, L, x1, cy1, x1 + w / 2, cy1 + ch / 3) != 0 &&
      TopNotchRightward(page, L, x1 + w / 2, cy1, x2, cy1 + ch / 3) != 0) {
    return 0;
  }
  // A squat box needs a top bar starting at x1 + w/7 or further right. A tall or width-0 box is
  // accepted at once with a bottom bar and a single run two rows above the bottom.
  if (w != 0 && Ratio(ch, w) < 2.1) {
    if (top.first < x1 + w / 7) return 0;
  } else if (Bottom(page, L, bc).found == 1 && R(page, L, bc, cy2 - 2).n == 1) {
    return 1;
  }
  const Runs middle = R(page, L, bc, cy1 + ch / 2);
  if (middle.n != 1 || middle.end < x2 - w / 6) return 0;
  const bool shortMiddle = MiddleRunShort(page, L, bc) == 1;
  Runs column = K(page, L, bc, x1 + w / 2);
  // Without a short middle run, the middle column must give 2 runs, with the column a third across
  // as the fallback.
  if (!shortMiddle && column.n != 2) {
    column = K(page, L, bc, x1 + w / 3);
    if (column.n != 2) return 0;
  }
  // This is integer division: ch 30 and w 16 give 1, so a short middle run rejects here.
  if (w != 0 && shortMiddle && ch / w < 2) return 0;
  // The column's run end must lie within the last sixth of the component.
  if (column.end < cy2 - ch / 6) return 0;
  return R(page, L, bc, cy1 + ch / 3).n == 1 && R(page, L, bc, cy1 + 2 * ch / 5).n == 1 ? 1 : 0;
}

int FinalNunShape(const PageImage&, const LayoutBox& b, uint32_t) {
  // Ignores the page and the label. Example: h 25 and w 10 give 2.5, which gives 1.
  return b.width == 0 || Ratio(b.height, b.width) >= 2.5 ? 1 : 0;
}

int AyinShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const int32_t t = cy1 + ch / 3;
  // Either the row at a third or the row at mid-height must give two runs.
  if (R(page, L, bc, t).n != 2 && R(page, L, bc, cy1 + ch / 2).n != 2) return 0;
  if (LeftNotchDown(page, L, x1, cy2 - ch / 2, x1 + w / 3, cy2) != 1) return 0;
  if (RightNotchDown(page, L, x2 - w / 2, cy2 - ch / 2, x2, cy2) == 1) return 0;
  // A bottom-left corner of exactly 1 is needed, and a bottom-right corner of 1 rejects.
  if (BottomLeftCorner(page, L, bc) != 1 || BottomRightCorner(page, L, bc) == 1) return 0;
  if (TopNotchRightward(page, L, x2 - w / 2, cy1, x2, t) != 1) return 0;
  return BottomNotchRightward(page, L, x2 - w / 3, cy2 - ch / 3, x2, cy2) != 1 ? 1 : 0;
}

int PeShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const int32_t m = cy1 + ch / 2, g = x1 + w / 2, f = cy1 + 2 * ch / 3;
  // e1 and e2 are the run ends of the rows a sixth down and halfway down. e2 must reach two thirds
  // across and not fall short of e1.
  const int32_t e1 = R(page, L, bc, cy1 + ch / 6).end;
  const int32_t e2 = R(page, L, bc, m).end;
  if (!(e2 >= x1 + 2 * w / 3 && e2 >= e1)) return 0;
  const Runs column = K(page, L, bc, g);
  if (!(column.end >= f && cy1 + ch / 3 >= column.first)) return 0;
  if (RightNotchDown(page, L, x1, f, x2, cy2) == 1) return 0;
  if (LeftNotchDown(page, L, x1, m, g, cy2) != 1) return 0;
  // A width of 0 makes the ratio infinite, so it fails the 2.8 limit.
  return RightNotchUp(page, L, g, cy1, x2, cy1 + ch / 3) != 1 && Ratio(ch, w) <= 2.8 ? 1 : 0;
}

int FinalPeShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const int32_t t = cy1 + ch / 3;
  if (R(page, L, bc, t).n != 2) return 0;
  // The lower left two thirds, from a third down to 3 rows above the bottom, must show column
  // gaps.
  if (ColumnsHaveGaps(page, L, x1, t, x1 + 2 * w / 3, cy2 - 3) != 1) return 0;
  if (BottomRightCorner(page, L, bc) != 1 || BottomLeftCorner(page, L, bc) == 1) return 0;
  if (NoFullRow(page, L, x1 + w / 3, cy1, x1 + 2 * w / 3, t) == 1) return 0;
  // The lower left quadrant below two thirds down must be free.
  if (RectFree(page, L, x1, cy1 + 2 * ch / 3, x1 + w / 2, cy2) != 1) return 0;
  return RightNotchUp(page, L, x1 + w / 2, cy1, x2, cy1 + ch / 5) != 1 ? 1 : 0;
}

int TsadiShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  if (LeftNotchDown(page, L, x1, cy2 - ch / 2, x1 + w / 3, cy2) != 1) return 0;
  if (RightNotchUp(page, L, x1 + w / 2, cy1, x2, cy1 + ch / 2) != 1) return 0;
  // The foot column, a third across, is read in the lower third extended 2 rows, and must give one
  // run.
  const Runs foot = K(page, L, LayoutBox{x1, cy2 - ch / 3, x2, cy2 + 2, ch / 3 + 2, w}, x1 + w / 3);
  if (foot.n != 1) return 0;
  // The row 3 above the start of the foot's run must give a single run.
  if (R(page, L, bc, foot.first - 3).n != 1) return 0;
  // A third down in floating point, then truncated. Example: ch 31 and cy1 10 give 20.33, so the
  // row is 20.
  const int32_t third = static_cast<int32_t>(ch * 0.3333333333333333 + cy1);
  if (ColumnsHaveGaps(page, L, x1, third, x1 + w / 4, cy2 - 3) != 1) return 0;
  return K(page, L, bc, x1 + w / 4).n != 1 ? 1 : 0;
}

int FinalTsadiShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  // Either the row a sixth down or the row just below the top must give two runs.
  if (R(page, L, bc, cy1 + ch / 6).n != 2 && R(page, L, bc, cy1 + 1).n != 2) return 0;
  if (R(page, L, bc, cy1 + 5 * ch / 6).n != 1) return 0;
  // A short middle run accepts at once; otherwise the test passes unless the narrow left notch
  // test returns 1.
  if (MiddleRunShort(page, L, bc) == 1) return 1;
  return LeftNotchDown(page, L, x1, cy2 - ch / 3, x1 + w / 6, cy2) != 1 ? 1 : 0;
}

int QofShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, x2 = b.x2, w = b.width;
  const int32_t xm = x1 + w / 2, t = cy1 + ch / 3;
  if (K(page, L, bc, xm).n != 2) return 0;
  const Runs foot = R(page, L, bc, cy1 + 7 * ch / 8);
  // The single run 7/8 down must not end right of the middle column.
  if (foot.n != 1 || foot.end > xm) return 0;
  if (NoFullRow(page, L, x1 + w / 3, cy1, x1 + 2 * w / 3, t) == 1) return 0;
  // Either top-notch test returning exactly 0 accepts.
  if (TopNotchLeftward(page, L, x1, cy1, xm, t) == 0) return 1;
  return TopNotchRightward(page, L, xm, cy1, x2, t) == 0 ? 1 : 0;
}

int ReshShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  if (w != 0 && Ratio(h, w) > 2.5) return 0;
  const Runs column = K(page, L, b, x1 + w / 2);
  if (column.n != 1) return 0;
  const Runs middle = R(page, L, b, y1 + h / 2);
  if (middle.n != 1) return 0;
  // The column run must end by mid-height, and the middle run must start in the right half.
  if (!(y1 + h / 2 >= column.end && middle.first >= x2 - w / 2)) return 0;
  const Runs head = R(page, L, b, (column.end + column.first) / 2);
  // The middle run must reach at least as far right as the head row's run.
  if (head.n != 1 || middle.end < head.end) return 0;
  return RectFree(page, L, x1, column.end + 4, middle.first - 4, y2) == 1 ? 1 : 0;
}

int ShinShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  // The box is extended 3 rows down. Three runs in either the middle row or the row a third down
  // accepts.
  const LayoutBox b3{b.x1, b.y1, b.x2, b.y2 + 3, b.height + 3, b.width};
  return R(page, L, b3, b.y1 + (b.height + 3) / 2).n == 3 || R(page, L, b3, b.y1 + (b.height + 3) / 3).n == 3
             ? 1
             : 0;
}

int ShinPartsShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, y2 = b.y2, h = b.height, w = b.width;
  // Meant for a box spanning several components, as LetterOfSeveralParts passes it. TopBar must
  // return exactly 0.
  if (R(page, L, b, y1 + h / 2).n < 2) return 0;
  if (Top(page, L, b).found != 0) return 0;
  return LeftNotchDown(page, L, x1, y2 - h / 2, x1 + w / 3, y2) != 1 ? 1 : 0;
}

int TavShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const auto [bc, cy1, cy2, ch] = WithComponentRows(page, b, L);
  const int32_t x1 = b.x1, w = b.width;
  const int32_t m = cy1 + ch / 2, f = cy1 + 2 * ch / 3;
  const Runs middle = R(page, L, bc, m);
  if (middle.n != 2) return 0;
  const int32_t a = middle.first;
  // a is where the middle row's first run starts. A full-row result in the 5-column strip around
  // it, below two thirds, rejects.
  if (NoFullRow(page, L, a - 2, f, a + 2, cy2) == 1) return 0;
  if (R(page, L, bc, f).n != 2) return 0;
  const Runs column = K(page, L, bc, x1 + w / 2);
  // The middle column must start in the top sixth, end by mid-height, and give one run.
  return cy1 + ch / 6 >= column.first && m >= column.end && column.n == 1 ? 1 : 0;
}

int OpeningParenShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, h = b.height, w = b.width;
  // A width of 0 gives an infinite ratio, so it passes this check.
  if (Ratio(h, w) < 2.5) return 0;
  const Runs middle = R(page, L, b, y1 + h / 2);
  if (middle.n != 1 || middle.end < x1 + w / 3) return 0;
  const Runs low = R(page, L, b, y1 + 5 * h / 6);
  if (low.n != 1 || low.first > x1 + w / 3) return 0;
  // The column a sixth across must give two runs.
  return K(page, L, b, x1 + w / 6).n == 2 ? 1 : 0;
}

int ClosingParenShape(const PageImage& page, const LayoutBox& b, uint32_t L) {
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  if (Ratio(h, w) < 2.5) return 0;
  const Runs middle = R(page, L, b, y1 + h / 2);
  // This mirrors the opening parenthesis: the middle run starts within two thirds, the low run
  // ends past two thirds, and the column 5/6 across gives two runs.
  if (middle.n != 1 || middle.first > x1 + 2 * w / 3) return 0;
  const Runs low = R(page, L, b, y1 + 5 * h / 6);
  if (low.n != 1 || low.end < x1 + 2 * w / 3) return 0;
  if (K(page, L, b, x1 + 5 * w / 6).n != 2) return 0;
  // Both notch tests must return exactly 0.
  if (LeftNotchUp(page, L, x1, y1, x2, y1 + h / 3) != 0) return 0;
  return LeftNotchDown(page, L, x1, y1 + 2 * h / 3, x2, y2) == 0 ? 1 : 0;
}

}  // namespace textmill
