// The rules that cut a block into its lines.
#include "pagerules/Lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "pagerules/Cells.h"
#include "pagerules/VerticalMarks.h"

namespace pagerules {
namespace {

// The thickness of each line across the writing.
std::vector<int> ThicknessesOf(const std::vector<Box>& lines, bool vertical) {
  std::vector<int> thicknesses;
  for (const Box& line : lines) thicknesses.push_back(line.Across(vertical));
  return thicknesses;
}

// The thickness of a block's lines measured by its runs of inked rows (`runs`): the lower median of their
// thicknesses, each run counted by its length along the writing. A paragraph of two lines over a short last
// line whose one character falls apart into parts across blank rows has as many parts as lines; counted
// one each, the parts measured the lines, and the lines were too thick for lines.
int ThicknessOfLines(const std::vector<Box>& runs, bool vertical) {
  std::vector<std::pair<int, int64_t>> thicknessAndLength;
  int64_t total = 0;
  for (const Box& run : runs) {
    thicknessAndLength.emplace_back(run.Across(vertical), run.Along(vertical));
    total += run.Along(vertical);
  }
  std::sort(thicknessAndLength.begin(), thicknessAndLength.end());
  int64_t counted = 0;
  for (const auto& [thickness, length] : thicknessAndLength) {
    counted += length;
    if (counted * 2 >= total) return thickness;
  }
  return 0;
}

// The lower median of `lengths` (of the runs of inked rows down vertical lines), each counted by itself: the
// length of their characters. Light small print falls apart into parts along the line (the hairlines of a
// Ming face at 150 or 200 dpi stand alone, a blank row above and below), and counted one each, its parts
// measured the characters at half their length or less.
int MedianByLength(std::vector<int> lengths) {
  std::sort(lengths.begin(), lengths.end());
  int64_t total = 0;
  for (const int length : lengths) total += length;
  int64_t counted = 0;
  for (const int length : lengths) {
    counted += length;
    if (counted * 2 >= total) return length;
  }
  return 0;
}

// Whether the ink of `line` makes one line of square characters: its widest character (a run of inked
// columns, rows in vertical writing) is as long as the line is thick, within kSquareTolerancePercent.
// Two lines of print make a line much thicker than their characters are long, or characters that run
// together along the lines.
bool IsOneLineOfSquareCharacters(const InkPicture& block, const Box& line, bool vertical) {
  const int64_t thickness = line.Across(vertical);
  int64_t widest = 0;
  for (const Box& character : InkedRowRuns(block, line, !vertical))
    widest = std::max<int64_t>(widest, character.Along(vertical));
  return widest * 100 >= thickness * (100 - kSquareTolerancePercent) &&
         widest * 100 <= thickness * (100 + kSquareTolerancePercent);
}

// Whether `mark` is the full stop or comma of the vertical `column` that the layout set apart from it: no
// longer and no wider than a mark (kLongestMarkPercentOfThickness of the column's thickness), inside the
// column across, and below its last character (or above its first) by at most kMarkApartShareOfThickness.
bool IsMarkAfterColumn(const Box& mark, const Box& column) {
  const int64_t thickness = column.Width();
  if (int64_t{std::max(mark.Width(), mark.Height())} * 100 > thickness * kLongestMarkPercentOfThickness)
    return false;
  const int64_t sharedAcross =
      int64_t{std::min(mark.right, column.right)} - std::max(mark.left, column.left) + 1;
  if (sharedAcross * 100 < int64_t{mark.Width()} * kInsidePercent) return false;
  const int64_t apart = int64_t{std::max(mark.top - column.bottom, column.top - mark.bottom)} - 1;
  return apart >= 0 && apart * kMarkApartShareOfThickness <= thickness;
}

// Whether `a` and `b` are parts of one line of `block`: they lie over one another along the writing
// (sharing at least half of the shorter one's extent), and one lies inside the other, or they lie
// close across it and together make a short line of square characters: apart by at most
// kGapInsideLineShareOfLine of the joined thickness, at most kLongestLineOfPartsInCharacters characters
// long.
bool PartsOfOneLine(const InkPicture& block, const Box& a, const Box& b, bool vertical) {
  if (vertical && (IsMarkAfterColumn(a, b) || IsMarkAfterColumn(b, a))) return true;
  const int64_t sharedAlong = int64_t{std::min(AlongEnd(a, vertical), AlongEnd(b, vertical))} -
                              std::max(AlongStart(a, vertical), AlongStart(b, vertical)) + 1;
  if (sharedAlong * 2 < std::min(a.Along(vertical), b.Along(vertical))) return false;
  const int64_t sharedAcross = int64_t{std::min(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} -
                               std::max(AcrossStart(a, vertical), AcrossStart(b, vertical)) + 1;
  // One inside the other: the smaller one's box lies in the larger one but for a few percent, and is at
  // least half as thick (a box the layout drew round a whole paragraph holds lines of its own).
  const int64_t sharedArea = std::max<int64_t>(sharedAcross, 0) * sharedAlong;
  const int64_t smaller = std::min(int64_t{a.Width()} * a.Height(), int64_t{b.Width()} * b.Height());
  const int thinner = std::min(a.Across(vertical), b.Across(vertical));
  const int thicker = std::max(a.Across(vertical), b.Across(vertical));
  // A part less than half as thick (the top half of a bold heading's characters) is one still when the
  // larger box is a single line of square characters, not a paragraph's lines.
  if (sharedArea * 100 >= smaller * kInsidePercent)
    return int64_t{thinner} * 2 >= thicker ||
           IsOneLineOfSquareCharacters(block, a.Across(vertical) > b.Across(vertical) ? a : b, vertical);
  const Box joined{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
  const int64_t thickness = joined.Across(vertical);
  if (-sharedAcross * kGapInsideLineShareOfLine > thickness) return false;
  if (joined.Along(vertical) > thickness * kLongestLineOfPartsInCharacters) return false;
  return IsOneLineOfSquareCharacters(block, joined, vertical);
}

// Whether each of `cuts` across a vertical line (indices into `ink`, the line's ink per column) goes through
// its characters: a column holding at least kThroughCharactersPercentOfMedian of the (lower) median
// column's ink.
bool CutsGoThroughCharacters(const std::vector<int>& ink, const std::vector<int>& cuts) {
  const int64_t median = LowerMedian(ink);
  return std::all_of(cuts.begin(), cuts.end(), [&](int cut) {
    return int64_t{ink[static_cast<size_t>(cut)]} * 100 >= median * kThroughCharactersPercentOfMedian;
  });
}

// Whether runs of inked rows `a` and `b` lie along the same stretch of a line, as the parts of its
// characters do: neither reaches past the other, at either end, by more than
// kPartsReachPastEachOtherPercentOfLine of the line they would make together (its thickness, a character's
// size). The long line above a short last line, a blank row or two over the top strokes of its syllable,
// reaches past them by most of its length, and is a line of its own.
bool AlongTheSameStretch(const Box& a, const Box& b, bool vertical) {
  const int64_t reach = std::max({int64_t{AlongStart(b, vertical)} - AlongStart(a, vertical),
                                  int64_t{AlongStart(a, vertical)} - AlongStart(b, vertical),
                                  int64_t{AlongEnd(a, vertical)} - AlongEnd(b, vertical),
                                  int64_t{AlongEnd(b, vertical)} - AlongEnd(a, vertical)});
  return reach * 100 <= int64_t{Union(a, b).Across(vertical)} * kPartsReachPastEachOtherPercentOfLine;
}

// The columns `character` long (CJK characters are square) that `part` of a vertical line holds side by
// side: as many as its thickness holds, each cut at the faintest column within kCutReachShareOfCharacter of a
// character from its even share, right to left, each drawn in to its ink; `part` itself when it is thinner
// than kSideBySideThicknessPercentOfCharacter.
std::vector<Box> ColumnsSideBySide(const InkPicture& block, const Box& part, int character) {
  constexpr bool kVertical = true;
  const int thickness = part.Across(kVertical);
  if (int64_t{thickness} * 100 < int64_t{character} * kSideBySideThicknessPercentOfCharacter) return {part};
  const int count = (thickness + character / 2) / character;
  const std::vector<int> cuts = CutsNearEvenShares(InkPerRow(block, part, kVertical), count,
                                                   std::max(character / kCutReachShareOfCharacter, 1));
  std::vector<Box> columns;
  int last = part.right;
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    columns.push_back(InkBounds(block, RowsOf(part, part.left + *cut, last, kVertical)));
    last = part.left + *cut - 1;
  }
  columns.push_back(InkBounds(block, RowsOf(part, part.left, last, kVertical)));
  std::erase_if(columns, [](const Box& column) { return column.Empty(); });
  return columns;
}

// Whether `ink` is no longer and no wider than a mark (kLongestMarkPercentOfThickness) of characters
// `character` long.
bool IsNoLargerThanAMark(const Box& ink, int character) {
  return int64_t{std::max(ink.Width(), ink.Height())} * 100 <=
         int64_t{character} * kLongestMarkPercentOfThickness;
}

// Whether a vertical `line` whose characters measure `character` is one column of large characters: a
// character as long as the line is thick, and every cut into columns side by side would go through its
// characters (kThroughCharactersPercentOfMedian).
bool IsOneColumnOfLargeCharacters(const InkPicture& block, const Box& line, int character) {
  constexpr bool kVertical = true;
  if (!IsOneLineOfSquareCharacters(block, line, kVertical)) return false;
  const int count = (line.Across(kVertical) + character / 2) / character;
  const std::vector<int> across = InkPerRow(block, line, kVertical);
  return CutsGoThroughCharacters(
      across, CutsNearEvenShares(across, count, std::max(character / kCutReachShareOfCharacter, 1)));
}

// The columns of a vertical `line` that blank columns part, left to right, each drawn in to its ink: its runs
// of inked columns, joined as a character's cells are (kLongestCellPercentOfThickness and
// kWidestGapInCellPercentOfThickness of `character`: the strokes of 川 or い of a paragraph's short last
// column stand apart).
std::vector<Box> ColumnsBetweenBlanks(const InkPicture& block, const Box& line, int character) {
  return InkedRowRuns(block, line, true, character * kWidestGapInCellPercentOfThickness / 100,
                      character * kLongestCellPercentOfThickness / 100 + 1);
}

// The length of the characters of a vertical block's `columns`: the lower median length of their runs of
// inked rows (CJK characters are square), each run counted once: down a fax's columns characters run
// together into runs of several, and counted by their length such runs measured columns an em and a fifth
// apart as parts of one.
int CharacterLengthOfColumns(const InkPicture& block, const std::vector<Box>& columns) {
  std::vector<int> lengths;
  for (const Box& column : columns)
    for (const Box& run : InkedRowRuns(block, column, false)) lengths.push_back(run.Height());
  return LowerMedian(lengths);
}

// Whether a vertical `line` holds columns of characters `character` long set side by side: it is at least
// kSideBySideThicknessPercentOfCharacter as thick, and none of the columns ColumnsSideBySide cuts it into
// measures its characters (CharacterLengthOfColumns: its runs counted once each) longer than `character`
// by more than kSquareTolerancePercent. Down a line of two columns that touch, the characters of one fill
// the blank rows between the characters of the other, and characters set solid down a column run together:
// runs reach over two or three characters, and measured by them, counted by their length, the columns were
// one of large characters, read as one line of made-up characters.
bool HoldsColumnsOfCharacters(const InkPicture& block, const Box& line, int character) {
  if (character <= 0 ||
      int64_t{line.Across(true)} * 100 < int64_t{character} * kSideBySideThicknessPercentOfCharacter)
    return false;
  const std::vector<Box> columns = ColumnsSideBySide(block, line, character);
  return std::all_of(columns.begin(), columns.end(), [&](const Box& column) {
    return int64_t{CharacterLengthOfColumns(block, {column})} * 100 <=
           int64_t{character} * (100 + kSquareTolerancePercent);
  });
}

// The length of the characters of a vertical `line` measured `character` along it, but no longer than its
// characters are wide (the lower median of its runs' widths) by more than kSquareTolerancePercent: CJK
// characters are square, and down a fax's columns (100 rows an inch) the characters of a column run
// together two at a time, so that runs along measured them twice as long. Measured so, a layout's line of a
// full column and the short last columns beside its top (columns set an em or an em and a fifth apart) was
// no thicker than 1.75 characters and was read as one: its top read as a few made-up characters, the short
// columns lost. A line of fewer than kLeastCharactersToCut runs keeps `character`: its full stop throws the
// median of a few widths.
int NoLongerThanWide(const InkPicture& block, const Box& line, int character) {
  std::vector<int> widths;
  for (const Box& run : InkedRowRuns(block, line, false)) widths.push_back(run.Across(true));
  if (widths.size() < kLeastCharactersToCut) return character;
  const int wide = LowerMedian(widths);
  if (wide <= 0 || int64_t{character} * 100 <= int64_t{wide} * (100 + kSquareTolerancePercent))
    return character;
  return wide;
}

// The length of the characters of a vertical `line` whose own runs measure `own`, in a block whose runs
// measure `blockCharacter`: the longer of the two (the parts of a short column's characters measure them
// short), but the block's when the line holds columns of the block's characters (HoldsColumnsOfCharacters).
int CharacterLengthOfLine(const InkPicture& block, const Box& line, int own, int blockCharacter) {
  if (own <= blockCharacter || HoldsColumnsOfCharacters(block, line, blockCharacter)) return blockCharacter;
  return own;
}

// How many rows the boxes `a` and `b` share (none: 0 or less).
int RowsShared(const Box& a, const Box& b) {
  return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
}

// Whether vertical lines `a` and `b` touch across: no blank column between their boxes, which share rows.
bool TouchAcross(const Box& a, const Box& b) {
  return std::max(a.left - b.right, b.left - a.right) - 1 <= 0 && RowsShared(a, b) > 0;
}

// `boxes` with box i joined to box `partnerOf(boxes, i)` (one past the end: none), pass after pass until no
// box has a partner, then sorted right to left as vertical lines are read.
template <typename PartnerOf>
std::vector<Box> JoinWhilePartnered(std::vector<Box> boxes, PartnerOf partnerOf) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < boxes.size() && !joined; ++i) {
      const size_t partner = partnerOf(std::as_const(boxes), i);
      if (partner >= boxes.size() || partner == i) continue;
      boxes[i] = Union(boxes[i], boxes[partner]);
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(partner));
      joined = true;
    }
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.right > b.right; });
  return boxes;
}

// Vertical `lines` (right to left) with each line thicker than a column of the block's characters
// (`character` long: a column is as thick as its characters are long) but thinner than two (more than
// kWiderThanAColumnPercentOfCharacter and less than kSideBySideThicknessPercentOfCharacter of it) joined to
// the line that touches it across (TouchAcross; of several, the one sharing the most rows with it) when
// together they hold columns of those characters (HoldsColumnsOfCharacters, and not
// IsOneColumnOfLargeCharacters): the two are then cut apart again at the faint columns between their
// columns. Where columns set an em apart touch, the layout's side between two
// lines ran through a short last column's character (明, between 日 and 月): one line took in the half
// beside its column, read at the column's head as "月", the other the half left, read as a made-up line
// "[lg，，".
std::vector<Box> JoinLinesCutThroughAColumn(const InkPicture& block, std::vector<Box> lines, int character) {
  if (character <= 0) return lines;
  const auto widerThanAColumn = [character](const Box& line) {
    const int64_t thickness = int64_t{line.Across(true)} * 100;
    return thickness > int64_t{character} * kWiderThanAColumnPercentOfCharacter &&
           thickness < int64_t{character} * kSideBySideThicknessPercentOfCharacter;
  };
  return JoinWhilePartnered(std::move(lines), [&](const std::vector<Box>& boxes, size_t i) {
    if (!widerThanAColumn(boxes[i])) return boxes.size();
    size_t beside = boxes.size();
    int mostShared = 0;
    for (size_t j = 0; j < boxes.size(); ++j) {
      if (j == i || !TouchAcross(boxes[i], boxes[j])) continue;
      const int shared = RowsShared(boxes[i], boxes[j]);
      if (shared > mostShared) {
        mostShared = shared;
        beside = j;
      }
    }
    if (beside == boxes.size()) return beside;
    const Box both = Union(boxes[i], boxes[beside]);
    const bool columns = HoldsColumnsOfCharacters(block, both, character) &&
                         !IsOneColumnOfLargeCharacters(block, both, character);
    return columns ? beside : boxes.size();
  });
}

// Vertical `parts` (right to left) of which two that touch across (TouchAcross), sharing at least half of
// the shorter one's rows, and together are no thicker than a character's cell (kLongestCellPercentOfThickness
// of `character`) are one column, joined: a layout's side that ran down the middle of a short last column's
// character, in print whose characters measure short by their runs (IPA Mincho's thin strokes stand apart),
// left each half in a line of its own beside a full column, cut from it as a column of its own.
std::vector<Box> JoinPartsOfACharacterCutApart(std::vector<Box> parts, int character) {
  if (character <= 0) return parts;
  return JoinWhilePartnered(std::move(parts), [character](const std::vector<Box>& boxes, size_t i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      if (TouchAcross(a, b) && int64_t{RowsShared(a, b)} * 2 >= std::min(a.Height(), b.Height()) &&
          int64_t{Union(a, b).Across(true)} * 100 <= int64_t{character} * kLongestCellPercentOfThickness)
        return j;
    }
    return boxes.size();
  });
}

}  // namespace

std::vector<Box> JoinPartsOfOneLine(const InkPicture& block, std::vector<Box> lines, bool vertical) {
  if (lines.size() < 2) return lines;
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < lines.size() && !joined; ++i) {
      for (size_t j = i + 1; j < lines.size() && !joined; ++j) {
        if (!PartsOfOneLine(block, lines[i], lines[j], vertical)) continue;
        lines[i] = {std::min(lines[i].left, lines[j].left), std::min(lines[i].top, lines[j].top),
                    std::max(lines[i].right, lines[j].right), std::max(lines[i].bottom, lines[j].bottom)};
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
  std::sort(lines.begin(), lines.end(),
            [vertical](const Box& a, const Box& b) { return vertical ? a.right > b.right : a.top < b.top; });
  return lines;
}

std::vector<Box> InkedRuns(const InkPicture& block, bool vertical) {
  return InkedRowRuns(block, block.Whole(), vertical);
}

void AddLinesLeftOut(const InkPicture& block, bool vertical, std::vector<Box>& lines) {
  if (lines.empty()) return;
  const Box whole = block.Whole();
  std::vector<int> open = InkPerRow(block, whole, vertical);
  const std::vector<int> ink = open;
  for (const Box& line : lines) {
    const int first = std::max(AcrossStart(line, vertical), 0);
    const int last = std::min(AcrossEnd(line, vertical), static_cast<int>(open.size()) - 1);
    for (int i = first; i <= last; ++i) open[static_cast<size_t>(i)] = 0;
  }
  const int median = LowerMedian(ThicknessesOf(lines, vertical));
  const int least = std::max(median / kLeftOutLineShareOfMedian, 1);
  std::vector<std::pair<int, int>> runs = RunsAbove(open, 0);
  if (!vertical) {
    // The parts of a character stacked with blank rows between them (the top strokes of 讀 or た in small
    // print, 끝's ㄲ and ㅡ over its ㅌ), left out together, are one line, as in BlankSeparatedLines: each
    // part alone is too thin for a line.
    std::vector<std::pair<int, int>> joined;
    for (const auto& run : runs) {
      if (!joined.empty()) {
        auto& [start, end] = joined.back();
        const bool blankBetween =
            std::all_of(ink.begin() + end + 1, ink.begin() + run.first, [](int count) { return count == 0; });
        if (blankBetween && (run.first - end - 1) * kPartsGapShareOfMedian <= median &&
            !MuchThicker(run.second - start + 1, median)) {
          end = run.second;
          continue;
        }
      }
      joined.push_back(run);
    }
    runs = std::move(joined);
  }
  const size_t laidOut = lines.size();
  for (const auto& [start, end] : runs) {
    const Box piece = InkBounds(block, RowsOf(whole, start, end, vertical));
    if (end - start + 1 >= least) {
      lines.push_back(piece);
      continue;
    }
    if (!vertical || piece.Empty()) continue;
    // Too thin for a column: the part of a character beside a column that the layout's box cut off (the
    // strokes right of た's in a light face at a low resolution) joins the column it touches.
    for (size_t i = 0; i < laidOut; ++i) {
      Box& line = lines[i];
      const int sharedAlong = std::min(line.bottom, piece.bottom) - std::max(line.top, piece.top) + 1;
      const int apart = std::max(piece.left - line.right, line.left - piece.right) - 1;
      if (sharedAlong * 2 >= piece.Height() && apart * kPartBesideColumnShareOfMedian <= median) {
        line = Union(line, piece);
        break;
      }
    }
  }
}

std::vector<Box> BlankSeparatedLines(const InkPicture& block, bool vertical) {
  std::vector<Box> runs = InkedRuns(block, vertical);
  if (runs.empty()) return runs;
  const int median = ThicknessOfLines(runs, vertical);
  // Parts of one line's characters a blank row apart: joined while no thicker than a line may be, along the
  // same stretch of it. Not so across vertical columns: columns set an em apart come as close. A column's
  // runs are joined as a character's cells are, within a character's length (CJK characters are square):
  // the strokes of a column of one character that a blank column parts (り, 川) are one column.
  std::vector<Box> lines;
  if (vertical) {
    lines = ColumnsBetweenBlanks(block, block.Whole(), CharacterLengthOfColumns(block, runs));
  } else {
    for (const Box& run : runs) {
      if (!lines.empty()) {
        Box& last = lines.back();
        const Box joined = Union(last, run);
        if ((run.top - last.bottom - 1) * kPartsGapShareOfMedian <= median &&
            joined.Height() <= median + median / 2 + 1 && AlongTheSameStretch(last, run, vertical)) {
          last = joined;
          continue;
        }
      }
      lines.push_back(run);
    }
  }
  const std::vector<int> thicknesses = ThicknessesOf(lines, vertical);
  const int usual = vertical ? ThicknessOfLines(lines, vertical) : median;
  const bool even = std::all_of(thicknesses.begin(), thicknesses.end(), [usual](int thickness) {
    return !MuchThicker(thickness, usual) && thickness * kThinnestLineShareOfMedian >= usual;
  });
  if (!even) lines.clear();
  if (vertical) std::reverse(lines.begin(), lines.end());
  return lines;
}

void KeepLinesOutOfTheLinesBeside(const InkPicture& block, std::vector<Box>& lines) {
  if (lines.size() < 2) return;
  std::sort(lines.begin(), lines.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
  const int median = LowerMedian(ThicknessesOf(lines, false));
  // How much thicker than the median `line` is.
  const auto excess = [median](const Box& line) { return line.Height() - median; };
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    Box& above = lines[i];
    Box& below = lines[i + 1];
    const int shared = above.bottom - below.top + 1;
    const bool alongTogether = above.left <= below.right && below.left <= above.right;
    // Each line has rows of its own on its side: a line the layout gave inside another (a heading's upper
    // half beside the whole heading) is no neighbour.
    const bool staggered = above.top < below.top && above.bottom < below.bottom;
    if (shared <= 0 || !alongTogether || !staggered) continue;
    // The thicker line without the shared rows is a line of the usual size (a larger heading keeps its own).
    const auto ofUsualSize = [median, shared](const Box& line) {
      return !MuchThicker(line.Height() - shared, median);
    };
    if (excess(above) >= shared && excess(below) < shared && ofUsualSize(above)) {
      above = InkBounds(block, {above.left, above.top, above.right, below.top - 1});
    } else if (excess(below) >= shared && excess(above) < shared && ofUsualSize(below)) {
      below = InkBounds(block, {below.left, above.bottom + 1, below.right, below.bottom});
    }
  }
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Box& line) { return line.Empty(); }),
              lines.end());
}

std::vector<Box> LinesFromLayout(const InkPicture& block, bool vertical,
                                 const std::vector<Box>& layoutLines) {
  std::vector<Box> lines;
  for (const Box& layoutLine : layoutLines) {
    const Box line = InkBounds(block, layoutLine);
    if (!line.Empty()) lines.push_back(line);
  }
  if (!vertical) KeepLinesOutOfTheLinesBeside(block, lines);
  if (lines.empty()) lines = InkedRuns(block, vertical);
  AddLinesLeftOut(block, vertical, lines);
  std::sort(lines.begin(), lines.end(),
            [vertical](const Box& a, const Box& b) { return vertical ? a.right > b.right : a.top < b.top; });
  return lines;
}

std::vector<Box> SplitColumnsSetSideBySide(const InkPicture& block, const std::vector<Box>& layoutLines) {
  constexpr bool kVertical = true;
  // A vertical line's runs of inked pixel rows are the runs along it, each a character or a part of one.
  std::vector<int> blockLengths;
  for (const Box& line : layoutLines)
    for (const Box& run : InkedRowRuns(block, line, !kVertical)) blockLengths.push_back(run.Along(kVertical));
  const int blockCharacter = MedianByLength(blockLengths);
  const std::vector<Box> lines = JoinLinesCutThroughAColumn(block, layoutLines, blockCharacter);
  std::vector<std::vector<int>> lengths(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    for (const Box& run : InkedRowRuns(block, lines[i], !kVertical))
      lengths[i].push_back(run.Along(kVertical));
  std::vector<Box> split;
  std::vector<size_t> cutParts;  // which of `split` are parts of a line cut apart
  for (size_t i = 0; i < lines.size(); ++i) {
    const Box& line = lines[i];
    const int character = NoLongerThanWide(
        block, line, CharacterLengthOfLine(block, line, MedianByLength(lengths[i]), blockCharacter));
    const bool fewRuns = lengths[i].size() < kLeastCharactersToCut;
    if ((fewRuns && !HoldsColumnsOfCharacters(block, line, blockCharacter)) || character <= 0 ||
        int64_t{line.Across(kVertical)} * 100 < int64_t{character} * kSideBySideThicknessPercentOfCharacter ||
        IsOneColumnOfLargeCharacters(block, line, character)) {
      split.push_back(line);
      continue;
    }
    // Right to left.
    const std::vector<Box> columns = ColumnsBetweenBlanks(block, line, character);
    for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
      if (columns.size() > 1 && IsNoLargerThanAMark(*column, character)) continue;
      for (const Box& part : columns.size() == 1 ? ColumnsSideBySide(block, line, character)
                                                 : ColumnsSideBySide(block, *column, character)) {
        cutParts.push_back(split.size());
        split.push_back(part);
      }
    }
  }
  // The layout may give a column twice: as a line of its own and inside a line of columns that touch (a
  // paragraph's short last column beside a full one); cut apart, the column is that line's part, and the
  // line of its own is left out so that the column is read once.
  // Of two that lie inside one another the first stays.
  const auto inside = [&](size_t a, size_t b) {
    return Intersection(split[a], split[b]).Area() * 100 >= split[a].Area() * kInsidePercent;
  };
  std::vector<Box> once;
  for (size_t i = 0; i < split.size(); ++i) {
    const bool insidePart = std::any_of(cutParts.begin(), cutParts.end(), [&](size_t p) {
      return p != i && inside(i, p) && (p < i || !inside(p, i));
    });
    if (!insidePart) once.push_back(split[i]);
  }
  return JoinPartsOfACharacterCutApart(std::move(once), blockCharacter);
}

}  // namespace pagerules
