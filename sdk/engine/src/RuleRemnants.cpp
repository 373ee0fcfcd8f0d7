// Pieces of a table's rules left in its cells.
#include "RuleRemnants.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvsdk {
namespace {

// A stretch of page positions, both ends inclusive.
struct Span {
  int32_t first;
  int32_t last;
};

// Where the grid draws its rules across the page: the columns (rows) between a cell and its neighbour to
// the left (above), or the table's edge where it has none, and those between the last cells and the
// table's other edge. Every row's rules are taken, so that a cell spanning two columns also meets the rule
// the other rows draw through it. A cell that continues the one above has no rule between them.
struct RuleLines {
  std::vector<Span> vertical;    // columns of the page
  std::vector<Span> horizontal;  // rows of the page
};

RuleLines RuleLinesOf(const CTable& table) {
  struct Cell {
    CRect rect;
    bool openTop;
  };
  std::vector<Cell> cells;
  const kvx::TableGrid& grid = *table.grid();
  for (int32_t row = 0; row < grid.rows; ++row) {
    for (const kvx::TableCell& cell : CTable::RowCells(grid, row)) {
      cells.push_back(
          {{table.left + cell.left, table.top + cell.top, table.left + cell.right, table.top + cell.bottom},
           cell.topRule == 0});
    }
  }
  RuleLines rules;
  for (const Cell& cell : cells) {
    const CRect& r = cell.rect;
    int32_t leftEnd = table.left, rightEnd = table.right, topEnd = table.top, bottomEnd = table.bottom;
    for (const Cell& other : cells) {
      const CRect& o = other.rect;
      const bool besideIt = o.top <= r.bottom && r.top <= o.bottom;
      const bool overOrUnder = o.left <= r.right && r.left <= o.right;
      if (besideIt && o.right < r.left) leftEnd = std::max(leftEnd, o.right + 1);
      if (besideIt && o.left > r.right) rightEnd = std::min(rightEnd, o.left - 1);
      if (overOrUnder && o.bottom < r.top) topEnd = std::max(topEnd, o.bottom + 1);
      if (overOrUnder && o.top > r.bottom) bottomEnd = std::min(bottomEnd, o.top - 1);
    }
    rules.vertical.push_back({leftEnd, r.left - 1});
    if (rightEnd == table.right) rules.vertical.push_back({r.right + 1, rightEnd});
    if (!cell.openTop) rules.horizontal.push_back({topEnd, r.top - 1});
    if (bottomEnd == table.bottom) rules.horizontal.push_back({r.bottom + 1, bottomEnd});
  }
  return rules;
}

// Whether the stretch from `first` to `last` lies within `reach` of one of `rules`.
bool WithinReach(const std::vector<Span>& rules, int32_t first, int32_t last, int32_t reach) {
  return std::any_of(rules.begin(), rules.end(), [&](const Span& rule) {
    return rule.last >= rule.first - 1 && first >= rule.first - reach && last <= rule.last + reach;
  });
}

// Clears the pieces of ink of `cell` that lie within the reach of a rule.
void ClearCell(const RuleLines& rules, const PageBits& page, const CRect& cell, int32_t reach) {
  const int64_t width = int64_t{cell.right} - cell.left + 1, height = int64_t{cell.bottom} - cell.top + 1;
  if (width <= 0 || height <= 0) return;
  const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  std::vector<uint8_t> ink(w * h, 0);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      ink[y * w + x] = IsInk(page, cell.left + static_cast<int64_t>(x), cell.top + static_cast<int64_t>(y));
  std::vector<uint8_t> seen(w * h, 0);
  std::vector<size_t> piece, stack;
  bool changed = false;
  for (size_t start = 0; start < w * h; ++start) {
    if (!ink[start] || seen[start]) continue;
    // The piece of ink at `start`, its pixels joined at sides and corners.
    piece.clear();
    stack.assign(1, start);
    seen[start] = 1;
    size_t left = w, right = 0, top = h, bottom = 0;
    while (!stack.empty()) {
      const size_t at = stack.back();
      stack.pop_back();
      piece.push_back(at);
      const size_t x = at % w, y = at / w;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      for (size_t ny = y > 0 ? y - 1 : 0; ny <= std::min(y + 1, h - 1); ++ny) {
        for (size_t nx = x > 0 ? x - 1 : 0; nx <= std::min(x + 1, w - 1); ++nx) {
          const size_t next = ny * w + nx;
          if (ink[next] && !seen[next]) {
            seen[next] = 1;
            stack.push_back(next);
          }
        }
      }
    }
    const bool onVertical = WithinReach(rules.vertical, cell.left + static_cast<int32_t>(left),
                                        cell.left + static_cast<int32_t>(right), reach);
    const bool onHorizontal = WithinReach(rules.horizontal, cell.top + static_cast<int32_t>(top),
                                          cell.top + static_cast<int32_t>(bottom), reach);
    if (!onVertical && !onHorizontal) continue;
    for (size_t at : piece) ink[at] = 0;
    changed = true;
  }
  if (!changed) return;
  std::vector<uint8_t> block(BitRowBytes(static_cast<int32_t>(width)) * h, 0);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      if (ink[y * w + x]) block[y * BitRowBytes(static_cast<int32_t>(width)) + x / 8] |= 0x80 >> (x % 8);
  PutRectBits(page, cell, block);
}

}  // namespace

void ClearRuleRemnants(const CTable& table, const PageBits& page, int dpi) {
  if (!table.grid() || !page.rows || dpi <= 0) return;
  const RuleLines rules = RuleLinesOf(table);
  const int32_t reach = std::max(1, dpi / kRuleReachPerInch);
  for (int i = 0; i < table.Count(); ++i) ClearCell(rules, page, *table.GetAt(i), reach);
}

}  // namespace kvsdk
