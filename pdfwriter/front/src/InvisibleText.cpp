#include "InvisibleText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PdfWriter.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfFont.h"

void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y) {
  x = static_cast<int64_t>(item.x) * W / imageWidth;
  y = H - static_cast<int64_t>(item.y) * H / imageHeight;
}

namespace {

// The text size of a page whose lines cannot be measured, at 300 pixels per inch; it grows and shrinks with
// the page's scale. The baseline tolerance likewise.
constexpr double kDefaultSize = 8;
constexpr double kBaselineTolerance = 2;
constexpr double kReferencePointsPerPixel = 72.0 / 300.0;

// Print sets its lines some 1.2 text sizes apart; a text extractor joins lines into a block while they
// stand no more than about 1.5 sizes apart, and reads a block whole before the next.
constexpr double kLeading = 1.2;
// The size taken from the line spacing stays below this factor of the size the glyph widths give, so that
// wide spacing (between paragraphs, or double-spaced lines) does not make the text huge.
constexpr double kMostOfWidthSize = 1.6;
// A step of more than the glyph and this many ems separates the cells of a table row (the glyph is not
// stretched across it either); such rows are sized to stand at least kRowsApart sizes apart.
constexpr double kCellGap = 2;
constexpr double kRowsApart = 1.8;
// Every size stays within these factors of the default size (at 300 pixels per inch: 2 to 64 points), so
// that a short line of far-apart items, such as a row of table cells, is not given a huge size.
constexpr double kLeastOfFallback = 0.25;
constexpr double kMostOfFallback = 8;
// Sizes that differ by less than this factor, within a span of the second, are made one (EvenSizes).
constexpr double kEvenStep = 1.12;
constexpr double kEvenSpan = 1.3;
constexpr double kSmallestSize = 1;
constexpr double kLargestSize = 3000;
// Lines looked at on either side of a line, in baseline order, for its nearest neighbour in its column.
constexpr size_t kNeighbourSearch = 64;
// A text extractor joins a line to the block of the lines above it while their baselines stand no more
// than 1.5 sizes apart (and their sizes differ by less than 5 %); the lines of a column are sized to stand
// at most this many sizes apart, a little less for the rounding of places and sizes.
constexpr double kJoinedLineSpacing = 1.45;
// A text extractor takes a word that stands within one size beside a block into the block; a column's size
// stays below the room beside it by this factor.
constexpr double kColumnRoom = 1.1;
// A column's lines are joined at no more than this factor of their width size: a blank line between
// paragraphs at one and a half times the spacing of print sets two lines some 2.7 sizes apart.
constexpr double kMostJoinedOfWidthSize = 2;
// A text extractor takes words whose baselines stand within half a size of one another into one line;
// columns set side by side are sized to keep each at least this many sizes from the next.
constexpr double kColumnsApartInSizes = 0.6;

// A line whose glyphs span fewer ems than this is too short for its steps to size it against its
// neighbours: it takes the size of the lines it follows down a column (TooShortToSize).
constexpr double kLeastEmsToSizeALine = 4;

// A text extractor takes a glyph that starts within a tenth of the text size of the glyph before it for
// that glyph printed twice (a fake bold) and parts the word there, and reads a word break without a space
// where the next word starts within that of the space before it. Places are whole points, and a line's
// text may be twice its print (sized to join its column): the thin letters of a lone "ici." at 21.4
// points stood 2 points apart and read "ic i.", and "jardin" after "du", whose first glyph's box reached
// back under the "u" to the space's place, read "dujardin". Each such item starts more than this many
// sizes after the one before it (SpreadCloseItems).
constexpr double kLeastItemStepInSizes = 0.1;

// The longest move written: the largest number the content writer writes.
constexpr int64_t kLargestMove = 32767;

// The horizontal scaling, in percent, that stretches or squeezes a glyph of `natural` points to end at
// `distance` points from its start, where the next item stands on the same line. The next item is
// reached when it follows within the glyph's own width and two ems (`em` points each): a character of the
// same word or the space after it, even where an engine's character boxes inside a word are off by most of
// a character. A farther item (the next cell of a table row) or one at or before this one leaves the glyph
// its own width, 100. The value is cut down to a tenth and a little below, so that the glyph ends just
// before the next one begins: a text extractor reads a glyph that overlaps the next as a word break, and
// one that falls short by more than a tenth of the font size as a space.
double ScalingToReach(double natural, int64_t distance, double em) {
  if (natural <= 0 || distance <= 0 || static_cast<double>(distance) > natural + 2 * em) return 100;
  const double scaling = std::floor(1000.0 * static_cast<double>(distance) / natural - 1) / 10;
  return std::clamp(scaling, kMinHorizontalScaling, kMaxHorizontalScaling);
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// True when the line's glyphs (but a last one that shows none, `blank`) span fewer than
// kLeastEmsToSizeALine ems: a paragraph's last word. An engine's boxes of a few characters on a scan stand
// a point or two off their print, and places are whole points: the steps of "so." measured 1, 9 and 1
// points, and the line was sized at 6 points under a column of 12. Such a line joins the run of the lines
// above it whatever its size (JoinColumnRuns); as a block of its own, sized apart, it split its column in
// a text extractor's reading order, which then went on in the column beside it.
bool TooShortToSize(const LayerLine& line, const std::vector<int>& widths, const std::vector<bool>& blank) {
  int64_t glyphs = 0;  // thousandths of an em
  for (int i = line.first; i <= line.last; ++i)
    if (!blank[static_cast<size_t>(i)]) glyphs += std::max(widths[static_cast<size_t>(i)], 0);
  return glyphs < static_cast<int64_t>(kLeastEmsToSizeALine * 1000);
}

// True when a line of `size` (its glyphs' size `widthSize`) joins a run of lines by its size: it is too
// short to be sized (`tooShort`, TooShortToSize), or its size or its glyphs' size lies within kEvenSpan of
// the run's (`runSize`, of the run's last line that is not too short, 0 where none is; `runWidthSize`, the
// median of the run's). A line too short to be sized joins at any size, but the line after it is judged
// against the lines before it: a paragraph's last word that let a heading below it join the column made
// the column take its size from the step down to the heading, nearly twice its lines' pitch, and a text
// extractor read each paragraph's lines as one, their words shuffled. A table's rows set at a wider pitch
// than the paragraphs, sized larger by it, are of the column's print and join it by their glyphs' size:
// as a block of their own, pdftotext read the table column by column.
bool JoinsRunBySize(double runSize, double size, bool tooShort, double runWidthSize, double widthSize) {
  auto near = [](double a, double b) { return std::max(a, b) <= std::min(a, b) * kEvenSpan; };
  if (tooShort || runSize <= 0) return true;
  return near(runSize, size) || (runWidthSize > 0 && widthSize > 0 && near(runWidthSize, widthSize));
}

// The size at which the glyphs of the line's items span the steps from each item to the next.
double WidthSize(const LayerLine& line, const std::vector<int64_t>& xs, const std::vector<int>& widths) {
  std::vector<double> sizes;
  for (int i = line.first; i < line.last; ++i) {
    const int64_t step = xs[static_cast<size_t>(i) + 1] - xs[static_cast<size_t>(i)];
    const int width = widths[static_cast<size_t>(i)];
    if (step > 0 && width > 0) sizes.push_back(static_cast<double>(step) * 1000.0 / width);
  }
  return Median(sizes);
}

// True when the line holds a step wider than the glyph before it and kCellGap ems of `size`: the gap
// between the cells of a table row.
bool HasCellGap(const LayerLine& line, const std::vector<int64_t>& xs, const std::vector<int>& widths,
                double size) {
  for (int i = line.first; i < line.last; ++i) {
    const size_t at = static_cast<size_t>(i);
    const double step = static_cast<double>(xs[at + 1] - xs[at]);
    if (step > widths[at] * size / 1000 + kCellGap * size) return true;
  }
  return false;
}

// The distance to the nearest other line whose horizontal extent overlaps this one's; 0 without one.
// `order` lists the lines by baseline and `at` is this line's place in it.
int64_t NeighbourDistance(const std::vector<LayerLine>& lines, const std::vector<size_t>& order, size_t at) {
  const LayerLine& line = lines[order[at]];
  int64_t nearest = 0;
  auto consider = [&](size_t other) {
    const LayerLine& candidate = lines[order[other]];
    const int64_t distance = std::llabs(candidate.baseline - line.baseline);
    if (distance == 0 || candidate.vertical != line.vertical || candidate.right < line.left ||
        candidate.left > line.right)
      return;
    if (nearest == 0 || distance < nearest) nearest = distance;
  };
  for (size_t n = 1; n <= kNeighbourSearch; ++n) {
    if (at >= n) consider(at - n);
    if (at + n < order.size()) consider(at + n);
  }
  return nearest;
}

// Gives lines of nearly the same size one size: places in whole points make the distance between lines of
// one column differ by a point from line to line, and a text extractor ends a block where the size
// changes. Sizes in increasing order form a group while each is within kEvenStep of the one before and
// kEvenSpan of the group's smallest; every line of a group takes the group's median.
void EvenSizes(std::vector<LayerLine>& lines) {
  std::vector<LayerLine*> bySize;
  for (LayerLine& line : lines) bySize.push_back(&line);
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const LayerLine* a, const LayerLine* b) { return a->size < b->size; });
  for (size_t first = 0; first < bySize.size();) {
    size_t end = first + 1;
    while (end < bySize.size() && bySize[end]->size <= bySize[end - 1]->size * kEvenStep &&
           bySize[end]->size <= bySize[first]->size * kEvenSpan) {
      ++end;
    }
    const double median = bySize[first + (end - first) / 2]->size;
    for (size_t i = first; i < end; ++i) bySize[i]->size = median;
    first = end;
  }
}

// Where a line's glyphs end along it at `size`: its last item's place and, unless that shows no glyph (a
// blank, `blank`), its glyph's width.
double LineEnd(const LayerLine& line, const std::vector<int64_t>& xs, const std::vector<int>& widths,
               const std::vector<bool>& blank, double size) {
  const size_t last = static_cast<size_t>(line.last);
  return static_cast<double>(xs[last]) + (blank[last] ? 0 : widths[last] * size / 1000);
}

// The room beside the lines `members` (of one writing direction) at `size`: the smallest distance along from
// their glyphs to a glyph of another line of that direction whose baseline lies within `size` of theirs;
// `limit` without one.
double RoomBeside(const std::vector<LayerLine>& lines, const std::vector<size_t>& members,
                  const std::vector<int64_t>& xs, const std::vector<int>& widths,
                  const std::vector<bool>& blank, double size, double limit) {
  const bool vertical = lines[members.front()].vertical;
  std::vector<bool> member(lines.size());
  int64_t low = lines[members.front()].baseline, high = low;
  double left = static_cast<double>(lines[members.front()].left), right = 0;
  for (size_t i : members) {
    member[i] = true;
    low = std::min(low, lines[i].baseline);
    high = std::max(high, lines[i].baseline);
    left = std::min(left, static_cast<double>(lines[i].left));
    right = std::max(right, LineEnd(lines[i], xs, widths, blank, size));
  }
  double room = limit;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LayerLine& other = lines[i];
    if (member[i] || other.vertical != vertical || static_cast<double>(other.baseline) < low - size ||
        static_cast<double>(other.baseline) > high + size) {
      continue;
    }
    if (static_cast<double>(other.left) >= right)
      room = std::min(room, static_cast<double>(other.left) - right);
    const double otherEnd = LineEnd(other, xs, widths, blank, other.size);
    if (otherEnd <= left) room = std::min(room, left - otherEnd);
  }
  return room;
}

// The size that joins the lines `members` (of one writing direction, `widest` the largest step between
// neighbours among them) into one block: the largest of their sizes (`current`) and of the widest step over
// kJoinedLineSpacing, but no more than kMostJoinedOfWidthSize of their width size (`widthSize`) nor
// `largest`, and less than the room beside them over kColumnRoom (RoomBeside), found in steps down from
// the wanted size; never below `current`.
double JoiningSize(const std::vector<LayerLine>& lines, const std::vector<size_t>& members,
                   const std::vector<int64_t>& xs, const std::vector<int>& widths,
                   const std::vector<bool>& blank, double current, int64_t widest, double widthSize,
                   double largest) {
  double size = std::max(current, static_cast<double>(widest) / kJoinedLineSpacing);
  size = std::min({size, kMostJoinedOfWidthSize * widthSize, largest});
  size = std::ceil(size * 10) / 10;
  while (size > current &&
         size * kColumnRoom >= RoomBeside(lines, members, xs, widths, blank, size, largest * 2))
    size = std::max(current, std::floor(size * 0.95 * 10) / 10);
  return size;
}

// True when `below`, joined to the run of lines first..end-1 (of one writing direction, `left` to `right`
// along), would reach across to a line beside the run: a line not of the run, of that direction, whose
// baseline stands between the run's first line and `below`, which lies wholly beside the run along, and
// which `below` overlaps. A text extractor orders its blocks by their extents: a footnote set across the
// page under two columns follows the right column in the reading order, and joined to it made a block as
// wide as the page, which pdftotext read before the left column beside it.
bool ReachesBesideRun(const std::vector<LayerLine>& lines, size_t first, size_t end, const LayerLine& below,
                      int64_t left, int64_t right) {
  const int64_t top = lines[first].baseline;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LayerLine& other = lines[i];
    if ((i >= first && i < end) || &other == &below || other.vertical != below.vertical ||
        other.baseline > top || other.baseline < below.baseline) {
      continue;
    }
    const bool beside = other.right < left || other.left > right;
    if (beside && other.left <= below.right && other.right >= below.left) return true;
  }
  return false;
}

// Gives the lines that follow one another down a column, in the items' order (the reading order), one size
// that joins them into one block in a text extractor: each line the next below the one before and
// overlapping it along the line, none a table row (`rows`), of nearly one size (within kEvenSpan, so that a
// heading keeps its own; a line too short to be sized is of any, JoinsRunBySize), and no two more than
// kJoinedLineSpacing times kMostJoinedOfWidthSize of their width size (`byWidth`, the median of the run)
// apart, and none reaching across to a line beside the run (ReachesBesideRun). A column's paragraphs stand
// farther apart than its lines: as blocks of their own, the paragraphs of two columns that start on one
// baseline are read across the page, a paragraph of each column in turn. The run's size is the largest of
// its lines' sizes (of those not too short to be sized, where there are any) and of
// its widest step over kJoinedLineSpacing, but no more than kMostJoinedOfWidthSize of its width size nor
// `largest`, and less than the room beside the run over kColumnRoom: a text extractor takes the words that
// stand within a size of a block's side into the block, which would join two columns' lines. Vertical
// lines are left to JoinVerticalColumns.
void JoinColumnRuns(std::vector<LayerLine>& lines, const std::vector<int64_t>& xs,
                    const std::vector<int>& widths, const std::vector<bool>& blank,
                    const std::vector<double>& byWidth, const std::vector<bool>& rows, double largest) {
  auto widthSizeOf = [&](size_t first, size_t end) {
    std::vector<double> sizes;
    for (size_t i = first; i < end; ++i)
      if (byWidth[i] > 0) sizes.push_back(byWidth[i]);
    return Median(sizes);
  };
  for (size_t first = 0; first < lines.size();) {
    size_t end = first + 1;
    int64_t widest = 0;
    int64_t left = lines[first].left, right = lines[first].right;  // the run's extent along
    // The size of the run's last line long enough to be sized; 0 while there is none (JoinsRunBySize).
    double sized = TooShortToSize(lines[first], widths, blank) ? 0 : lines[first].size;
    while (end < lines.size() && !rows[end - 1] && !rows[end]) {
      const LayerLine& above = lines[end - 1];
      const LayerLine& below = lines[end];
      const int64_t step = above.baseline - below.baseline;
      const double widthSize = widthSizeOf(first, end + 1);
      const bool belowTooShort = TooShortToSize(below, widths, blank);
      const bool oneSize =
          JoinsRunBySize(sized, below.size, belowTooShort, widthSizeOf(first, end), byWidth[end]);
      if (above.vertical || below.vertical || step <= 0 || below.left > above.right ||
          below.right < above.left || widthSize <= 0 || !oneSize ||
          static_cast<double>(step) > kJoinedLineSpacing * kMostJoinedOfWidthSize * widthSize ||
          ReachesBesideRun(lines, first, end, below, left, right)) {
        break;
      }
      widest = std::max(widest, step);
      left = std::min(left, below.left);
      right = std::max(right, below.right);
      if (!belowTooShort) sized = below.size;
      ++end;
    }
    if (end - first > 1) {
      // The largest size of the lines long enough to be sized by their glyphs; of all, where none is.
      double current = 0, anyCurrent = 0;
      for (size_t i = first; i < end; ++i) {
        anyCurrent = std::max(anyCurrent, lines[i].size);
        if (!TooShortToSize(lines[i], widths, blank)) current = std::max(current, lines[i].size);
      }
      if (current <= 0) current = anyCurrent;
      std::vector<size_t> members(end - first);
      for (size_t i = first; i < end; ++i) members[i - first] = i;
      const double size =
          JoiningSize(lines, members, xs, widths, blank, current, widest, widthSizeOf(first, end), largest);
      for (size_t i = first; i < end; ++i) lines[i].size = size;
    }
    first = end;
  }
}

// The widest step from a column of `members` (right to left, as JoinVerticalColumns groups them) to the
// nearest column on its right whose extent down the page overlaps its own at `size`, each column reaching
// to its last glyph's end at that size; 0 where none does. A text extractor takes a column into a block
// only where it overlaps the block's extent: a paragraph's last column of one character, which ends just
// above the indented first columns beside it, joins no block, and the full columns on either side of it,
// two pitches apart, join only where the size spans that step.
int64_t WidestOverlappingStep(const std::vector<LayerLine>& lines, const std::vector<size_t>& members,
                              const std::vector<int64_t>& xs, const std::vector<int>& widths,
                              const std::vector<bool>& blank, double size) {
  auto top = [&](size_t i) { return static_cast<double>(lines[i].left); };
  auto end = [&](size_t i) { return LineEnd(lines[i], xs, widths, blank, size); };
  int64_t widest = 0;
  for (size_t j = 1; j < members.size(); ++j) {
    const size_t column = members[j];
    for (size_t k = j; k-- > 0;) {
      const size_t right = members[k];
      if (top(column) < end(right) && end(column) > top(right)) {
        widest = std::max(widest, lines[right].baseline - lines[column].baseline);
        break;
      }
    }
  }
  return widest;
}

// Gives the columns set vertically that stand side by side one size that joins them into one block in a
// text extractor, as JoinColumnRuns does for the lines of a column. Columns are taken from right to left
// (the reading order of vertical writing), each into the first group it joins: one whose extent down the
// page it overlaps (each column reaching to its last glyph's end) and whose leftmost column stands no more
// than kJoinedLineSpacing times kMostJoinedOfWidthSize of the group's width size (`byWidth`, the median)
// to its right; table rows (`rows`) stay apart. A text extractor joins columns into a block only while they
// share one size, and orders several blocks of vertical text by rules made for horizontal text, which read
// a page's blocks of columns out of their order: a paragraph's short last column, sized by neighbours
// that its short extent missed, took a size of its own and split the page. Each group takes the median of
// its columns' sizes (of those with a width size where there are any; a column of one character has none),
// raised to join its widest step as far as the room along it allows (JoiningSize), where a step is taken
// from each column to the nearest one on its right that overlaps it at that median (WidestOverlappingStep):
// the neighbours' steps alone left the full columns of paragraphs that end in one character apart, and
// the extractor read the page's last columns first. The size stays within the nearest step between
// neighbouring columns over kColumnsApartInSizes: columns set a little less than an em apart, raised to
// join a step of three columns, stood within half a size of each other and were read as one line. The
// columns are grouped by their places, not by the items' order: the extractor orders a block's columns by
// their places.
void JoinVerticalColumns(std::vector<LayerLine>& lines, const std::vector<int64_t>& xs,
                         const std::vector<int>& widths, const std::vector<bool>& blank,
                         const std::vector<double>& byWidth, const std::vector<bool>& rows, double largest) {
  std::vector<size_t> columns;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].vertical && !rows[i]) columns.push_back(i);
  std::stable_sort(columns.begin(), columns.end(),
                   [&](size_t a, size_t b) { return lines[a].baseline > lines[b].baseline; });
  auto widthSizeOf = [&](const std::vector<size_t>& members) {
    std::vector<double> sizes;
    for (size_t i : members)
      if (byWidth[i] > 0) sizes.push_back(byWidth[i]);
    return Median(sizes);
  };
  struct Group {
    std::vector<size_t> members;  // right to left
    double top = 0, end = 0;      // the extent down the page
    int64_t widest = 0;
  };
  std::vector<Group> groups;
  for (size_t column : columns) {
    const LayerLine& line = lines[column];
    const double top = static_cast<double>(line.left);
    const double end = LineEnd(line, xs, widths, blank, line.size);
    Group* joined = nullptr;
    for (Group& group : groups) {
      const int64_t step = lines[group.members.back()].baseline - line.baseline;
      group.members.push_back(column);
      const double widthSize = widthSizeOf(group.members);
      group.members.pop_back();
      if (top <= group.end && end >= group.top && widthSize > 0 &&
          static_cast<double>(step) <= kJoinedLineSpacing * kMostJoinedOfWidthSize * widthSize) {
        joined = &group;
        group.widest = std::max(group.widest, step);
        break;
      }
    }
    if (joined == nullptr) {
      groups.push_back(Group{{}, top, end, 0});
      joined = &groups.back();
    }
    joined->members.push_back(column);
    joined->top = std::min(joined->top, top);
    joined->end = std::max(joined->end, end);
  }
  for (const Group& group : groups) {
    if (group.members.size() < 2) continue;
    std::vector<double> own, any;
    for (size_t i : group.members) {
      any.push_back(lines[i].size);
      if (byWidth[i] > 0) own.push_back(lines[i].size);
    }
    const double current = Median(own.empty() ? any : own);
    const int64_t widest =
        std::max(group.widest, WidestOverlappingStep(lines, group.members, xs, widths, blank, current));
    int64_t nearest = 0;  // the smallest step between neighbouring columns
    for (size_t k = 1; k < group.members.size(); ++k) {
      const int64_t step = lines[group.members[k - 1]].baseline - lines[group.members[k]].baseline;
      if (step > 0 && (nearest == 0 || step < nearest)) nearest = step;
    }
    // Never below the group's own size: the cap only holds back the raise.
    const double most =
        nearest > 0
            ? std::max(current, std::min(largest, static_cast<double>(nearest) / kColumnsApartInSizes))
            : largest;
    const double size = JoiningSize(lines, group.members, xs, widths, blank, current, widest,
                                    widthSizeOf(group.members), most);
    for (size_t i : group.members) lines[i].size = size;
  }
}

// True when the item `at` of `line` is followed by a space at its own place (places are whole points: a
// thin letter's box ends within a point of its start) and the item after that stands farther on. At its
// own width the glyph ran over the space, and a text extractor dropped the space ("elfin"); squeezed, it
// leaves the space the gap to the next word. Where the next word also starts at the same place, the glyph
// keeps its width, which a text extractor reads as a word break over the glyph after it.
bool SpaceFollowsAtItsPlace(const LayerLine& line, int at, const std::vector<int64_t>& along,
                            const std::vector<bool>& blank) {
  if (at < line.first || at + 1 >= line.last) return false;
  const size_t i = static_cast<size_t>(at);
  return !blank[i] && blank[i + 1] && along[i + 1] == along[i] && along[i + 2] > along[i + 1];
}

// Moves the items of `line` along it, where needed, so that a glyph starts more than
// kLeastItemStepInSizes of the line's size after the glyph before it in its word, and the first glyph of a
// word as far after the space before it; a space stays at or after the glyph before it. Items are moved
// on, never back, and no farther than `end` (the page's edge along the line), so the line keeps its order.
void SpreadCloseItems(const LayerLine& line, std::vector<int64_t>& along, const std::vector<bool>& blank,
                      int64_t end) {
  const int64_t least = static_cast<int64_t>(std::floor(kLeastItemStepInSizes * line.size)) + 1;
  for (int at = line.first + 1; at <= line.last; ++at) {
    const size_t i = static_cast<size_t>(at);
    const int64_t wanted = along[i - 1] + (blank[i] ? 0 : least);
    if (along[i] < wanted) along[i] = std::min(wanted, std::max(end, along[i]));
  }
}

}  // namespace

std::vector<LayerLine> SplitIntoLines(const std::vector<int64_t>& xs, const std::vector<int64_t>& ys,
                                      int64_t tolerance, const std::vector<bool>& vertical) {
  std::vector<LayerLine> lines;
  auto isVertical = [&](size_t i) { return i < vertical.size() && vertical[i]; };
  for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    const bool continues = !lines.empty() && lines.back().vertical == isVertical(i) &&
                           std::llabs(ys[i] - ys[i - 1]) <= tolerance && xs[i] >= xs[i - 1];
    if (!continues) {
      LayerLine line;
      line.first = static_cast<int>(i);
      line.baseline = ys[i];
      line.left = xs[i];
      line.vertical = isVertical(i);
      lines.push_back(line);
    }
    lines.back().last = static_cast<int>(i);
    lines.back().right = xs[i];
  }
  return lines;
}

void SizeLines(std::vector<LayerLine>& lines, const std::vector<int64_t>& xs, const std::vector<int>& widths,
               const std::vector<bool>& blank, double fallback) {
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return lines[a].baseline < lines[b].baseline; });
  std::vector<double> widthSizes(lines.size());
  std::vector<bool> rows(lines.size());
  for (size_t at = 0; at < order.size(); ++at) {
    LayerLine& line = lines[order[at]];
    const double byWidth = WidthSize(line, xs, widths);
    const double byLeading = static_cast<double>(NeighbourDistance(lines, order, at)) / kLeading;
    widthSizes[order[at]] = byWidth;
    rows[order[at]] = byWidth > 0 && HasCellGap(line, xs, widths, byWidth);
    double size = fallback;
    if (byWidth > 0 && byLeading > 0 && rows[order[at]]) {
      // A table row: its size keeps it apart from the rows above and below, so that the table reads row
      // by row rather than as columns of cells.
      size = std::min(byWidth, byLeading * kLeading / kRowsApart);
    } else if (byWidth > 0 && byLeading > 0) {
      size = std::min(byLeading, byWidth * kMostOfWidthSize);
    } else if (byWidth > 0) {
      size = byWidth;
    } else if (byLeading > 0) {
      size = byLeading;
    }
    size = std::clamp(size, fallback * kLeastOfFallback, fallback * kMostOfFallback);
    line.size = std::clamp(std::round(size * 10) / 10, kSmallestSize, kLargestSize);
  }
  EvenSizes(lines);
  const double largest = std::clamp(fallback * kMostOfFallback, kSmallestSize, kLargestSize);
  JoinColumnRuns(lines, xs, widths, blank, widthSizes, rows, largest);
  JoinVerticalColumns(lines, xs, widths, blank, widthSizes, rows, largest);
}

void DrawInvisibleItems(PdfWriter& writer, const CharItem* items, int count, int imageWidth, int imageHeight,
                        int W, int H, TextSize sizing, const uint8_t* vertical) {
  if (count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  // Places on the page (y growing upward), and along and across each item's line: a horizontal item's
  // x and y, a vertical item's distance down the page and x.
  std::vector<int64_t> xs(n), ys(n), along(n), across(n);
  std::vector<bool> down(n);
  std::vector<std::string> texts(n);
  for (size_t i = 0; i < n; ++i) {
    PlaceItem(items[i], W, H, imageWidth, imageHeight, xs[i], ys[i]);
    down[i] = vertical != nullptr && vertical[i] != 0;
    along[i] = down[i] ? -ys[i] : xs[i];
    across[i] = down[i] ? xs[i] : ys[i];
    // The text ends within its four bytes by contract; it is cut there in any case.
    texts[i].assign(items[i].text, strnlen(items[i].text, sizeof items[i].text));
  }
  PdfContents* contents = writer.GetContents();
  PdfFont* font = contents != nullptr ? contents->GetFont() : nullptr;
  const double fontSize = contents != nullptr ? contents->GetFontSize() : 0;
  // The page's scale against a page of 300 pixels per inch, which the default size and tolerance suit.
  const double scale = (static_cast<double>(W) / imageWidth + static_cast<double>(H) / imageHeight) / 2 /
                       kReferencePointsPerPixel;
  const bool perLine = sizing == TextSize::kPerLine && font != nullptr && scale > 0;
  const int64_t tolerance =
      perLine ? std::max<int64_t>(1, std::llround(std::min(kBaselineTolerance * scale, 1e9)))
              : static_cast<int64_t>(kBaselineTolerance);
  std::vector<int> widths(n);
  if (font != nullptr)
    for (size_t i = 0; i < n; ++i) widths[i] = font->TextWidth(texts[i].c_str()).widthSum;
  // A turned glyph's box reaches from its descent to its ascent across the column: the baseline stands
  // so far left of the column's middle that the box is centred on it.
  const double boxMiddle = font != nullptr ? (font->GetAscent() + font->GetDescent()) / 2000.0 : 0;
  std::vector<LayerLine> lines = SplitIntoLines(along, across, tolerance, down);
  std::vector<bool> blank(n);
  for (size_t i = 0; i < n; ++i) blank[i] = texts[i].find_first_not_of(' ') == std::string::npos;
  if (perLine) {
    SizeLines(lines, along, widths, blank, std::min(kDefaultSize * scale, kLargestSize));
  } else {
    for (LayerLine& line : lines) line.size = fontSize;
  }
  for (const LayerLine& line : lines) {
    // Down the page along runs from -H (the foot) to 0 (the top).
    SpreadCloseItems(line, along, blank, line.vertical ? 0 : W);
    for (int at = line.first; at <= line.last; ++at) {
      const size_t i = static_cast<size_t>(at);
      (line.vertical ? ys[i] : xs[i]) = line.vertical ? -along[i] : along[i];
    }
  }
  double scaling = 100;  // the text state's, kept from one item to the next
  double size = fontSize;
  // All items in one text object, each moved to from the one before: a page holds thousands of items, and
  // small moves that repeat (the advance of a letter, the step to the next line) compress to a fraction of
  // what each item's place written out in full takes. A move too long for a PDF number starts a new text
  // object at the item's own place. A vertical line starts with its turned text matrix at its first item
  // and moves down the column from there; the line after it puts the upright matrix back.
  int64_t originX = 0, originY = 0;  // where the next move starts from: the origin in a new text object
  bool open = false;
  bool turned = false;  // the text matrix is turned for a vertical line
  for (const LayerLine& line : lines) {
    if (perLine && line.size != size) {
      contents->SetFontAndSize(font, line.size);
      size = line.size;
    }
    for (int at = line.first; at <= line.last; ++at) {
      const size_t i = static_cast<size_t>(at);
      // The glyph of the layer's font is narrower or wider than the printed one: it is scaled to reach the
      // next item when that follows closely on the same line, so that text extraction reads the characters
      // of a word as one word and highlights them where they are printed.
      double wanted = 100;
      if (at < line.last) wanted = ScalingToReach(widths[i] * size / 1000, along[i + 1] - along[i], size);
      if (SpaceFollowsAtItsPlace(line, at, along, blank)) wanted = kMinHorizontalScaling;
      if (open &&
          (std::llabs(xs[i] - originX) > kLargestMove || std::llabs(ys[i] - originY) > kLargestMove)) {
        writer.EndText();
        open = false;
      }
      if (!open) {
        writer.BeginText();
        writer.SetTextRenderingMode(3);
        originX = originY = 0;
        open = true;
        turned = false;
      }
      if (line.vertical && (at == line.first || !turned)) {
        writer.SetTextMatrix(0, -1, 1, 0, static_cast<double>(xs[i]) - boxMiddle * size,
                             static_cast<double>(ys[i]));
        turned = true;
      } else if (line.vertical) {
        // Along the turned text's x axis, which runs down the page.
        writer.MoveTextPos(static_cast<double>(along[i] - along[i - 1]), 0);
      } else if (turned) {
        writer.SetTextMatrix(1, 0, 0, 1, static_cast<double>(xs[i]), static_cast<double>(ys[i]));
        turned = false;
      } else {
        writer.MoveTextPos(static_cast<double>(xs[i] - originX), static_cast<double>(ys[i] - originY));
      }
      originX = xs[i];
      originY = ys[i];
      if (!texts[i].empty() && wanted != scaling) {
        writer.SetHorizontalScalling(wanted);
        scaling = wanted;
      }
      writer.ShowText(texts[i].c_str());
    }
  }
  writer.EndText();
}

int WriteSearchablePage(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                        int count, const char* outputPath, const char* fontName, int encodingKind,
                        const uint8_t* vertical) {
  if (imagePath == nullptr || outputPath == nullptr || imageWidth < 1 || imageHeight < 1 ||
      (count > 0 && items == nullptr)) {
    return 0;
  }
  try {
    PdfWriter writer;
    writer.Init();
    writer.LoadReaderSettings(kReaderSettingsFile);
    if (!writer.ImagePageFromFile(imagePath)) return 0;
    writer.SetFont(fontName, kDefaultSize, encodingKind, false);
    DrawInvisibleItems(writer, items, count, imageWidth, imageHeight, writer.GetPageWidth(),
                       writer.GetPageHeight(), TextSize::kPerLine, vertical);
    return writer.Save(outputPath) ? 1 : 0;
  } catch (...) {
    // A position beyond what a PDF number holds, a font that cannot be made, memory running out: no file.
    return 0;
  }
}
