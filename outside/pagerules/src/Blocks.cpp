// Nested blocks, the ends of lines, ruled tables among the blocks, and the order in which the block rules
// act on the layout analysis's blocks.
#include "pagerules/Blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "pagerules/Lines.h"

namespace pagerules {
namespace {

bool IsHorizontalText(const Block& block) { return block.kind == BlockKind::kText; }

// The blank columns between two boxes side by side; negative when they overlap across.
int BlankColumnsBetween(const Box& a, const Box& b) {
  return a.left > b.right ? a.left - b.right - 1 : b.left - a.right - 1;
}

// The box of the whole of `page`.
Box WholePage(PIX* page) {
  return {0, 0, static_cast<int>(pixGetWidth(page)) - 1, static_cast<int>(pixGetHeight(page)) - 1};
}

// Whether `part` is more than half of `whole`: two blocks that share most of the smaller one are one.
bool MostOf(int64_t part, int64_t whole) { return part * 2 > whole; }

// Whether column x of the page holds ink between rows top and bottom.
bool ColumnInked(PIX* page, int x, int top, int bottom) {
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = top; y <= bottom; ++y) {
    if (GET_DATA_BIT(data + static_cast<size_t>(y) * wpl, x) != 0) return true;
  }
  return false;
}

}  // namespace

bool ColumnInkedOnPage(PIX* page, int x, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, static_cast<int>(pixGetHeight(page)) - 1);
  return x >= 0 && x < static_cast<int>(pixGetWidth(page)) && top <= bottom &&
         ColumnInked(page, x, top, bottom);
}

namespace {

// Whether column x between rows top and bottom lies in a block other than `self`.
bool InOtherBlock(const std::vector<Block>& blocks, size_t self, int x, int top, int bottom) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Box& b = blocks[i].box;
    if (i != self && x >= b.left && x <= b.right && top <= b.bottom && b.top <= bottom) return true;
  }
  return false;
}

// How far ink reaches from `edge` in steps of `step` (+1 or -1) within [0, `end`), over blank runs of at most
// `widestBlank` steps, until a step is `blocked`; `edge` when it goes no further.
template <typename Blocked, typename Inked>
int ReachOfInk(int edge, int step, int end, int widestBlank, Blocked blocked, Inked inked) {
  int reach = edge, blank = 0;
  for (int at = edge + step; at >= 0 && at < end && blank <= widestBlank; at += step) {
    if (blocked(at)) break;
    if (inked(at)) {
      reach = at;
      blank = 0;
    } else {
      ++blank;
    }
  }
  return reach;
}

// How far the ink of block `self`'s rows reaches from `edge` in steps of `step` (+1 right, -1 left) with
// blank runs of at most `widestGap` columns, not entering another block; `edge` when it goes no further.
int InkReach(PIX* page, const std::vector<Block>& blocks, size_t self, int edge, int step, int widestGap) {
  const Box& box = blocks[self].box;
  return ReachOfInk(
      edge, step, static_cast<int>(pixGetWidth(page)), widestGap,
      [&](int x) { return InOtherBlock(blocks, self, x, box.top, box.bottom); },
      [&](int x) { return ColumnInked(page, x, box.top, box.bottom); });
}

// The ink of each row of `box` on the 1-bit `page`.
std::vector<int> RowInk(PIX* page, const Box& box) {
  std::vector<int> counts(static_cast<size_t>(std::max(box.Height(), 0)), 0);
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = box.top; y <= box.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = box.left; x <= box.right; ++x)
      counts[static_cast<size_t>(y - box.top)] += GET_DATA_BIT(line, x);
  }
  return counts;
}

// Whether row y of the page holds ink between columns left and right.
bool RowInked(PIX* page, int y, int left, int right) {
  const l_uint32* line = pixGetData(page) + static_cast<size_t>(y) * pixGetWpl(page);
  for (int x = left; x <= right; ++x) {
    if (GET_DATA_BIT(line, x) != 0) return true;
  }
  return false;
}

// Whether row y between columns left and right lies in a block other than `self` or in a ruled table.
bool RowInOtherBlock(const std::vector<Block>& blocks, const std::vector<Box>& tables, size_t self, int y,
                     int left, int right) {
  const auto meets = [&](const Box& b) {
    return y >= b.top && y <= b.bottom && left <= b.right && b.left <= right;
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i != self && meets(blocks[i].box)) return true;
  }
  return std::any_of(tables.begin(), tables.end(), meets);
}

// How far the ink of block `self`'s columns reaches from row `edge` in steps of `step` (+1 down, -1 up)
// with blank runs of at most `widestBlank` rows, not entering another block or a ruled table; `edge` when
// it goes no further.
int InkReachAcross(PIX* page, const std::vector<Block>& blocks, const std::vector<Box>& tables, size_t self,
                   int edge, int step, int widestBlank) {
  const Box& box = blocks[self].box;
  return ReachOfInk(
      edge, step, static_cast<int>(pixGetHeight(page)), widestBlank,
      [&](int y) { return RowInOtherBlock(blocks, tables, self, y, box.left, box.right); },
      [&](int y) { return RowInked(page, y, box.left, box.right); });
}

}  // namespace

namespace {

// The bands of inked rows of `box`, each counted once for every row it holds (a median over them is the
// band its median row lies in), added to `thicknesses`.
void AddBandThicknesses(PIX* page, const Box& box, std::vector<int>& thicknesses) {
  const std::vector<int> ink = RowInk(page, box);
  for (const auto& [first, last] : RunsAbove(ink, FaintLimit(ink)))
    thicknesses.insert(thicknesses.end(), static_cast<size_t>(last - first + 1), last - first + 1);
}

// The pieces of `box` between its runs of columns blank over all its rows, each from ink to ink, joined
// across runs narrower than `narrowest` columns.
std::vector<Box> PiecesBetweenBlankColumns(PIX* page, const Box& box, int narrowest) {
  std::vector<Box> pieces;
  for (int x = box.left; x <= box.right; ++x) {
    if (!ColumnInked(page, x, box.top, box.bottom)) continue;
    if (pieces.empty() || x - pieces.back().right - 1 >= narrowest)
      pieces.push_back({x, box.top, x, box.bottom});
    else
      pieces.back().right = x;
  }
  return pieces;
}

}  // namespace

std::vector<Box> ColumnsOfPrintIn(PIX* page, const Box& box) {
  // The blanks a gutter may be are as wide as the lines beside them are thick, measured first between every
  // blank run: between the characters of CJK print set in a grid the blanks run through all rows too, and
  // are far narrower than a line.
  const std::vector<Box> pieces = PiecesBetweenBlankColumns(page, box, 1);
  if (pieces.size() < 2) return {box};
  std::vector<int> thicknesses;
  for (const Box& piece : pieces) AddBandThicknesses(page, piece, thicknesses);
  const int widest = static_cast<int>(LowerMedian(thicknesses) * kGutterLeastWidthInLines);
  std::vector<Box> columns = PiecesBetweenBlankColumns(page, box, std::max(widest, 1));
  const auto severalLines = [&](const Box& column) {
    const std::vector<int> ink = RowInk(page, column);
    return RunsAbove(ink, FaintLimit(ink)).size() >= 2;
  };
  if (std::count_if(columns.begin(), columns.end(), severalLines) < 2) return {box};
  return columns;
}

int LineThickness(PIX* page, const std::vector<Block>& blocks) {
  std::vector<int> thicknesses;
  for (const Block& block : blocks) {
    if (!IsHorizontalText(block)) continue;
    for (const Box& column : ColumnsOfPrintIn(page, block.box)) AddBandThicknesses(page, column, thicknesses);
  }
  return LowerMedian(thicknesses);
}

namespace {

// Whether the text block `part` belongs to the horizontal text block `line` as a piece of its lines: it
// lies within the line's rows (kRowSlack) and at most a word gap beside it, or (a horizontal block) across
// a river from it, sharing more than half the rows of the shorter of the two.
bool PartOfLines(const Box& line, const Block& part, int resolution) {
  const Box& box = part.box;
  const int slack = kRowSlack.Pixels(resolution);
  const int gap = box.left > line.right ? box.left - line.right : line.left - box.right;
  if (gap < 0 || gap > kWidestWordGap.Pixels(resolution)) return false;
  const bool withinRows = box.top >= line.top - slack && box.bottom <= line.bottom + slack;
  const int sharedRows = Intersection(line, box).Height();
  const int shorter = std::min(line.Height(), box.Height());
  const bool acrossRiver =
      IsHorizontalText(part) && gap <= kWidestRiver.Pixels(resolution) && MostOf(sharedRows, shorter);
  return withinRows || acrossRiver;
}

// Text blocks of `kind` that overlap become one, so that no line is read twice (half of it in one block
// as a line of its own).
void MergeOverlapping(std::vector<Block>& blocks, BlockKind kind) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < blocks.size() && !merged; ++i) {
      for (size_t j = i + 1; j < blocks.size() && !merged; ++j) {
        if (blocks[i].kind != kind || blocks[j].kind != kind ||
            Intersection(blocks[i].box, blocks[j].box).Empty())
          continue;
        blocks[i].box = Union(blocks[i].box, blocks[j].box);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
    }
  }
}

// Joins text blocks that are pieces of the lines of a horizontal text block (PartOfLines) into it, then
// horizontal text blocks that overlap, so that no line is read twice.
void JoinLineNeighbours(std::vector<Block>& blocks, int resolution) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (size_t j = 0; j < blocks.size() && !joined; ++j) {
        if (i == j || !IsHorizontalText(blocks[i]) || !IsTextKind(blocks[j].kind) ||
            !PartOfLines(blocks[i].box, blocks[j], resolution))
          continue;
        blocks[i].box = Union(blocks[i].box, blocks[j].box);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
  MergeOverlapping(blocks, BlockKind::kText);
}

// Whether `box` lies in one of the ruled `tables`, within kTableMargin of its edges.
bool InTable(const Box& box, const std::vector<Box>& tables, int resolution) {
  const int margin = kTableMargin.Pixels(resolution);
  return std::any_of(tables.begin(), tables.end(), [&](const Box& t) {
    return box.left >= t.left - margin && box.right <= t.right + margin && box.top >= t.top - margin &&
           box.bottom <= t.bottom + margin;
  });
}

// The ink of each row of the `beside` boxes together, from the top of the first of them to the foot of the
// last; rows no box reaches hold none.
std::vector<int> RowInkOfAll(PIX* page, const std::vector<Box>& beside, const Box& span) {
  std::vector<int> counts(static_cast<size_t>(std::max(span.Height(), 0)), 0);
  for (const Box& box : beside) {
    const std::vector<int> ink = RowInk(page, box);
    for (size_t y = 0; y < ink.size(); ++y) counts[static_cast<size_t>(box.top - span.top) + y] += ink[y];
  }
  return counts;
}

// The bands of inked rows `strip` (runs of rows, counted from `stripTop`) as lines: bands that lie within
// one band of `lineBands` (counted from `linesTop`) are the parts of one line's characters (a syllable
// stacked of parts over a blank row, 긴: ㄱ and ㅣ over ㄴ, which the line's other syllables fill) and
// join. In page rows.
std::vector<std::pair<int, int>> BandsJoinedWithinLines(const std::vector<std::pair<int, int>>& strip,
                                                        int stripTop,
                                                        const std::vector<std::pair<int, int>>& lineBands,
                                                        int linesTop) {
  // The band of lines that holds page rows first to last; -1 when none does.
  const auto lineHolding = [&](int first, int last) {
    for (size_t b = 0; b < lineBands.size(); ++b) {
      if (first >= linesTop + lineBands[b].first && last <= linesTop + lineBands[b].second)
        return static_cast<int>(b);
    }
    return -1;
  };
  std::vector<std::pair<int, int>> joined;
  for (const auto& [first, last] : strip) {
    const int top = stripTop + first, bottom = stripTop + last;
    const int holding = lineHolding(top, bottom);
    if (!joined.empty() && holding >= 0 && lineHolding(joined.back().first, joined.back().second) == holding)
      joined.back().second = bottom;
    else
      joined.push_back({top, bottom});
  }
  return joined;
}

// Whether the vertical block `strip` holds the starts (or ends) of the lines of the horizontal text blocks
// `beside` it (all inside the page), cut off as a column (see TurnLineStartsAcross): the blocks are taken
// together, as the analysis may give a paragraph's lines beside the strip in several blocks, a line or two
// each, and the strip's bands of inked rows are taken as lines (BandsJoinedWithinLines).
bool StartOfLines(PIX* page, const Box& strip, const std::vector<Box>& beside) {
  if (beside.empty()) return false;
  Box span;
  for (const Box& box : beside) span = Union(span, box);
  const std::vector<int> stripInk = RowInk(page, strip), linesInk = RowInkOfAll(page, beside, span);
  const int faint = FaintLimit(linesInk);
  const std::vector<std::pair<int, int>> bands = BandsJoinedWithinLines(
      RunsAbove(stripInk, FaintLimit(stripInk)), strip.top, RunsAbove(linesInk, faint), span.top);
  int matched = 0;
  for (size_t b = 1; b < bands.size(); ++b) {
    const int from = bands[b - 1].second + 1, to = bands[b].first - 1;
    if (from < span.top || to > span.bottom) continue;
    bool blankAcross = false;
    for (int y = from; y <= to && !blankAcross; ++y)
      blankAcross = linesInk[static_cast<size_t>(y - span.top)] <= faint;
    if (!blankAcross) return false;
    ++matched;
  }
  return matched >= kLeastLineGapsMatched;
}

// Whether the horizontal text block `lines` (inside the page) may hold lines that the vertical block `strip`
// starts or ends: wider than the strip (a strip as wide as the lines or wider is no piece of them: it holds
// them, a few rows of the tops of columns set on a grid, which the analysis gave as a block across inside
// the block of the columns), at most kWidestWordGap beside it or overlapping it, sharing rows with it.
bool BesideStrip(const Box& strip, const Box& lines, int resolution) {
  if (strip.Width() >= lines.Width()) return false;
  const int gap = strip.left > lines.right ? strip.left - lines.right : lines.left - strip.right;
  return gap <= kWidestWordGap.Pixels(resolution) && Intersection(strip, lines).Height() > 0;
}

// The part of `box` whose ink the direction of its lines is told from: where a ruled table crosses the
// whole block, only the larger part beside it, above or below (left or right of a table as tall as the
// block). The table's cells are read apart from the block, and a table's ink, set on a grid of cells,
// says nothing of the way the block's lines run.
Box OutsideTables(Box box, const std::vector<Box>& tables) {
  for (const Box& table : tables) {
    if (Intersection(box, table).Empty()) continue;
    if (table.left <= box.left && table.right >= box.right) {
      const Box above{box.left, box.top, box.right, table.top - 1};
      const Box below{box.left, table.bottom + 1, box.right, box.bottom};
      box = above.Area() >= below.Area() ? above : below;
    } else if (table.top <= box.top && table.bottom >= box.bottom) {
      const Box before{box.left, box.top, table.left - 1, box.bottom};
      const Box after{table.right + 1, box.top, box.right, box.bottom};
      box = before.Area() >= after.Area() ? before : after;
    }
    if (box.Empty()) return box;
  }
  return box;
}

// Whether the `columns` of `blocks` and the short columns `row` heads on the page lie under at least
// kLeastColumnsUnderTopRow of the width of `row` (see kLeastColumnsUnderTopRow): a short column's top is an
// inked column of the row under which no ink lies from a kColumnsPerTopRow-th of the columns' height below
// the row's top down to their foot.
bool ColumnsUnderMostOf(PIX* page, const std::vector<Block>& blocks, const std::vector<size_t>& columns,
                        const Box& row) {
  std::vector<bool> under(static_cast<size_t>(row.Width()), false);
  int foot = row.bottom;
  for (size_t c : columns) {
    const Box& column = blocks[c].box;
    foot = std::max(foot, column.bottom);
    for (int x = std::max(column.left, row.left); x <= std::min(column.right, row.right); ++x)
      under[static_cast<size_t>(x - row.left)] = true;
  }
  const int shortest = row.top + (foot - row.top + 1) / kColumnsPerTopRow;
  for (int x = row.left; x <= row.right; ++x) {
    const size_t at = static_cast<size_t>(x - row.left);
    if (!under[at])
      under[at] =
          ColumnInkedOnPage(page, x, row.top, row.bottom) && !ColumnInkedOnPage(page, x, shortest, foot);
  }
  return std::count(under.begin(), under.end(), true) >= row.Width() * kLeastColumnsUnderTopRow;
}

// The (lower) median thickness of the runs of inked columns of `box` on the page that lie wholly inside it:
// a vertical block's columns, or the bands of columns set touching; 0 when none does (the runs its sides
// cut are no measure).
int ColumnThickness(PIX* page, const Box& box) {
  std::vector<int> ink(static_cast<size_t>(std::max(box.Width(), 0)), 0);
  for (int x = box.left; x <= box.right; ++x)
    ink[static_cast<size_t>(x - box.left)] = ColumnInkedOnPage(page, x, box.top, box.bottom) ? 1 : 0;
  std::vector<int> thicknesses;
  for (const auto& [first, last] : RunsAbove(ink, 0)) {
    if (first > 0 && last < box.Width() - 1) thicknesses.push_back(last - first + 1);
  }
  return thicknesses.empty() ? 0 : LowerMedian(thicknesses);
}

// The run of inked columns (between rows top and bottom of the page) that column x lies in; empty when x
// is blank.
Box InkedColumnsAround(PIX* page, int x, int top, int bottom) {
  if (!ColumnInkedOnPage(page, x, top, bottom)) return {};
  int left = x, right = x;
  while (ColumnInkedOnPage(page, left - 1, top, bottom)) --left;
  while (ColumnInkedOnPage(page, right + 1, top, bottom)) ++right;
  return {left, top, right, bottom};
}

// A vertical block `box` (on the page) that holds no whole run of inked columns: when all its ink lies in one
// run that reaches past a side, the block is a part of that column: the whole column when it holds more
// than half of it, else nothing (a sliver of a column that the block beside reads: read alone, the left
// strokes of 明 gave "oh"). Any other block as it is.
Box AsWholeColumn(PIX* page, const Box& box) {
  int first = box.left;
  while (first <= box.right && !ColumnInkedOnPage(page, first, box.top, box.bottom)) ++first;
  if (first > box.right) return box;
  const Box run = InkedColumnsAround(page, first, box.top, box.bottom);
  int last = box.right;
  while (!ColumnInkedOnPage(page, last, box.top, box.bottom)) --last;
  const bool pastSide = run.left < box.left || run.right > box.right;
  if (run.right < last || !pastSide) return box;
  if (MostOf(Intersection(run, box).Width(), run.Width())) return {run.left, box.top, run.right, box.bottom};
  return {};
}

}  // namespace

void TurnLineStartsAcross(PIX* page, int resolution, std::vector<Block>& blocks) {
  const Box whole = WholePage(page);
  for (bool turned = true; turned;) {
    turned = false;
    for (Block& strip : blocks) {
      if (strip.kind != BlockKind::kVertical) continue;
      const Box stripBox = Intersection(strip.box, whole);
      std::vector<Box> beside;
      for (const Block& lines : blocks) {
        const Box linesBox = Intersection(lines.box, whole);
        if (IsHorizontalText(lines) && BesideStrip(stripBox, linesBox, resolution) &&
            RunsAcrossBeyondDoubt(page, lines.box))
          beside.push_back(linesBox);
      }
      if (!StartOfLines(page, stripBox, beside)) continue;
      strip.kind = BlockKind::kText;
      turned = true;
    }
  }
}

leptpix::PixPtr JoinStrokes(PIX* page, int resolution) {
  const int size = std::max(kStrokeJoin.Pixels(resolution), 1);
  return leptpix::PixPtr(pixCloseBrick(nullptr, page, size, size));
}

void DropNestedBlocks(std::vector<Block>& blocks) {
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < blocks.size() && !changed; ++i) {
      for (size_t j = 0; j < blocks.size() && !changed; ++j) {
        Block& outer = blocks[i];
        const Block& inner = blocks[j];
        const int64_t innerArea = inner.box.Area();
        if (i == j || !IsTextKind(outer.kind) || outer.box.Area() < innerArea) continue;
        if (outer.box.Area() == innerArea && j < i) continue;  // of two equal blocks the first stays
        const int64_t shared = Intersection(outer.box, inner.box).Area();
        const bool inside = shared * 10 >= innerArea * kInsideTenths;
        const bool merged = !inside && IsTextKind(inner.kind) && MostOf(shared, innerArea);
        if (!inside && !merged) continue;
        if (merged) outer.box = Union(outer.box, inner.box);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        changed = true;
      }
    }
  }
}

void DropBlocksInsideTextAround(PIX* page, std::vector<Block>& blocks) {
  const Box whole = WholePage(page);
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (size_t i = 0; i < blocks.size();) {
    const Box box = Intersection(blocks[i].box, whole);
    std::vector<Box> around;
    for (size_t j = 0; j < blocks.size() && IsTextKind(blocks[i].kind) && !box.Empty(); ++j) {
      const Box shared = Intersection(blocks[j].box, box);
      if (j != i && IsTextKind(blocks[j].kind) && blocks[j].box.Area() > blocks[i].box.Area() &&
          !shared.Empty())
        around.push_back(shared);
    }
    // Inside one block alone it is DropNestedBlocks' to judge.
    int64_t ink = 0, inside = 0;
    for (int y = box.top; y <= box.bottom && around.size() > 1; ++y) {
      const l_uint32* line = data + static_cast<size_t>(y) * wpl;
      for (int x = box.left; x <= box.right; ++x) {
        if (GET_DATA_BIT(line, x) == 0) continue;
        ++ink;
        if (std::any_of(around.begin(), around.end(), [x, y](const Box& b) {
              return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
            }))
          ++inside;
      }
    }
    if (ink > 0 && inside * 10 >= ink * kInsideTenths)
      blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void ExtendOverLineEnds(PIX* page, int resolution, std::vector<Block>& blocks) {
  JoinLineNeighbours(blocks, resolution);
  const int widestGap = kWidestWordGap.Pixels(resolution);
  const int height = static_cast<int>(pixGetHeight(page));
  for (size_t i = 0; i < blocks.size(); ++i) {
    Box& box = blocks[i].box;
    if (!IsHorizontalText(blocks[i]) || box.top < 0 || box.bottom >= height || box.Empty()) continue;
    box.right = InkReach(page, blocks, i, box.right, 1, widestGap);
    box.left = InkReach(page, blocks, i, box.left, -1, widestGap);
  }
  // Blocks grown up to one another across a river join.
  JoinLineNeighbours(blocks, resolution);
}

void TakeInLinesCutAcross(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables) {
  const Box whole = WholePage(page);
  for (Block& block : blocks) {
    if (IsHorizontalText(block)) block.box = Intersection(block.box, whole);
  }
  const int thickness = LineThickness(page, blocks);
  const int widestBlank = static_cast<int>(thickness * kWidestBlankInLineShare);
  for (size_t i = 0; i < blocks.size(); ++i) {
    Box& box = blocks[i].box;
    if (!IsHorizontalText(blocks[i]) || box.Empty()) continue;
    box.top = InkReachAcross(page, blocks, tables, i, box.top, -1, widestBlank);
    box.bottom = InkReachAcross(page, blocks, tables, i, box.bottom, 1, widestBlank);
  }
  // A block grown up to the next one over its columns through the strokes of a line holds the line's top,
  // the next one its foot: the two are one. So are two whose inked edges stand at most a blank inside a line
  // apart when one of them is thinner than a line: the piece of a line's characters the analysis cut off
  // below the blank between their parts (the legs of 兴, the foot of 끝), which the other could not grow
  // over.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (size_t j = 0; j < blocks.size() && !joined; ++j) {
        const Box& upper = blocks[i].box;
        const Box& lower = blocks[j].box;
        if (i == j || !IsHorizontalText(blocks[i]) || !IsHorizontalText(blocks[j])) continue;
        const int blank = lower.top - upper.bottom - 1;
        const bool pieceOfLine = std::min(upper.Height(), lower.Height()) < thickness;
        if (blank < 0 || blank > (pieceOfLine ? widestBlank : 0)) continue;
        if (std::max(upper.left, lower.left) > std::min(upper.right, lower.right) ||
            !RowInked(page, upper.bottom, upper.left, upper.right) ||
            !RowInked(page, lower.top, lower.left, lower.right))
          continue;
        blocks[std::min(i, j)].box = Union(upper, lower);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
        joined = true;
      }
    }
  }
}

namespace {

// Takes the paragraph's last line under block `i` into it (see TakeInLastLinesLeftOut); true when it joined
// a block of one line, which moves `i` to the block's new place.
bool TakeInLastLineUnder(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables, size_t& i) {
  const Box whole = WholePage(page);
  if (!IsHorizontalText(blocks[i])) return false;
  const Box box = Intersection(blocks[i].box, whole);
  if (box.Empty()) return false;
  const std::vector<int> ink = RowInk(page, box);
  std::vector<int> thicknesses;
  for (const auto& [first, last] : RunsAbove(ink, FaintLimit(ink))) thicknesses.push_back(last - first + 1);
  const auto lastInked = std::find_if(ink.rbegin(), ink.rend(), [](int count) { return count > 0; });
  if (thicknesses.empty() || lastInked == ink.rend()) return false;
  const int thickness = LowerMedian(thicknesses);
  const int lastInk = box.top + static_cast<int>(ink.rend() - lastInked) - 1;
  const auto inTable = [&](int y) {
    return std::any_of(tables.begin(), tables.end(), [&](const Box& t) {
      return y >= t.top && y <= t.bottom && box.left <= t.right && t.left <= box.right;
    });
  };
  const auto inked = [&](int y) { return RowInked(page, y, box.left, box.right); };
  // The first inked row under the block within the blank a paragraph's lines stand apart.
  const int widestBlank = static_cast<int>(thickness * kLastLineBlankInThicknesses);
  int top = lastInk + 1;
  while (top <= whole.bottom && top - lastInk - 1 <= widestBlank && !inTable(top) && !inked(top)) ++top;
  if (top > whole.bottom || top - lastInk - 1 > widestBlank || top <= box.bottom || inTable(top))
    return false;
  // The line's parts stacked one over another (끝: ㄲ, ㅡ, ㅌ) are one band.
  const int blankInLine = static_cast<int>(thickness * kWidestBlankInLineShare);
  const int bottom = ReachOfInk(top, 1, whole.bottom + 1, blankInLine, inTable, inked);
  const int lineThickness = bottom - top + 1;
  if (lineThickness * kLeftOutLineShareOfMedian < thickness || MuchThicker(lineThickness, thickness))
    return false;
  // Its ink, in the block's columns, begins where the paragraph's lines begin.
  int start = box.left;
  while (start <= box.right && !ColumnInked(page, start, top, bottom)) ++start;
  if (start - box.left > static_cast<int>(thickness * kLastLineIndentInThicknesses)) return false;
  // The line lies in no other block, or in a horizontal text block of its own: one that reaches neither
  // the block's lines nor past the blank that ends the line.
  const Box line{box.left, top, box.right, bottom};
  std::vector<size_t> meeting;
  for (size_t j = 0; j < blocks.size(); ++j)
    if (j != i && !Intersection(blocks[j].box, line).Empty()) meeting.push_back(j);
  if (meeting.size() > 1) return false;
  if (meeting.empty()) {
    blocks[i].box.bottom = bottom;
    return false;
  }
  const Block& own = blocks[meeting.front()];
  if (!IsHorizontalText(own) || own.box.top <= lastInk || own.box.bottom > bottom + blankInLine) return false;
  blocks[i].box = Union(blocks[i].box, own.box);
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(meeting.front()));
  if (meeting.front() < i) --i;
  return true;
}

}  // namespace

void TakeInLastLinesLeftOut(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Again after a block of one line joined: that line may be one of the paragraph's full lines, its last
    // line still under it.
    while (TakeInLastLineUnder(page, blocks, tables, i)) {
    }
  }
}

namespace {

// The ink of each column of `box` on the 1-bit `page`.
std::vector<int> ColumnInk(PIX* page, const Box& box) {
  std::vector<int> counts(static_cast<size_t>(std::max(box.Width(), 0)), 0);
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = box.top; y <= box.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = box.left; x <= box.right; ++x)
      counts[static_cast<size_t>(x - box.left)] += GET_DATA_BIT(line, x);
  }
  return counts;
}

// The columns of a vertical block's `band` of rows that meet it, whole where the block's sides cut them (the
// analysis gave a short column's block over part of its characters' width), as boxes of the band's rows:
// its runs of inked columns, or, when `parted`, of columns whose ink is above the faint limit (columns set
// touching part where little ink crosses: their width is the size of a character).
std::vector<Box> ColumnsOfBand(PIX* page, const Box& band, bool parted) {
  const Box wide = Intersection({band.left - band.Width(), band.top, band.right + band.Width(), band.bottom},
                                WholePage(page));
  const std::vector<int> ink = ColumnInk(page, wide);
  std::vector<Box> columns;
  for (const auto& [first, last] : RunsAbove(ink, parted ? FaintLimit(ink) : 0)) {
    const Box column{wide.left + first, band.top, wide.left + last, band.bottom};
    if (column.right >= band.left && column.left <= band.right) columns.push_back(column);
  }
  return columns;
}

// The piece of `column`'s character beyond the block's `edge` row (in steps of `step`, -1 up, +1 down) that
// the edge cut off: the rows from the edge to the piece's far end, empty when there is none. The piece is
// the ink over the column's width across blanks of at most `widestBlank` rows, in no other block or ruled
// table, ending within `longest` rows of the edge, and held inside the column's width but for `slack`
// columns on either side; ink that runs on further along the column or out to the side is no cut piece.
Box CutPieceBeyond(PIX* page, const std::vector<Block>& blocks, const std::vector<Box>& tables, size_t self,
                   const Box& column, int edge, int step, int size, int widestBlank, int longest, int slack) {
  const int height = static_cast<int>(pixGetHeight(page));
  int reach = edge, blank = 0;
  for (int at = edge + step; at >= 0 && at < height && blank <= widestBlank; at += step) {
    if (RowInOtherBlock(blocks, tables, self, at, column.left, column.right)) break;
    if (!RowInked(page, at, column.left, column.right)) {
      ++blank;
      continue;
    }
    if (std::abs(at - edge) > longest) return {};
    reach = at;
    blank = 0;
  }
  if (reach == edge) return {};
  const int top = std::min(reach, edge + step), bottom = std::max(reach, edge + step);
  // The column is at least a character wide: near its end it may hold only a narrow stroke (the tail of す).
  const int middle = (column.left + column.right) / 2;
  const int first = std::min(column.left, middle - size / 2) - slack;
  const int last = std::max(column.right, middle + size / 2) + slack;
  int left = column.left, right = column.right;
  while (ColumnInkedOnPage(page, left - 1, top, bottom) && left >= first) --left;
  while (ColumnInkedOnPage(page, right + 1, top, bottom) && right <= last) ++right;
  if (left < first || right > last) return {};
  return {left, top, right, bottom};
}

// How far block `self`'s edge row `edge` moves (in steps of `step`) over the pieces of its columns'
// characters that it cut off (CutPieceBeyond), its columns measured within `band` rows of the edge; `edge`
// when it does not: when no column has such a piece, or other ink lies in the rows the block would gain.
int OverCutPieces(PIX* page, const std::vector<Block>& blocks, const std::vector<Box>& tables, size_t self,
                  int edge, int step, int band) {
  const Box& box = blocks[self].box;
  const Box rows = step < 0 ? Box{box.left, edge, box.right, std::min(box.bottom, edge + band - 1)}
                            : Box{box.left, std::max(box.top, edge - band + 1), box.right, edge};
  std::vector<int> widths;
  for (const Box& c : ColumnsOfBand(page, rows, true)) widths.push_back(c.Width());
  const std::vector<Box> columns = ColumnsOfBand(page, rows, false);
  const int size = LowerMedian(widths);
  if (size <= 0) return edge;
  const int widestBlank = static_cast<int>(size * kWidestBlankInColumnShare);
  const int longest = static_cast<int>(size * kLongestCutPieceInSizes);
  const int slack = static_cast<int>(size * kCutPieceSlackInSizes);
  std::vector<Box> pieces;
  int reach = edge;
  for (const Box& column : columns) {
    const Box piece =
        CutPieceBeyond(page, blocks, tables, self, column, edge, step, size, widestBlank, longest, slack);
    if (piece.Empty()) continue;
    pieces.push_back(piece);
    reach = step < 0 ? std::min(reach, piece.top) : std::max(reach, piece.bottom);
  }
  if (reach == edge) return edge;
  // The rows gained hold nothing but those pieces.
  const int top = std::min(reach, edge + step), bottom = std::max(reach, edge + step);
  for (int x = box.left; x <= box.right; ++x) {
    const bool inPiece =
        std::any_of(pieces.begin(), pieces.end(), [&](const Box& p) { return x >= p.left && x <= p.right; });
    if (!inPiece && ColumnInkedOnPage(page, x, top, bottom)) return edge;
  }
  return reach;
}

}  // namespace

void TakeInColumnEndsCutAcross(PIX* page, int resolution, std::vector<Block>& blocks,
                               const std::vector<Box>& tables) {
  const Box whole = WholePage(page);
  const int band = kColumnEndBand.Pixels(resolution);
  if (band <= 0) return;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind != BlockKind::kVertical) continue;
    blocks[i].box = Intersection(blocks[i].box, whole);
    if (blocks[i].box.Empty()) continue;
    const int top = OverCutPieces(page, blocks, tables, i, blocks[i].box.top, -1, band);
    const int bottom = OverCutPieces(page, blocks, tables, i, blocks[i].box.bottom, 1, band);
    blocks[i].box.top = top;
    blocks[i].box.bottom = bottom;
  }
}

Box InkBox(PIX* page) {
  BOX* found = nullptr;
  if (pixClipToForeground(page, nullptr, &found) != 0 || found == nullptr) return {};
  l_int32 x = 0, y = 0, w = 0, h = 0;
  boxGetGeometry(found, &x, &y, &w, &h);
  boxDestroy(&found);
  return {x, y, x + w - 1, y + h - 1};
}

void PlaceTables(std::vector<Block>& blocks, const std::vector<Box>& tables) {
  for (const Box& table : tables) {
    auto at =
        std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.box.top > table.top; });
    blocks.insert(at, {table, BlockKind::kTable});
  }
}

void TurnDoubtfulBlocksBesideColumnsDown(PIX* page, int resolution, std::vector<Block>& blocks) {
  const int widestGap = kWidestWordGap.Pixels(resolution);
  for (bool turned = true; turned;) {
    turned = false;
    for (Block& block : blocks) {
      const Box& box = block.box;
      if (!IsHorizontalText(block) || box.Height() <= box.Width()) continue;
      const bool besideColumns = std::any_of(blocks.begin(), blocks.end(), [&](const Block& columns) {
        const Box& c = columns.box;
        const int gap = BlankColumnsBetween(box, c);
        const int sharedRows = std::min(box.bottom, c.bottom) - std::max(box.top, c.top) + 1;
        return columns.kind == BlockKind::kVertical && gap >= 0 && gap <= widestGap &&
               MostOf(sharedRows, box.Height());
      });
      if (!besideColumns || RunsAcrossBeyondDoubt(page, box)) continue;
      block.kind = BlockKind::kVertical;
      turned = true;
    }
  }
}

namespace {

// The ink of each row of block `self`'s box on the 1-bit `page` that lies in no horizontal text block of
// `blocks`: a block across holds its own lines, whatever other block reaches over them.
std::vector<int> RowInkOutsideLinesAcross(PIX* page, const std::vector<Block>& blocks, size_t self) {
  const Box box = Intersection(blocks[self].box, WholePage(page));
  std::vector<int> counts = RowInk(page, box);
  if (counts.empty()) return counts;
  // Which pixels of the box a block across covers, so that ink two of them cover is taken off once.
  const size_t width = static_cast<size_t>(box.Width());
  std::vector<bool> covered(width * counts.size(), false);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Box shared = Intersection(blocks[i].box, box);
    if (i == self || !IsHorizontalText(blocks[i]) || shared.Empty()) continue;
    for (int y = shared.top; y <= shared.bottom; ++y)
      for (int x = shared.left; x <= shared.right; ++x)
        covered[static_cast<size_t>(y - box.top) * width + static_cast<size_t>(x - box.left)] = true;
  }
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = box.top; y <= box.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    const size_t row = static_cast<size_t>(y - box.top);
    for (int x = box.left; x <= box.right; ++x)
      if (covered[row * width + static_cast<size_t>(x - box.left)]) counts[row] -= GET_DATA_BIT(line, x);
  }
  return counts;
}

}  // namespace

void TurnLinesOneLineHighAcross(PIX* page, std::vector<Block>& blocks) {
  const Box whole = WholePage(page);
  std::vector<Block> onPage = blocks;
  for (Block& block : onPage) block.box = Intersection(block.box, whole);
  const int thickness = LineThickness(page, onPage);
  if (thickness <= 0) return;
  // How many rows block i's ink outside the lines across spans, from its first inked row to its last.
  const auto inkHeight = [&](size_t i) {
    const std::vector<int> ink = RowInkOutsideLinesAcross(page, onPage, i);
    const std::vector<std::pair<int, int>> bands = RunsAbove(ink, FaintLimit(ink));
    return bands.empty() ? 0 : bands.back().second - bands.front().first + 1;
  };
  std::vector<int> heights(blocks.size(), 0);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].kind == BlockKind::kVertical) heights[i] = inkHeight(i);
  const auto oneLineHigh = [&](size_t i) {
    return heights[i] > 0 && int64_t{heights[i]} * 100 <= int64_t{thickness} * kMostOneLineHighPercent;
  };
  // A block of columns: taller than wide, and more than a line high (a block wholly inside lines across is
  // none).
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Box& box = blocks[i].box;
    if (heights[i] > 0 && !oneLineHigh(i) && box.Height() > box.Width()) return;
  }
  // One line high, a block holds at most one character down each column, whatever its box's shape: the
  // page's lines run across, and so does it.
  for (size_t i = 0; i < blocks.size(); ++i)
    if (oneLineHigh(i)) blocks[i].kind = BlockKind::kText;
}

void TurnShortColumnsDown(std::vector<Block>& blocks) {
  for (Block& block : blocks) {
    const Box& box = block.box;
    if (!IsHorizontalText(block) || box.Height() <= box.Width()) continue;
    const int64_t reach = int64_t{box.Width()} * kShortColumnReachPercentOfWidth / 100;
    const bool besideColumns = std::any_of(blocks.begin(), blocks.end(), [&](const Block& columns) {
      const Box& c = columns.box;
      const int gap = BlankColumnsBetween(box, c);
      return columns.kind == BlockKind::kVertical && gap >= 0 && gap <= reach &&
             std::abs(box.top - c.top) <= reach && int64_t{box.Height()} * kColumnsPerTopRow <= c.Height();
    });
    if (besideColumns) block.kind = BlockKind::kVertical;
  }
}

void JoinColumnTops(PIX* page, std::vector<Block>& blocks) {
  for (size_t r = 0; r < blocks.size(); ++r) {
    const Box row = blocks[r].box;
    if (!IsHorizontalText(blocks[r]) || row.Width() <= row.Height()) continue;
    const int lowestStart = row.bottom + 1 + row.Height() * kMostBlankUnderTopRowPercent / 100;
    std::vector<size_t> joined;
    for (size_t c = 0; c < blocks.size(); ++c) {
      const Box& box = blocks[c].box;
      if (blocks[c].kind == BlockKind::kVertical && box.left <= row.right && row.left <= box.right &&
          row.top < box.top && box.top <= lowestStart &&
          int64_t{row.Height()} * kColumnsPerTopRow < box.Height())
        joined.push_back(c);
    }
    if (joined.empty() || !ColumnsUnderMostOf(page, blocks, joined, row)) continue;
    // The joined block is read where the first of its parts was.
    const size_t first = std::min(r, joined.front());
    Box whole = row;
    for (size_t c : joined) {
      whole = Union(whole, blocks[c].box);
      blocks[c].box = Box{};  // taken into the row
    }
    blocks[r].box = Box{};
    blocks[first] = {whole, BlockKind::kVertical};
  }
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.box.Empty(); }),
               blocks.end());
  // A joined block may reach over columns of another.
  MergeOverlapping(blocks, BlockKind::kVertical);
}

namespace {

// Adds the thickness of each band of inked rows of `box` on the 1-bit `page` to `sizes`, once for each of its
// rows.
void AddRowBands(PIX* page, const Box& box, std::vector<int>& sizes) {
  const std::vector<int> ink = RowInk(page, box);
  for (const auto& [first, last] : RunsAbove(ink, FaintLimit(ink)))
    sizes.insert(sizes.end(), static_cast<size_t>(last - first + 1), last - first + 1);
}

// The size of the characters of a block of rows on the 1-bit `page`: the lower median of its bands of inked
// rows, counted by their thickness; 0 without ink.
int RowBandSize(PIX* page, const Box& box) {
  std::vector<int> sizes;
  AddRowBands(page, box, sizes);
  return sizes.empty() ? 0 : LowerMedian(sizes);
}

}  // namespace

void JoinSlicesOfColumns(PIX* page, std::vector<Block>& blocks) {
  const Box whole = WholePage(page);
  // Again while a slice turns: a slice between a row of the columns' tops and the columns below turns
  // first, and the row then ends the columns it has joined.
  for (bool turned = true; turned;) {
    turned = false;
    for (Block& slice : blocks) {
      if (!IsHorizontalText(slice)) continue;
      const auto runsDown = [&](const Block& columns) {
        return DirectionOfLines(page, Union(slice.box, columns.box), BlockKind::kText) ==
               BlockKind::kVertical;
      };
      const bool inColumns = std::any_of(blocks.begin(), blocks.end(), [&](const Block& columns) {
        return columns.kind == BlockKind::kVertical && !Intersection(slice.box, columns.box).Empty() &&
               int64_t{slice.box.Height()} * kColumnsPerTopRow < columns.box.Height() && runsDown(columns);
      });
      // Columns that go on right under (or over) the slice, the blank between no wider than the blank
      // between two characters down a column (or the two boxes overlapping by no more), across most of its
      // width: the slice's rows are the ends of those columns, and a block edge between them would cut every
      // column in two.
      const int64_t mostBlank = int64_t{RowBandSize(page, Intersection(slice.box, whole))} *
                                kMostBlankAtColumnEndPercentOfCharacter / 100;
      const auto ends = [&](const Block& columns, bool acrossMost) {
        const Box& c = columns.box;
        if (&columns == &slice || columns.kind != BlockKind::kVertical || c.Empty()) return false;
        const bool under = c.top > slice.box.top && c.bottom > slice.box.bottom;
        const bool over = c.top < slice.box.top && c.bottom < slice.box.bottom;
        if (!under && !over) return false;
        const int blank = under ? c.top - slice.box.bottom - 1 : slice.box.top - c.bottom - 1;
        const int shared = std::min(c.right, slice.box.right) - std::max(c.left, slice.box.left) + 1;
        return blank >= -mostBlank && blank <= mostBlank &&
               (acrossMost ? MostOf(shared, slice.box.Width()) : shared > 0);
      };
      const bool endsOfColumns = std::any_of(blocks.begin(), blocks.end(), [&](const Block& columns) {
        return ends(columns, true) && runsDown(columns);
      });
      if (!inColumns && !endsOfColumns) continue;
      slice.kind = BlockKind::kVertical;
      turned = true;
      if (!endsOfColumns) continue;
      // Taken into the columns it ends, so the edge between them cuts no column.
      for (Block& columns : blocks) {
        if (!ends(columns, false)) continue;
        slice.box = Union(slice.box, columns.box);
        columns.box = Box{};
      }
    }
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.box.Empty(); }),
                 blocks.end());
    MergeOverlapping(blocks, BlockKind::kVertical);
  }
}

namespace {

// The first and last inked columns of `box` on the page; empty when it holds no ink.
Box InkedColumnsOf(PIX* page, const Box& box) {
  int left = box.left, right = box.right;
  while (left <= right && !ColumnInkedOnPage(page, left, box.top, box.bottom)) ++left;
  while (right >= left && !ColumnInkedOnPage(page, right, box.top, box.bottom)) --right;
  return left <= right ? Box{left, box.top, right, box.bottom} : Box{};
}

// The width of the characters of `column` (its first to last inked columns on the 1-bit `page`) when its ink
// is one column of characters, else 0: its runs of inked columns parted at faint ink are its columns, each a
// character wide (CJK characters are square), and the whole is not MuchThicker than their lower median.
int CharacterOfOneColumn(PIX* page, const Box& column) {
  if (column.Empty()) return 0;
  const std::vector<int> ink = ColumnInk(page, column);
  std::vector<int> widths;
  for (const auto& [first, last] : RunsAbove(ink, FaintLimit(ink))) widths.push_back(last - first + 1);
  const int character = widths.empty() ? 0 : LowerMedian(widths);
  return character <= 0 || MuchThicker(column.Width(), character) ? 0 : character;
}

// Whether block `self` of `blocks` and block `other` under it are pieces of one column on the 1-bit `page`
// (see JoinPiecesOfOneColumn).
bool PiecesOfOneColumn(PIX* page, const std::vector<Block>& blocks, const std::vector<Box>& tables,
                       size_t self, size_t other) {
  const Box& upper = blocks[self].box;
  const Box& lower = blocks[other].box;
  if (upper.bottom >= lower.top) return false;
  const int shared = std::min(upper.right, lower.right) - std::max(upper.left, lower.left) + 1;
  if (!MostOf(shared, std::min(upper.Width(), lower.Width()))) return false;
  const Box both = Union(upper, lower);
  if (both.Width() >= both.Height()) return false;  // a column runs down
  const Box column = InkedColumnsOf(page, both);
  const int character = CharacterOfOneColumn(page, column);
  if (character == 0) return false;
  // The rows between the two boxes lie in neither, nor in any other block.
  for (int y = upper.bottom + 1; y < lower.top; ++y) {
    if (RowInOtherBlock(blocks, tables, self, y, column.left, column.right)) return false;
  }
  int first = upper.bottom;  // the upper block's last inked row
  while (first >= upper.top && !RowInked(page, first, column.left, column.right)) --first;
  int last = lower.top;  // the lower block's first inked row
  while (last <= lower.bottom && !RowInked(page, last, column.left, column.right)) ++last;
  if (first < upper.top || last > lower.bottom) return false;
  int blank = 0, widest = 0;
  for (int y = first + 1; y < last; ++y) {
    blank = RowInked(page, y, column.left, column.right) ? 0 : blank + 1;
    widest = std::max(widest, blank);
  }
  return int64_t{widest} * 100 <= int64_t{character} * kMostBlankInAColumnPercentOfCharacter;
}

}  // namespace

void JoinPiecesOfOneColumn(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables) {
  const Box whole = WholePage(page);
  for (bool joined = true; joined;) {
    joined = false;
    std::vector<Block> onPage = blocks;
    for (Block& block : onPage) block.box = Intersection(block.box, whole);
    for (size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (size_t j = 0; j < blocks.size() && !joined; ++j) {
        if (i == j || !IsTextKind(blocks[i].kind) || !IsTextKind(blocks[j].kind) ||
            (blocks[i].kind != BlockKind::kVertical && blocks[j].kind != BlockKind::kVertical))
          continue;
        if (onPage[i].box.Empty() || onPage[j].box.Empty() || !PiecesOfOneColumn(page, onPage, tables, i, j))
          continue;
        blocks[std::min(i, j)] = {Union(blocks[i].box, blocks[j].box), BlockKind::kVertical};
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
        joined = true;
      }
    }
  }
}

namespace {

// The size of the characters of a block of columns on the 1-bit `page`: the lower median of the bands of
// inked rows of each of its columns (its runs of columns above the faint limit: columns set touching part
// where little ink crosses), counted by their thickness; 0 without ink. Measured across all its columns at
// once, small print that nearly fills its em (Noto Sans at 9.5 pt, 150 dpi) leaves no blank row common to
// them, and the bands of two characters or more ran together.
int ColumnCharacterSize(PIX* page, const Box& box) {
  const std::vector<int> ink = ColumnInk(page, box);
  std::vector<int> sizes;
  for (const auto& [first, last] : RunsAbove(ink, FaintLimit(ink)))
    AddRowBands(page, {box.left + first, box.top, box.left + last, box.bottom}, sizes);
  return sizes.empty() ? 0 : LowerMedian(sizes);
}

// The blank columns between the ink of the vertical blocks `a` and `b` (side by side, inside the page) over
// the rows they share: the widest run of them, -1 when they share no rows, overlap across, or one holds no
// ink there; and the columns from the nearer ink of the left block to that of the right one.
struct BlankBetweenInk {
  int widest = -1;
  int from = 0, to = 0;
};

BlankBetweenInk BlankBetweenInkOf(PIX* page, const Box& a, const Box& b) {
  const Box& left = a.left <= b.left ? a : b;
  const Box& right = a.left <= b.left ? b : a;
  const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  if (top > bottom || left.right >= right.left) return {};
  int from = left.right;
  while (from >= left.left && !ColumnInked(page, from, top, bottom)) --from;
  int to = right.left;
  while (to <= right.right && !ColumnInked(page, to, top, bottom)) ++to;
  if (from < left.left || to > right.right) return {};
  int widest = 0, blank = 0;
  for (int x = from + 1; x < to; ++x) {
    blank = ColumnInked(page, x, top, bottom) ? 0 : blank + 1;
    widest = std::max(widest, blank);
  }
  return {widest, from, to};
}

// Whether vertical blocks `i` and `j` are pieces of one band of columns set touching (see
// JoinPiecesOfTouchingColumns).
bool PiecesOfOneBand(PIX* page, const std::vector<Block>& blocks, const std::vector<Box>& tables, size_t i,
                     size_t j) {
  if (blocks[i].kind != BlockKind::kVertical || blocks[j].kind != BlockKind::kVertical) return false;
  const Box whole = WholePage(page);
  const Box a = Intersection(blocks[i].box, whole), b = Intersection(blocks[j].box, whole);
  if (a.Empty() || b.Empty()) return false;
  const BlankBetweenInk blank = BlankBetweenInkOf(page, a, b);
  const int size = std::min(ColumnCharacterSize(page, a), ColumnCharacterSize(page, b));
  if (blank.widest < 0 || size <= 0 ||
      int64_t{blank.widest} * 100 > int64_t{size} * kWidestBlankBetweenColumnPiecesPercentOfCharacter)
    return false;
  const Box joined = Union(a, b);
  // The blank between them and a character over and under the joined block: a short column's top there in
  // a block across would be read after all the joined block's columns.
  const Box between{blank.from + 1, joined.top - size, blank.to - 1, joined.bottom + size};
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].kind == BlockKind::kVertical) continue;
    if (!Intersection(joined, blocks[k].box).Empty() || !Intersection(between, blocks[k].box).Empty())
      return false;
  }
  return std::none_of(tables.begin(), tables.end(),
                      [&](const Box& t) { return !Intersection(joined, t).Empty(); });
}

}  // namespace

void JoinPiecesOfTouchingColumns(PIX* page, std::vector<Block>& blocks, const std::vector<Box>& tables) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (size_t j = i + 1; j < blocks.size() && !joined; ++j) {
        if (!PiecesOfOneBand(page, blocks, tables, i, j)) continue;
        blocks[i].box = Union(blocks[i].box, blocks[j].box);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        // The joined block may now overlap other pieces of the band.
        MergeOverlapping(blocks, BlockKind::kVertical);
        joined = true;
      }
    }
  }
}

void TurnSingleColumnsDown(PIX* page, std::vector<Block>& blocks) {
  const Box whole = WholePage(page);
  for (Block& block : blocks) {
    if (!IsHorizontalText(block)) continue;
    const Box column = InkedColumnsOf(page, Intersection(block.box, whole));
    const int character = CharacterOfOneColumn(page, column);
    if (character == 0) continue;
    // The blanks between its bands of inked rows, from its first inked row to its last.
    const std::vector<int> ink = RowInk(page, column);
    const std::vector<std::pair<int, int>> bands = RunsAbove(ink, 0);
    if (bands.size() < 2) continue;
    const int64_t inkHeight = bands.back().second - bands.front().first + 1;
    if (inkHeight * 100 < int64_t{character} * kLeastCharactersDownASingleColumn * 100) continue;
    std::vector<int> blanks;
    for (size_t i = 1; i < bands.size(); ++i) blanks.push_back(bands[i].first - bands[i - 1].second - 1);
    if (int64_t{LowerMedian(blanks)} * 100 <=
        int64_t{character} * kMostBlankDownASingleColumnPercentOfCharacter)
      block.kind = BlockKind::kVertical;
  }
}

Box WithWholeColumns(PIX* page, const Box& block) {
  const Box whole = WholePage(page);
  const Box box = Intersection(block, whole);
  if (box.Empty()) return block;
  const int column = ColumnThickness(page, box);
  if (column == 0) return AsWholeColumn(page, box);
  Box kept = box;
  for (const int edge : {box.left, box.right}) {
    const int outside = edge == box.left ? edge - 1 : edge + 1;
    if (!ColumnInkedOnPage(page, outside, box.top, box.bottom)) continue;
    const Box run = InkedColumnsAround(page, edge, box.top, box.bottom);
    // Columns set touching make one run, which the side rightly cuts.
    if (run.Empty() || MuchThicker(run.Width(), column)) continue;
    const bool mostlyInside = MostOf(Intersection(run, box).Width(), run.Width());
    if (edge == box.left)
      kept.left = mostlyInside ? run.left : run.right + 1;
    else
      kept.right = mostlyInside ? run.right : run.left - 1;
  }
  return kept.Empty() ? box : kept;
}

std::vector<Block> ArrangeBlocks(PIX* page, int resolution, const std::vector<Block>& layout,
                                 const std::vector<Box>& tables) {
  std::vector<Block> cut = layout;
  CutAtGutters(page, cut);
  std::vector<Block> blocks;
  std::copy_if(cut.begin(), cut.end(), std::back_inserter(blocks),
               [&](const Block& b) { return !InTable(b.box, tables, resolution); });
  for (Block& block : blocks) {
    const Box judged = OutsideTables(block.box, tables);
    if (IsTextKind(block.kind) && !judged.Empty()) block.kind = DirectionOfLines(page, judged, block.kind);
  }
  TurnSingleColumnsDown(page, blocks);
  TurnLinesOneLineHighAcross(page, blocks);
  JoinColumnTops(page, blocks);
  TurnLineStartsAcross(page, resolution, blocks);
  TurnDoubtfulBlocksBesideColumnsDown(page, resolution, blocks);
  JoinSlicesOfColumns(page, blocks);
  JoinPiecesOfOneColumn(page, blocks, tables);
  JoinPiecesOfTouchingColumns(page, blocks, tables);
  TakeInLinesCutAcross(page, blocks, tables);
  ExtendOverLineEnds(page, resolution, blocks);
  TakeInLastLinesLeftOut(page, blocks, tables);
  // Again beside the blocks grown over their lines' ends: the analysis gave a paragraph's lines from beyond a
  // word gap after the column it cut off their starts as, and only the grown block reaches the column.
  const std::vector<Block> grown = blocks;
  TurnLineStartsAcross(page, resolution, blocks);
  if (blocks != grown) ExtendOverLineEnds(page, resolution, blocks);
  // Again over the columns the blocks have grown to: the first of a short line's strokes may lie left of the
  // piece the analysis gave.
  TakeInLinesCutAcross(page, blocks, tables);
  // Again over the rows the blocks have grown to: a piece of one short column's top that the analysis gave
  // as a block across grew over the tops of the short columns beside it into the row they head.
  JoinColumnTops(page, blocks);
  // After the pieces of a short column's characters (言 and 賣 of 讀) joined across.
  TurnShortColumnsDown(blocks);
  TakeInColumnEndsCutAcross(page, resolution, blocks, tables);
  DropNestedBlocks(blocks);
  DropBlocksInsideTextAround(page, blocks);
  // A block that grew over one nested in it may now overlap another.
  MergeOverlapping(blocks, BlockKind::kText);
  // The analysis finds no block on some pages of small print: the ink then makes one text block.
  if (blocks.empty() && tables.empty()) {
    const Box ink = InkBox(page);
    if (!ink.Empty()) blocks.push_back({ink, DirectionOfLines(page, ink, BlockKind::kText)});
  }
  PlaceTables(blocks, tables);
  return blocks;
}

}  // namespace pagerules
