// Pieces of a table's rules left after formstrip.
#include "RuleRemnants.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvsdk {
namespace {

// A stretch of page positions, both ends inclusive.
struct Span {
  int32_t first;
  int32_t last;
};

// Where the grid draws its rules across the page (the columns of its vertical rules, the rows of its
// horizontal ones), and the bands they rule (RuleBandsOf).
struct RuleLines {
  std::vector<Span> vertical;    // columns of the page
  std::vector<Span> horizontal;  // rows of the page
  std::vector<CRect> bands;
};

// The end of an outer rule that lies `width` pixels (as formstrip measured it) beyond the cell edge `edge`
// the other way from `step`; the table's edge `tableEdge` when the grid gives no width.
int32_t OuterRuleEnd(int32_t edge, int32_t width, int32_t step, int32_t tableEdge) {
  if (width <= 0) return tableEdge;
  const int32_t end = edge - step * width;
  return step > 0 ? std::max(end, tableEdge) : std::min(end, tableEdge);
}

RuleLines RuleLinesOf(const CTable& table, int32_t reach) {
  struct Cell {
    CRect rect;
    bool openTop;
    kvx::TableCell grid;
  };
  std::vector<Cell> cells;
  const kvx::TableGrid& grid = *table.grid();
  for (int32_t row = 0; row < grid.rows; ++row) {
    for (const kvx::TableCell& cell : CTable::RowCells(grid, row)) {
      cells.push_back(
          {{table.left + cell.left, table.top + cell.top, table.left + cell.right, table.top + cell.bottom},
           cell.topRule == 0,
           cell});
    }
  }
  RuleLines rules;
  for (const Cell& cell : cells) {
    const CRect& r = cell.rect;
    // The nearest edges of the neighbouring cells, each way.
    std::optional<int32_t> left, right, above, below;
    for (const Cell& other : cells) {
      const CRect& o = other.rect;
      const bool besideIt = o.top <= r.bottom && r.top <= o.bottom;
      const bool overOrUnder = o.left <= r.right && r.left <= o.right;
      if (besideIt && o.right < r.left) left = std::max(left.value_or(o.right), o.right);
      if (besideIt && o.left > r.right) right = std::min(right.value_or(o.left), o.left);
      if (overOrUnder && o.bottom < r.top) above = std::max(above.value_or(o.bottom), o.bottom);
      if (overOrUnder && o.top > r.bottom) below = std::min(below.value_or(o.top), o.top);
    }
    const int32_t leftEnd = left ? *left + 1 : OuterRuleEnd(r.left, cell.grid.formstrip48, 1, table.left);
    const int32_t rightEnd =
        right ? *right - 1 : OuterRuleEnd(r.right, cell.grid.formstrip56, -1, table.right);
    const int32_t topEnd = above ? *above + 1 : OuterRuleEnd(r.top, cell.grid.topRuleWidth, 1, table.top);
    const int32_t bottomEnd =
        below ? *below - 1 : OuterRuleEnd(r.bottom, cell.grid.bottomRuleWidth, -1, table.bottom);
    rules.vertical.push_back({leftEnd, r.left - 1});
    rules.bands.push_back({leftEnd - reach, topEnd - reach, r.left - 1 + reach, bottomEnd + reach});
    if (!right) {
      rules.vertical.push_back({r.right + 1, rightEnd});
      rules.bands.push_back({r.right + 1 - reach, topEnd - reach, rightEnd + reach, bottomEnd + reach});
    }
    if (!cell.openTop) {
      rules.horizontal.push_back({topEnd, r.top - 1});
      rules.bands.push_back({leftEnd - reach, topEnd - reach, rightEnd + reach, r.top - 1 + reach});
    }
    if (!below) {
      rules.horizontal.push_back({r.bottom + 1, bottomEnd});
      rules.bands.push_back({leftEnd - reach, r.bottom + 1 - reach, rightEnd + reach, bottomEnd + reach});
    }
  }
  return rules;
}

int32_t ReachAt(int dpi) { return std::max(1, dpi / kRuleReachPerInch); }

// Whether the stretch from `first` to `last` lies within `reach` of one of `rules`.
bool WithinReach(const std::vector<Span>& rules, int32_t first, int32_t last, int32_t reach) {
  return std::any_of(rules.begin(), rules.end(), [&](const Span& rule) {
    return rule.last >= rule.first - 1 && first >= rule.first - reach && last <= rule.last + reach;
  });
}

// What the clearing marks on each pixel of the table's area.
constexpr uint8_t kInk = 1;
constexpr uint8_t kSeen = 2;
constexpr uint8_t kInBand = 4;

}  // namespace

std::vector<CRect> RuleBandsOf(const CTable& table, int dpi) {
  if (!table.grid() || dpi <= 0) return {};
  return RuleLinesOf(table, ReachAt(dpi)).bands;
}

void ClearRuleRemnants(const CTable& table, const PageBits& page, int dpi) {
  if (!table.grid() || !page.rows || dpi <= 0 || page.width <= 0 || page.height <= 0) return;
  const int32_t reach = ReachAt(dpi);
  const RuleLines rules = RuleLinesOf(table, reach);
  // The table's area: its rectangle widened by the reach, on the page.
  const int32_t areaLeft = std::max(table.left - reach, 0), areaTop = std::max(table.top - reach, 0);
  const int32_t areaRight = std::min(table.right + reach, page.width - 1);
  const int32_t areaBottom = std::min(table.bottom + reach, page.height - 1);
  if (areaLeft > areaRight || areaTop > areaBottom) return;
  const auto w = static_cast<size_t>(areaRight - areaLeft + 1),
             h = static_cast<size_t>(areaBottom - areaTop + 1);
  std::vector<uint8_t> marks(w * h, 0);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      if (IsInk(page, areaLeft + static_cast<int64_t>(x), areaTop + static_cast<int64_t>(y)))
        marks[y * w + x] = kInk;
  for (const CRect& band : rules.bands) {
    for (int64_t y = std::max(band.top, areaTop); y <= std::min(band.bottom, areaBottom); ++y)
      for (int64_t x = std::max(band.left, areaLeft); x <= std::min(band.right, areaRight); ++x)
        marks[static_cast<size_t>(y - areaTop) * w + static_cast<size_t>(x - areaLeft)] |= kInBand;
  }
  std::vector<size_t> piece, stack;
  for (size_t start = 0; start < w * h; ++start) {
    if (!(marks[start] & kInk) || (marks[start] & kSeen)) continue;
    // The piece of ink at `start`, its pixels joined at sides and corners.
    piece.clear();
    stack.assign(1, start);
    marks[start] |= kSeen;
    size_t left = w, right = 0, top = h, bottom = 0;
    bool allInBands = true;
    while (!stack.empty()) {
      const size_t at = stack.back();
      stack.pop_back();
      piece.push_back(at);
      allInBands = allInBands && (marks[at] & kInBand);
      const size_t x = at % w, y = at / w;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      for (size_t ny = y > 0 ? y - 1 : 0; ny <= std::min(y + 1, h - 1); ++ny) {
        for (size_t nx = x > 0 ? x - 1 : 0; nx <= std::min(x + 1, w - 1); ++nx) {
          const size_t next = ny * w + nx;
          if ((marks[next] & kInk) && !(marks[next] & kSeen)) {
            marks[next] |= kSeen;
            stack.push_back(next);
          }
        }
      }
    }
    // A piece that runs on out of the table's area is not the table's alone (print beside it).
    const bool runsOut = (left == 0 && areaLeft > 0) || (top == 0 && areaTop > 0) ||
                         (right == w - 1 && areaRight < page.width - 1) ||
                         (bottom == h - 1 && areaBottom < page.height - 1);
    if (runsOut) continue;
    const auto first = [](int32_t origin, size_t at) { return origin + static_cast<int32_t>(at); };
    const bool onOneRule =
        WithinReach(rules.vertical, first(areaLeft, left), first(areaLeft, right), reach) ||
        WithinReach(rules.horizontal, first(areaTop, top), first(areaTop, bottom), reach);
    if (!onOneRule && !allInBands) continue;
    const size_t stride = page.stride();
    for (size_t at : piece) {
      const size_t x = static_cast<size_t>(areaLeft) + at % w, y = static_cast<size_t>(areaTop) + at / w;
      page.rows[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
    }
  }
}

}  // namespace kvsdk
