// The shape rules, one candidate at a time, in their fixed order.
#include "ShapeAdjust.h"

#include <cstdlib>

#include "CandidateList.h"
#include "CodeIndex.h"
#include "CodeNames.h"

namespace glyphjp {
namespace {

template <typename Array, typename Test>
int CountRows(const Array& values, int first, int last, Test test) {
  int n = 0;
  for (int r = first; r <= last; ++r) n += test(values[r]) ? 1 : 0;
  return n;
}

bool OneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

// The measures of the 64 x 64 glyph grid the rules read (rows and columns 0 and 63 are white).
struct GridMeasures {
  explicit GridMeasures(const ShapeStats& st)
      : runsInRows(st.rowRunHist),
        runsInColumns(st.colRunHist),
        inkyRows(CountRows(st.rowInk, 0, 63, [](int v) { return v > 50; })),
        inkyColumns(CountRows(st.colInk, 0, 63, [](int v) { return v > 50; })),
        blankRowsLow(CountRows(st.rowInk, 30, 59, [](int v) { return v == 0; })),
        blankColumnsInside(CountRows(st.colInk, 1, 62, [](int v) { return v == 0; })),
        topRowsNearRightEdge(CountRows(st.rightProfile, 0, 10, [](int v) { return v < 8; })),
        upperRowsShortOfRightEdge(CountRows(st.rightProfile, 1, 24, [](int v) { return v > 20; })),
        twoRunBottomRows(CountRows(st.rowRuns, 50, 62, [](int v) { return v == 2; })),
        rowsNearLeftEdge(CountRows(st.leftProfile, 0, 62, [](int v) { return v < 10; })),
        topRowsLeftOfMiddle(CountRows(st.leftProfile, 0, 11, [](int v) { return v < 32; })),
        lowerRowsAwayFromLeftEdge(CountRows(st.leftProfile, 30, 61, [](int v) { return v > 20; })),
        footCorner(st.corner) {}

  // runsInRows[k]: the rows 1-61 crossed by k runs of ink (15 and more at 15); the same for columns.
  const std::array<int, 16>& runsInRows;
  const std::array<int, 16>& runsInColumns;
  int inkyRows;                   // rows of more than 50 ink cells
  int inkyColumns;                // columns of more than 50 ink cells
  int blankRowsLow;               // white rows among rows 30-59
  int blankColumnsInside;         // white columns among columns 1-62
  int topRowsNearRightEdge;       // rows 0-10 whose ink ends less than 8 cells from the right
  int upperRowsShortOfRightEdge;  // rows 1-24 whose ink ends more than 20 cells from the right
  int twoRunBottomRows;           // rows 50-62 crossed by two runs
  int rowsNearLeftEdge;           // rows 0-62 whose ink starts less than 10 cells from the left
  int topRowsLeftOfMiddle;        // rows 0-11 whose ink starts left of the middle
  int lowerRowsAwayFromLeftEdge;  // rows 30-61 whose ink starts more than 20 cells from the left
  int footCorner;                 // ink cells in the bottom right corner (2 x 2)

  int RowsOfAtMostOneRun() const { return runsInRows[0] + runsInRows[1]; }
  int ColumnsOfAtMostOneRun() const { return runsInColumns[0] + runsInColumns[1]; }
};

// The rules for candidate i; `next` is candidate i + 1 (or the end marker).
void AdjustOne(int* codes, int* distances, int i, const ShapeContext& box, const GridMeasures& grid) {
  int& code = codes[i];
  int& distance = distances[i];
  const int next = codes[i + 1];
  const bool hasNext = next != kEndOfList;
  const int width = box.width, height = box.height;
  const bool vertical = box.vertical;
  const LineMetrics& line = box.metrics;
  auto placeAfterNext = [&] { distance = distances[i + 1] + 1; };
  const auto& rowRuns = grid.runsInRows;
  const auto& columnRuns = grid.runsInColumns;

  if (LeadByte(code) == '1' && width >= height) distance += 14;     // 1: a one as wide as high
  if (InSmallSymbolSet(code) && height >= line.tc) distance += 14;  // 2: a small symbol as high as text
  if (InSmallKanaSet(code) && code != kKatakanaSmallKa && code != kKatakanaSmallKe && !box.smallPosition &&
      hasNext && next == code + 1) {
    placeAfterNext();  // 3: a small kana out of the small position yields to its large form
  }
  if (code == kKatakanaSmallKe && !box.smallPosition && next == kKatakanaKe) placeAfterNext();  // 3a
  if (code == kKatakanaSmallKa && !box.smallPosition && (next == kKatakanaKa || next == kKanjiChikara)) {
    code = kKatakanaKa;  // 3b
  }
  if (InLargeKanaSet(code) && code != kKatakanaKa && box.smallPosition && hasNext && next == code - 1) {
    placeAfterNext();  // 4: a large kana in the small position yields to its small form
  }
  if (code == kKatakanaKa && box.smallPosition && next == kKatakanaSmallKa) placeAfterNext();  // 4a
  if (code == Ascii('j') && grid.footCorner >= 2) code = Ascii('i');                           // 5
  if (code == kParallelTo && grid.RowsOfAtMostOneRun() >= 55) code = kFullwidthVerticalLine;   // 6
  if (code == Ascii('7')) distance += 10;                                                      // 7
  if (code == kCodeZero && box.smallPosition) distance += 6;                                   // 8
  if (code >= kVoicedSoundMark && code <= kFullwidthCircumflex && vertical) distance += 15;    // 9
  if ((LeadByte(code) == 'i' || LeadByte(code) == 'j') && rowRuns[0] >= 20) distance += 100;   // 10
  if (code == kFullwidthColon && rowRuns[0] == 0) distance += 10;                              // 11
  if (code == kFullwidthExclamationMark) {                                                     // 12
    if (width >= height) {
      distance += 40;
    } else if (width >= 4 * height / 5) {
      distance += 20;
    } else if (width >= height / 2) {
      distance += 10;
    }
  }
  if (code == kCodeZero && vertical && height < line.tc + 3) distance += 10;  // 13
  if (code == kBlackSquare) {                                                 // 14, 14a
    if (width < line.hc && height < line.hc) {
      code = kKatakanaMiddleDot;
    } else if (grid.inkyRows < 50) {
      distance += 30;
    }
  }
  if ((code == kKatakanaKo || code == kKatakanaSmallYu) && width < line.he && height < line.hc) {
    distance += 20;  // 15
  }
  if (code == Ascii('5')) {  // 16, 16a
    if (grid.topRowsNearRightEdge == 0 && std::abs(height - width) < width / 3) {
      distance += 20;
    } else if (height > 4 * width) {
      distance += 30;
    }
  }
  if (code == kProlongedSoundMarkVertical && vertical && height > 2 * width && width > 5 &&
      grid.inkyColumns < 30 && columnRuns[3] > 12) {
    code = kWaveDashVertical;  // 17
  }
  if (OneOf(code, {kLeftWhiteCornerBracket, kRightWhiteCornerBracket, kLeftWhiteCornerBracketVertical,
                   kRightWhiteCornerBracketVertical})) {  // 18, 18a
    if (vertical) {
      if (grid.ColumnsOfAtMostOneRun() > 45) distance += 20;
    } else {
      const int plainRows = grid.RowsOfAtMostOneRun();
      if (plainRows > 55) {
        distance += 50;
      } else if (plainRows > 45) {
        distance += 20;
      }
    }
  }
  if ((code == Ascii('7') || code == Ascii('9')) && grid.blankRowsLow >= 3 &&
      next == kFullwidthQuestionMark) {
    distance = distances[i + 1] + 10;  // 19
  }
  if (code == kHorizontalEllipsis) {  // 20, 20a
    if (width > 3 * height && grid.blankColumnsInside < 5) {
      code = kHorizontalBar;
    } else if (width < 2 * height) {
      distance += 50;
    }
  }
  if (OneOf(code, {Ascii('f'), Ascii('t'), Ascii('i')}) && vertical && height > 3 * width)
    distance += 30;  // 21
  if ((code == kLeftDoubleQuotationMark || code == kRightDoubleQuotationMark) &&
      (height > line.tc || width > line.tc)) {
    distance += 30;  // 22
  }
  const bool dash = OneOf(code, {kKanjiIchi, kHorizontalBar, kProlongedSoundMark});
  if (dash && vertical && grid.inkyRows < 10) distance += 30;                                         // 23
  if (code == kHiraganaKa && grid.upperRowsShortOfRightEdge < 5) distance += 20;                      // 24
  if ((code == Ascii('I') || code == Ascii('l')) && 2 * height < 3 * width) distance += 30;           // 25
  if (code == Ascii('t') && std::abs(height - width) < 5 && 4 * height > 3 * line.s) distance += 50;  // 26
  if (OneOf(code, {kKanjiIchi, kHorizontalBar, kProlongedSoundMark}) && 2 * width < 3 * height) {
    distance += 30;  // 27
  }
  if (code == kDittoMark && ((2 * height <= line.s && 2 * width <= line.e) || width > height + 5)) {
    distance += 30;  // 28
  }
  if (code == Ascii('r') && 3 * height > 2 * line.s && 3 * width > 2 * line.e) distance += 20;  // 29
  if (code == kKatakanaNo && std::abs(width - height) < 4) distance += 20;                      // 30
  if (code == kKatakanaRi && rowRuns[3] > 15) distance += 20;                                   // 31
  if (OneOf(code, {kKatakanaKo, kKatakanaYu, kKatakanaSmallYu}) && grid.twoRunBottomRows > 8) {
    distance += 40;  // 32
  }
  // 33: with no next candidate there is nothing to place it after.
  if (code == Ascii('f') && !vertical && hasNext && (rowRuns[2] > 40 || grid.rowsNearLeftEdge > 50)) {
    placeAfterNext();
  }
  if (OneOf(code, {Ascii('f'), Ascii('s'), Ascii('J'), Ascii('1'), Ascii('j')}) && !vertical &&
      rowRuns[2] > 50) {
    distance += 30;  // 34
  }
  if (code == kLeftCornerBracket && !vertical) {  // 35 ends the rules
    if (rowRuns[2] > 50) code = kLeftWhiteCornerBracket;
    return;
  }
  if (code == kKatakanaNu && grid.topRowsLeftOfMiddle <= 2 && columnRuns[3] == 0) code = kKatakanaMe;  // 36
  if (code == kKanjiShin && columnRuns[0] + columnRuns[1] + columnRuns[2] > 50) distance += 20;        // 37
  if (code == kKanjiNabebuta) {                                                                        // 38
    distance += 10;
    if (width > 5 * height) {
      distance += 30;
    } else {
      int commonRunCounts = 0;  // the run counts that more than two rows share, and those of columns
      for (int k = 0; k < 16; ++k) commonRunCounts += (rowRuns[k] > 2 ? 1 : 0) + (columnRuns[k] > 2 ? 1 : 0);
      if (commonRunCounts > 15) distance += 30;
    }
  }
  if ((code == kLeftSingleQuotationMark || code == kRightSingleQuotationMark) && width > 2 * height) {
    distance += 50;  // 39
  }
  if (code == kTwoDotLeader && vertical) code = kFullwidthColon;  // 40
  bool rule41 = false;
  if (code == kParallelTo && vertical) {  // 41, which skips 42
    code = kFullwidthEqualsSign;
    rule41 = true;
  }
  if (!rule41 && (code == Ascii('u') || code == Ascii('U')) && grid.lowerRowsAwayFromLeftEdge > 10) {
    distance += 15;  // 42
  }
  if (code == kHyphen && !vertical && width < height) distance += 20;  // 43
}

}  // namespace

void AdjustScoresByShape(int* codes, int* distances, const ShapeContext& box, const ShapeStats& stats) {
  const GridMeasures grid(stats);
  for (int i = 0; i < kCandidateRoom && codes[i] != kEndOfList; ++i)
    AdjustOne(codes, distances, i, box, grid);
  if (codes[0] != kEndOfList) codes[0] = FixLetterCase(codes[0], box.metrics, box.width, box.height);
}

int FixLetterCase(int code, const LineMetrics& metrics, int /*width*/, int height) {
  static constexpr int kPairs[][2] = {
      {Ascii('C'), Ascii('c')}, {Ascii('O'), Ascii('o')}, {Ascii('S'), Ascii('s')}, {Ascii('V'), Ascii('v')},
      {Ascii('W'), Ascii('w')}, {Ascii('X'), Ascii('x')}, {Ascii('Z'), Ascii('z')}};
  for (const auto& [upper, lower] : kPairs) {
    if (code == upper || code == lower) return height < metrics.tc + 3 ? lower : upper;
  }
  return code;
}

}  // namespace glyphjp
