// Blocks cut at the gutters between columns of print: a band of blank columns that runs down the page.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "pagerules/Blocks.h"

namespace pagerules {
namespace {

// The ink of the 1-bit `page` as rows of bits; every read is of a pixel inside the page.
class PageInk {
 public:
  explicit PageInk(PIX* page)
      : data_(pixGetData(page)),
        wpl_(pixGetWpl(page)),
        width_(static_cast<int>(pixGetWidth(page))),
        height_(static_cast<int>(pixGetHeight(page))) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  bool At(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ &&
           GET_DATA_BIT(data_ + static_cast<size_t>(y) * wpl_, x) != 0;
  }

  bool ColumnInked(int x, int top, int bottom) const {
    for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
      if (At(x, y)) return true;
    }
    return false;
  }

  // How many blank rows column x holds from row `from` on in steps of `step` (-1 up, +1 down) before ink or
  // the page's edge.
  int BlankRun(int x, int from, int step) const {
    int blank = 0;
    for (int y = from; y >= 0 && y < height_ && !At(x, y); y += step) ++blank;
    return blank;
  }

 private:
  const l_uint32* data_;
  int wpl_, width_, height_;
};

// The runs of blank columns of `box` (over its rows) with ink on both sides within it, as (first, last).
std::vector<std::pair<int, int>> BlankRunsBetweenInk(const PageInk& ink, const Box& box) {
  std::vector<std::pair<int, int>> runs;
  int lastInked = -1;
  for (int x = box.left; x <= box.right; ++x) {
    if (!ink.ColumnInked(x, box.top, box.bottom)) continue;
    if (lastInked >= 0 && x - lastInked > 1) runs.emplace_back(lastInked + 1, x - 1);
    lastInked = x;
  }
  return runs;
}

// Whether the blank columns `run` of `box` hold a band `width` columns wide that stays blank up and down
// the page over at least `height` rows (the box's rows among them).
bool HoldsBandDownThePage(const PageInk& ink, const Box& box, std::pair<int, int> run, int width,
                          int height) {
  const int columns = run.second - run.first + 1;
  if (columns < width) return false;
  std::vector<int> up(static_cast<size_t>(columns)), down(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    up[static_cast<size_t>(i)] = ink.BlankRun(run.first + i, box.top - 1, -1);
    down[static_cast<size_t>(i)] = ink.BlankRun(run.first + i, box.bottom + 1, 1);
  }
  for (int start = 0; start + width <= columns; ++start) {
    const auto from = static_cast<std::ptrdiff_t>(start), to = from + width;
    const int above = *std::min_element(up.begin() + from, up.begin() + to);
    const int below = *std::min_element(down.begin() + from, down.begin() + to);
    if (above + box.Height() + below >= height) return true;
  }
  return false;
}

}  // namespace

void CutAtGutters(PIX* page, std::vector<Block>& blocks) {
  const Box whole{0, 0, static_cast<int>(pixGetWidth(page)) - 1, static_cast<int>(pixGetHeight(page)) - 1};
  std::vector<Block> onPage = blocks;
  for (Block& block : onPage) block.box = Intersection(block.box, whole);
  const int thickness = LineThickness(page, onPage);
  if (thickness <= 0) return;
  const int width = std::max(1, static_cast<int>(thickness * kGutterLeastWidthInLines));
  const int height = static_cast<int>(thickness * kGutterLeastHeightInLines);
  const PageInk ink(page);
  // Each block as it comes out, with its column among the pieces of the block it was cut from (-1 for a
  // block left whole).
  std::vector<std::pair<Block, int>> cut;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Box box = onPage[i].box;
    // Only a block whose lines run across: columns of vertical print, which the analysis may call across,
    // stand a blank apart too, and cut and read apart they lost their order. Their direction is told on the
    // widest column of print the block holds: over both, the gutter is the widest blank down the block, and
    // the lines of two columns that do not stand level run together across, so a page of two columns given
    // whole looked like one of print set down the page (a narrow piece between word spaces that line up
    // down a block of two lines tells nothing).
    const std::vector<Box> columns = box.Empty() ? std::vector<Box>{} : ColumnsOfPrintIn(page, box);
    const auto widest =
        std::ranges::max_element(columns, [](const Box& a, const Box& b) { return a.Width() < b.Width(); });
    if (blocks[i].kind != BlockKind::kText || widest == columns.end() ||
        DirectionOfLines(page, *widest, blocks[i].kind) != BlockKind::kText) {
      cut.emplace_back(blocks[i], -1);
      continue;
    }
    int left = box.left, column = 0;
    for (const std::pair<int, int>& run : BlankRunsBetweenInk(ink, box)) {
      if (!HoldsBandDownThePage(ink, box, run, width, height)) continue;
      cut.emplace_back(Block{{left, box.top, run.first - 1, box.bottom}, BlockKind::kText}, column++);
      left = run.second + 1;
    }
    if (left == box.left)
      cut.emplace_back(blocks[i], -1);
    else
      cut.emplace_back(Block{{left, box.top, box.right, box.bottom}, BlockKind::kText}, column);
  }
  // Blocks cut one after another are read a column at a time: the analysis gave the rows of both columns
  // together, and its order would take them in turn from the left and the right column.
  for (auto first = cut.begin(); first != cut.end();) {
    const auto last = std::find_if(first, cut.end(), [](const auto& piece) { return piece.second < 0; });
    std::stable_sort(first, last, [](const auto& a, const auto& b) { return a.second < b.second; });
    first = last == cut.end() ? last : last + 1;
  }
  blocks.clear();
  for (const auto& piece : cut) blocks.push_back(piece.first);
}

}  // namespace pagerules
