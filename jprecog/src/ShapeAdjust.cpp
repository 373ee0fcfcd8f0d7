// The shape rules, one candidate at a time, in their fixed order.
#include "ShapeAdjust.h"

#include <cstdlib>

#include "CandidateList.h"
#include "CodeIndex.h"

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

constexpr int kSmallKa = 6522, kSmallKe = 6523, kKa = 6448, kKe = 6454, kKanjiChikara = 2866;

// The rules for candidate i; `next` is candidate i + 1 (or the end marker).
void AdjustOne(int* codes, int* distances, int i, const ShapeContext& box, const ShapeStats& st) {
  int& c = codes[i];
  int& d = distances[i];
  const int next = codes[i + 1];
  const bool hasNext = next != kEndOfList;
  const int W = box.width, H = box.height;
  const bool V = box.vertical;
  const LineMetrics& m = box.metrics;
  auto placeAfterNext = [&] { d = distances[i + 1] + 1; };
  const auto& rh = st.rowRunHist;
  const auto& ch = st.colRunHist;

  if (LeadByte(c) == '1' && W >= H) d += 14;      // 1
  if (InSmallSymbolSet(c) && H >= m.tc) d += 14;  // 2
  if (InSmallKanaSet(c) && c != kSmallKa && c != kSmallKe && !box.smallPosition && hasNext && next == c + 1) {
    placeAfterNext();  // 3
  }
  if (c == kSmallKe && !box.smallPosition && next == kKe) placeAfterNext();                              // 3a
  if (c == kSmallKa && !box.smallPosition && (next == kKa || next == kKanjiChikara)) c = kKa;            // 3b
  if (InLargeKanaSet(c) && c != kKa && box.smallPosition && hasNext && next == c - 1) placeAfterNext();  // 4
  if (c == kKa && box.smallPosition && next == kSmallKa) placeAfterNext();                               // 4a
  if (c == 6569 && st.corner >= 2) c = 6568;                                                             // 5
  if (c == 6618 && rh[0] + rh[1] >= 55) c = 6619;                                                        // 6
  if (c == 6531) d += 10;                                                                                // 7
  if (c == kCodeZero && box.smallPosition) d += 6;                                                       // 8
  if (c >= 6595 && c <= 6600 && V) d += 15;                                                              // 9
  if ((LeadByte(c) == 'i' || LeadByte(c) == 'j') && rh[0] >= 20) d += 100;                               // 10
  if (c == 6591 && rh[0] == 0) d += 10;                                                                  // 11
  if (c == 6594) {                                                                                       // 12
    if (W >= H) {
      d += 40;
    } else if (W >= 4 * H / 5) {
      d += 20;
    } else if (W >= H / 2) {
      d += 10;
    }
  }
  if (c == kCodeZero && V && H < m.tc + 3) d += 10;  // 13
  if (c == 6681) {                                   // 14, 14a
    if (W < m.hc && H < m.hc) {
      c = 6590;
    } else if (CountRows(st.rowInk, 0, 63, [](int v) { return v > 50; }) < 50) {
      d += 30;
    }
  }
  if ((c == 6456 || c == 6506) && W < m.he && H < m.hc) d += 20;  // 15
  if (c == 6529) {                                                // 16, 16a
    if (CountRows(st.rightProfile, 0, 10, [](int v) { return v < 8; }) == 0 && std::abs(H - W) < W / 3) {
      d += 20;
    } else if (H > 4 * W) {
      d += 30;
    }
  }
  if (c == 6693 && V && H > 2 * W && W > 5 &&
      CountRows(st.colInk, 0, 63, [](int v) { return v > 50; }) < 30 && ch[3] > 12) {
    c = 6694;  // 17
  }
  if (OneOf(c, {6640, 6641, 6710, 6711})) {  // 18, 18a
    if (V) {
      if (ch[0] + ch[1] > 45) d += 20;
    } else {
      const int k = rh[0] + rh[1];
      if (k > 55) {
        d += 50;
      } else if (k > 45) {
        d += 20;
      }
    }
  }
  if ((c == 6531 || c == 6533) && CountRows(st.rowInk, 30, 59, [](int v) { return v == 0; }) >= 3 &&
      next == 6593) {
    d = distances[i + 1] + 10;  // 19
  }
  if (c == 6620) {  // 20, 20a
    if (W > 3 * H && CountRows(st.colInk, 1, 62, [](int v) { return v == 0; }) < 5) {
      c = 6613;
    } else if (W < 2 * H) {
      d += 50;
    }
  }
  if (OneOf(c, {6565, 6579, 6568}) && V && H > 3 * W) d += 30;      // 21
  if ((c == 6624 || c == 6625) && (H > m.tc || W > m.tc)) d += 30;  // 22
  const bool dash = OneOf(c, {75, 6613, 6612});
  if (dash && V && CountRows(st.rowInk, 0, 62, [](int v) { return v > 50; }) < 10) d += 30;       // 23
  if (c == 6365 && CountRows(st.rightProfile, 1, 24, [](int v) { return v > 20; }) < 5) d += 20;  // 24
  if ((c == 6542 || c == 6571) && 2 * H < 3 * W) d += 30;                                         // 25
  if (c == 6579 && std::abs(H - W) < 5 && 4 * H > 3 * m.s) d += 50;                               // 26
  if (OneOf(c, {75, 6613, 6612}) && 2 * W < 3 * H) d += 30;                                       // 27
  if (c == 6607 && ((2 * H <= m.s && 2 * W <= m.e) || W > H + 5)) d += 30;                        // 28
  if (c == 6577 && 3 * H > 2 * m.s && 3 * W > 2 * m.e) d += 20;                                   // 29
  if (c == 6483 && std::abs(W - H) < 4) d += 20;                                                  // 30
  if (c == 6511 && rh[3] > 15) d += 20;                                                           // 31
  if (OneOf(c, {6456, 6507, 6506}) && CountRows(st.rowRuns, 50, 62, [](int v) { return v == 2; }) > 8) {
    d += 40;  // 32
  }
  // 33: with no next candidate there is nothing to place it after.
  if (c == 6565 && !V && hasNext &&
      (rh[2] > 40 || CountRows(st.leftProfile, 0, 62, [](int v) { return v < 10; }) > 50)) {
    placeAfterNext();
  }
  if (OneOf(c, {6565, 6578, 6543, 6525, 6569}) && !V && rh[2] > 50) d += 30;  // 34
  if (c == 6638 && !V) {                                                      // 35 ends the rules
    if (rh[2] > 50) c = 6640;
    return;
  }
  if (c == 6481 && CountRows(st.leftProfile, 0, 11, [](int v) { return v < 32; }) <= 2 && ch[3] == 0) {
    c = 6502;  // 36
  }
  if (c == 1438 && ch[0] + ch[1] + ch[2] > 50) d += 20;  // 37
  if (c == 2985) {                                       // 38
    d += 10;
    if (W > 5 * H) {
      d += 30;
    } else {
      int above2 = 0;
      for (int k = 0; k < 16; ++k) above2 += (rh[k] > 2 ? 1 : 0) + (ch[k] > 2 ? 1 : 0);
      if (above2 > 15) d += 30;
    }
  }
  if ((c == 6622 || c == 6623) && W > 2 * H) d += 50;  // 39
  if (c == 6621 && V) c = 6591;                        // 40
  bool rule41 = false;
  if (c == 6618 && V) {  // 41, which skips 42
    c = 6649;
    rule41 = true;
  }
  if (!rule41 && (c == 6580 || c == 6554) &&
      CountRows(st.leftProfile, 30, 61, [](int v) { return v > 20; }) > 10) {
    d += 15;  // 42
  }
  if (c == 6614 && !V && W < H) d += 20;  // 43
}

}  // namespace

void AdjustScoresByShape(int* codes, int* distances, const ShapeContext& box, const ShapeStats& stats) {
  for (int i = 0; i < kCandidateRoom && codes[i] != kEndOfList; ++i)
    AdjustOne(codes, distances, i, box, stats);
  if (codes[0] != kEndOfList) codes[0] = FixLetterCase(codes[0], box.metrics, box.width, box.height);
}

int FixLetterCase(int code, const LineMetrics& metrics, int /*width*/, int height) {
  static constexpr int kPairs[][2] = {{6536, 6562}, {6548, 6574}, {6552, 6578}, {6555, 6581},
                                      {6556, 6582}, {6557, 6583}, {6559, 6585}};
  for (const auto& [upper, lower] : kPairs) {
    if (code == upper || code == lower) return height < metrics.tc + 3 ? lower : upper;
  }
  return code;
}

}  // namespace glyphjp
