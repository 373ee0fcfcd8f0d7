// Nested blocks and the direction of a block's lines.
#include "Blocks.h"

#include <algorithm>
#include <cstddef>

namespace docsplit {
namespace {

int64_t OverlapArea(const Rect& a, const Rect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}

// The ink of a block seen along one axis: for each row (or column) its inked pixels and the first and last
// inked position across it.
struct Profile {
  std::vector<int> count, first, last;
  explicit Profile(size_t size) : count(size, 0), first(size, INT32_MAX), last(size, -1) {}
  void Add(size_t along, int across) {
    ++count[along];
    first[along] = std::min(first[along], across);
    last[along] = std::max(last[along], across);
  }
};

// How well the ink reads as lines running across the profile's positions: the ink splits into bands at its
// blank (or nearly blank) rows (columns), and lines of text make long, thin bands with wide blank gaps
// between them, while the characters of lines running the other way make short bands with narrow gaps. The
// score is the bands' mean length over thickness (weighted by ink, each capped so that a rule cannot outweigh
// the text) times one plus the mean gap over the mean thickness.
double LineScore(const Profile& profile) {
  constexpr double kMostElongation = 40.0;
  double weighted = 0, ink = 0, thickness = 0, gaps = 0;
  int bands = 0, gapCount = 0, lastEnd = -1;
  const int size = static_cast<int>(profile.count.size());
  // Rows (columns) with a few inked pixels count as blank: lines set a few pixels apart touch here and
  // there.
  const int faint = *std::max_element(profile.count.begin(), profile.count.end()) / 30;
  for (int i = 0; i < size;) {
    if (profile.count[static_cast<size_t>(i)] <= faint) {
      ++i;
      continue;
    }
    const int start = i;
    int first = INT32_MAX, last = -1, bandInk = 0;
    for (; i < size && profile.count[static_cast<size_t>(i)] > faint; ++i) {
      first = std::min(first, profile.first[static_cast<size_t>(i)]);
      last = std::max(last, profile.last[static_cast<size_t>(i)]);
      bandInk += profile.count[static_cast<size_t>(i)];
    }
    const int bandThickness = i - start;
    const double elongation = static_cast<double>(last - first + 1) / bandThickness;
    weighted += std::min(elongation, kMostElongation) * bandInk;
    ink += bandInk;
    thickness += bandThickness;
    ++bands;
    if (lastEnd >= 0) {
      gaps += start - lastEnd;
      ++gapCount;
    }
    lastEnd = i;
  }
  if (bands == 0 || ink == 0) return 0;
  const double meanThickness = thickness / bands;
  const double meanGap = gapCount > 0 ? gaps / gapCount : 0;
  return weighted / ink * (1.0 + meanGap / meanThickness);
}

// The widest run of blank entries between the first and the last inked one of a projection.
int WidestInnerGap(const std::vector<int>& counts) {
  const auto first = std::find_if(counts.begin(), counts.end(), [](int c) { return c > 0; });
  const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int c) { return c > 0; }).base();
  int widest = 0, run = 0;
  for (auto it = first; it < last; ++it) {
    run = *it == 0 ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

}  // namespace

namespace {

// Whether column x of the page holds ink between rows top and bottom.
bool ColumnInked(PIX* page, int x, int top, int bottom) {
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = top; y <= bottom; ++y) {
    if (GET_DATA_BIT(data + static_cast<size_t>(y) * wpl, x) != 0) return true;
  }
  return false;
}

// Whether column x between rows top and bottom lies in a block other than `self`.
bool InOtherBlock(const std::vector<Block>& blocks, size_t self, int x, int top, int bottom) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Rect& r = blocks[i].rect;
    if (i != self && x >= r.left && x <= r.right && top <= r.bottom && r.top <= bottom) return true;
  }
  return false;
}

// How far the ink of rows top..bottom reaches from `edge` in steps of `step` (+1 right, -1 left) with
// blank runs of at most `widestGap` columns, not entering another block; `edge` when it goes no further.
int InkReach(PIX* page, const std::vector<Block>& blocks, size_t self, int edge, int step, int widestGap) {
  const Rect& rect = blocks[self].rect;
  const int width = static_cast<int>(pixGetWidth(page));
  int reach = edge, blank = 0;
  for (int x = edge + step; x >= 0 && x < width && blank <= widestGap; x += step) {
    if (InOtherBlock(blocks, self, x, rect.top, rect.bottom)) break;
    if (ColumnInked(page, x, rect.top, rect.bottom)) {
      reach = x;
      blank = 0;
    } else {
      ++blank;
    }
  }
  return reach;
}

// The smallest rectangle around both.
Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Joins text blocks that stand within the rows of a horizontal text block, beside it. CJK characters set
// on a grid also leave narrow blank rivers down a paragraph, which the analysis takes for the gaps between
// columns, cutting the paragraph's lines in two: horizontal text blocks no more than a quarter of
// `widestGap` apart that share most of the rows of the shorter one join too, and horizontal text blocks
// that then overlap become one, so that no line is read twice.
void JoinLineNeighbours(std::vector<Block>& blocks, int widestGap) {
  constexpr int kTolerance = 5;
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (size_t j = 0; j < blocks.size() && !joined; ++j) {
        Rect& line = blocks[i].rect;
        const Rect& part = blocks[j].rect;
        if (i == j || blocks[i].kind != kDocSplitText || !IsTextKind(blocks[j].kind)) continue;
        const bool withinRows = part.top >= line.top - kTolerance && part.bottom <= line.bottom + kTolerance;
        const int gap = part.left > line.right ? part.left - line.right : line.left - part.right;
        const int sharedRows = std::min(line.bottom, part.bottom) - std::max(line.top, part.top) + 1;
        const int shorter = std::min(line.bottom - line.top, part.bottom - part.top) + 1;
        const bool acrossRiver =
            blocks[j].kind == kDocSplitText && gap * 4 <= widestGap && sharedRows * 2 > shorter;
        if (!(withinRows || acrossRiver) || gap < 0 || gap > widestGap) continue;
        line = Union(line, part);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < blocks.size() && !merged; ++i) {
      for (size_t j = i + 1; j < blocks.size() && !merged; ++j) {
        if (blocks[i].kind != kDocSplitText || blocks[j].kind != kDocSplitText ||
            OverlapArea(blocks[i].rect, blocks[j].rect) == 0)
          continue;
        blocks[i].rect = Union(blocks[i].rect, blocks[j].rect);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
    }
  }
}

}  // namespace

void ExtendOverLineEnds(PIX* page, std::vector<Block>& blocks, int widestGap) {
  JoinLineNeighbours(blocks, widestGap);
  const int height = static_cast<int>(pixGetHeight(page));
  for (size_t i = 0; i < blocks.size(); ++i) {
    Rect& rect = blocks[i].rect;
    if (blocks[i].kind != kDocSplitText || rect.top < 0 || rect.bottom >= height || rect.top > rect.bottom)
      continue;
    rect.right = InkReach(page, blocks, i, rect.right, 1, widestGap);
    rect.left = InkReach(page, blocks, i, rect.left, -1, widestGap);
  }
  // Blocks grown up to one another across a river join.
  JoinLineNeighbours(blocks, widestGap);
}

void DropNestedBlocks(std::vector<Block>& blocks) {
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < blocks.size() && !changed; ++i) {
      for (size_t j = 0; j < blocks.size() && !changed; ++j) {
        Block& outer = blocks[i];
        const Block& inner = blocks[j];
        const int64_t innerArea = inner.rect.Area();
        if (i == j || !IsTextKind(outer.kind) || outer.rect.Area() < innerArea) continue;
        if (outer.rect.Area() == innerArea && j < i) continue;  // of two equal blocks the first stays
        const int64_t shared = OverlapArea(outer.rect, inner.rect);
        const bool nested = shared * 10 >= innerArea * 9;
        const bool merged = !nested && IsTextKind(inner.kind) && shared * 2 > innerArea;
        if (!nested && !merged) continue;
        if (merged) {
          outer.rect = Union(outer.rect, inner.rect);
        }
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        changed = true;
      }
    }
  }
}

// Tesseract's analysis without language data takes short vertical CJK blocks for horizontal ones and
// fragments of tightly set horizontal lines for vertical ones; a rule of gaps alone (the widest blank
// column against the widest blank row) took blocks of two horizontal lines, a few pixels apart, for
// columns. The shape of the lines is the main evidence; as characters set on a grid line up both ways, a
// block Tesseract calls horizontal turns vertical only when it is also taller than wide, and either the
// lines' shape speaks beyond doubt (three times) or its widest blank column is wider than its widest blank
// row by half again. A block it calls vertical but that is wider than tall turns horizontal unless its
// lines clearly run down: tightly set horizontal paragraphs of several lines, their characters lined up
// in columns, were taken for vertical writing.
int32_t DirectionOfLines(PIX* page, Rect rect, int32_t tesseractKind) {
  constexpr double kClearly = 1.5, kBeyondDoubt = 3.0;
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, static_cast<int>(pixGetWidth(page)) - 1);
  rect.bottom = std::min(rect.bottom, static_cast<int>(pixGetHeight(page)) - 1);
  if (rect.right < rect.left || rect.bottom < rect.top) return tesseractKind;
  const size_t height = static_cast<size_t>(rect.bottom - rect.top + 1);
  const size_t width = static_cast<size_t>(rect.right - rect.left + 1);
  Profile rows(height), columns(width);
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = rect.top; y <= rect.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = rect.left; x <= rect.right; ++x) {
      if (GET_DATA_BIT(line, x) == 0) continue;
      rows.Add(static_cast<size_t>(y - rect.top), x);
      columns.Add(static_cast<size_t>(x - rect.left), y);
    }
  }
  const double across = LineScore(rows), down = LineScore(columns);
  if (tesseractKind == kDocSplitVertical) {
    const bool clearlyAcross = across > down * kClearly, clearlyDown = down > across * kClearly;
    return width > height && (clearlyAcross || !clearlyDown) ? kDocSplitText : kDocSplitVertical;
  }
  if (height <= width || down <= across * kClearly) return kDocSplitText;
  const bool gapsDown = WidestInnerGap(columns.count) * 2 > WidestInnerGap(rows.count) * 3;
  return down > across * kBeyondDoubt || gapsDown ? kDocSplitVertical : kDocSplitText;
}

}  // namespace docsplit
