// The glyph classifier's cascade: the glyph is placed on its line and measured, then rules for marks,
// punctuation and letters of particular shapes, the letter groups, the points and the fallback name it.
#include "GlyphClassifier.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "Components.h"
#include "LetterShapes.h"
#include "ShapePredicates.h"

namespace textmill {
namespace {

// The characters the classifier writes, in UTF-8.
constexpr const char* kAlef = "\u05D0";
constexpr const char* kBet = "\u05D1";
constexpr const char* kGimel = "\u05D2";
constexpr const char* kDalet = "\u05D3";
constexpr const char* kHe = "\u05D4";
constexpr const char* kVav = "\u05D5";
constexpr const char* kZayin = "\u05D6";
constexpr const char* kHet = "\u05D7";
constexpr const char* kTet = "\u05D8";
constexpr const char* kYod = "\u05D9";
constexpr const char* kFinalKaf = "\u05DA";
constexpr const char* kKaf = "\u05DB";
constexpr const char* kLamed = "\u05DC";
constexpr const char* kFinalMem = "\u05DD";
constexpr const char* kMem = "\u05DE";
constexpr const char* kFinalNun = "\u05DF";
constexpr const char* kNun = "\u05E0";
constexpr const char* kSamekh = "\u05E1";
constexpr const char* kAyin = "\u05E2";
constexpr const char* kFinalPe = "\u05E3";
constexpr const char* kPe = "\u05E4";
constexpr const char* kFinalTsadi = "\u05E5";
constexpr const char* kTsadi = "\u05E6";
constexpr const char* kQof = "\u05E7";
constexpr const char* kResh = "\u05E8";
constexpr const char* kShin = "\u05E9";
constexpr const char* kTav = "\u05EA";
constexpr const char* kSheva = "\u05B0";
constexpr const char* kHatafSegol = "\u05B1";
constexpr const char* kHatafPatah = "\u05B2";
constexpr const char* kHatafQamats = "\u05B3";
constexpr const char* kHiriq = "\u05B4";
constexpr const char* kTsere = "\u05B5";
constexpr const char* kSegol = "\u05B6";
constexpr const char* kPatah = "\u05B7";
constexpr const char* kQamats = "\u05B8";
constexpr const char* kHolam = "\u05B9";
constexpr const char* kQubuts = "\u05BB";
constexpr const char* kDagesh = "\u05BC";

struct LetterTest {
  ShapeTest test;
  const char* letter;
};

// The first test that fits names the letter; nullptr when none does.
template <size_t N>
const char* FirstFit(const PageImage& page, const LayoutBox& box, uint32_t L,
                     const std::array<LetterTest, N>& tests) {
  for (const LetterTest& t : tests) {
    if (t.test(page, box, L) == 1) return t.letter;
  }
  return nullptr;
}

// Replaces the text (by clearing and appending, which keeps the short texts in the string's own buffer).
void Set(std::string& text, std::string_view value) {
  text.clear();
  text.append(value);
}

LayoutBox BoxOf(const ComponentRecord& r) { return LayoutBox{r.x1, r.y1, r.x2, r.y2, r.height, r.width}; }

constexpr size_t kListSize = 6;
using ComponentList = std::array<int32_t, kListSize>;

uint32_t At(const ComponentList& list, size_t i) { return static_cast<uint32_t>(list[i]); }

// The letter groups, tried in order when the glyph is of normal size.
constexpr std::array<LetterTest, 5> kNarrowGroup{
    {{GimelShape, kGimel}, {VavShape, kVav}, {ZayinShape, kZayin}, {TetShape, kTet}, {NunShape, kNun}}};
constexpr std::array<LetterTest, 2> kClosedGroup{{{FinalMemShape, kFinalMem}, {SamekhShape, kSamekh}}};
constexpr std::array<LetterTest, 3> kOpenBottomGroup{{{HetShape, kHet}, {MemShape, kMem}, {TavShape, kTav}}};
constexpr std::array<LetterTest, 5> kOpenLeftGroup{
    {{BetShape, kBet}, {GimelShape, kGimel}, {KafShape, kKaf}, {NunShape, kNun}, {PeShape, kPe}}};
constexpr std::array<LetterTest, 3> kRoofGroup{{{GimelShape, kGimel}, {DaletShape, kDalet}, {HeShape, kHe}}};
constexpr std::array<LetterTest, 8> kBaseGroup{{{BetShape, kBet},
                                                {TetShape, kTet},
                                                {KafShape, kKaf},
                                                {NunShape, kNun},
                                                {AyinShape, kAyin},
                                                {PeShape, kPe},
                                                {TsadiShape, kTsadi},
                                                {ShinShape, kShin}}};
constexpr std::array<LetterTest, 18> kAnyGroup{{{AlefShape, kAlef},
                                                {MemShape, kMem},
                                                {AyinShape, kAyin},
                                                {PeShape, kPe},
                                                {TsadiShape, kTsadi},
                                                {BetShape, kBet},
                                                {GimelShape, kGimel},
                                                {DaletShape, kDalet},
                                                {ZayinShape, kZayin},
                                                {HetShape, kHet},
                                                {TetShape, kTet},
                                                {KafShape, kKaf},
                                                {FinalMemShape, kFinalMem},
                                                {NunShape, kNun},
                                                {SamekhShape, kSamekh},
                                                {ReshShape, kResh},
                                                {ShinShape, kShin},
                                                {TavShape, kTav}}};
constexpr std::array<LetterTest, 5> kDescenderBarGroup{{{QofShape, kQof},
                                                        {FinalKafShape, kFinalKaf},
                                                        {AyinShape, kAyin},
                                                        {FinalPeShape, kFinalPe},
                                                        {FinalTsadiShape, kFinalTsadi}}};
constexpr std::array<LetterTest, 3> kDescenderGroup{
    {{AyinShape, kAyin}, {FinalTsadiShape, kFinalTsadi}, {FinalPeShape, kFinalPe}}};

// One glyph as the rules see it: its box on the line, the line's edges at its left column, its components
// in the box (list1, largest L) and in the line band of its columns (list2, largest L2), and the features the
// rules test. The rules set multiPart and pointDone for the points stage.
struct GlyphView {
  PageImage& page;
  LayoutBox b;
  int32_t top, bottom, mid;
  int32_t Wm, Hm;
  bool points;
  ComponentList list1{}, list2{};
  uint32_t L = 0, L2 = 0;
  int boxCount = 0, bandCount = 0;
  bool small = false, tall = false, narrow = false, rises = false, descends = false, high = false,
       low = false;
  bool hasTopBar = false, hasBottomBar = false, hasLeftStroke = false, hasRightStroke = false;
  int32_t widthRatio = 0;
  bool multiPart = false;
  bool pointDone = false;
};

// The glyph's box on its line: a glyph off its line is replaced by the largest component of the line band
// in its columns. Returns false when the glyph gives nothing (it overlaps a neighbour's columns, or nothing
// of the line lies in its columns).
bool PlaceOnLine(PageImage& page, const LayoutBox& left, const LayoutBox& right, int32_t top, int32_t bottom,
                 LayoutBox& b) {
  if (b.y1 <= bottom && b.y2 >= top) return true;
  if (left.x2 >= b.x1 || right.x1 <= b.x2) return false;
  ComponentList band{};
  const uint32_t c = ComponentsInRect(page, LayoutBox{b.x1, top, b.x2, bottom, bottom - top, b.width}, band);
  if (c == 0) return false;
  const ComponentRecord& r = RecordOf(page, c);
  b = BoxFromCorners(r.x1, r.y1, r.x2, r.y2);
  return true;
}

// Components, size and place against the line, bars and strokes.
void Measure(GlyphView& g) {
  const LayoutBox& b = g.b;
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;
  const int32_t top = g.top, bottom = g.bottom, Wm = g.Wm, Hm = g.Hm;
  g.L = ComponentsInRect(g.page, b, g.list1);
  g.boxCount = CountListed(g.list1);
  g.L2 = ComponentsInRect(g.page, LayoutBox{x1, top, x2, bottom - 1, h, w}, g.list2);
  g.bandCount = CountListed(g.list2);
  g.small = h < 0.9 * Hm;
  g.tall = h > 1.1 * Hm;
  g.narrow = w < 0.75 * Wm;
  g.rises = y1 < top - 0.1 * Hm;
  g.descends = y2 > bottom + 0.1 * Hm;
  g.high = y2 < top + 0.8 * Hm;
  g.low = y1 > top + 0.5 * Hm;
  int32_t unusedFirst, unusedEnd;
  g.hasTopBar = TopBar(g.page, g.L, b, unusedFirst, unusedEnd) == 1;
  g.hasBottomBar = BottomBar(g.page, g.L, b, unusedFirst, unusedEnd) == 1;
  g.hasLeftStroke = LeftStroke(g.page, g.L, b, unusedFirst, unusedEnd) == 1;
  g.hasRightStroke = RightStroke(g.page, g.L, b, unusedFirst, unusedEnd) == 1;
}

// A small high mark: apostrophe, dagesh (with points) or yod.
void SmallHighMark(GlyphView& g, bool apostropheAllowed, std::string& text) {
  const LayoutBox& b = g.b;
  const int32_t yq = static_cast<int32_t>(0.75 * b.height + b.y1);
  if (apostropheAllowed && LeftNotchUp(g.page, g.L, b.x1, b.y1, b.x1 + b.width / 2, yq) == 0) {
    Set(text, "'");
  } else if (g.points && b.y2 < g.top + g.Hm / 5) {
    Set(text, kDagesh);
    g.pointDone = true;
  } else if (b.width <= 4 * g.Wm / 5) {
    Set(text, kYod);
  }
}

// A wide flat glyph: a dash high on the line, a low line at its foot.
void DashOrLowLine(const GlyphView& g, std::string& text) {
  if (g.widthRatio >= 2 && g.small) {
    if (g.high) {
      Set(text, "-");
    } else if (g.low) {
      Set(text, "_");
    }
  }
}

// A tiny mark above the line, with points: a holam on its own.
void LoneHolam(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  if (g.points && b.y2 < g.top && b.height < g.Hm / 6 && b.width < g.Wm / 5) Set(text, kHolam);
}

// A small single mark low on the line: a comma when its left side has a notch, else a full stop.
void CommaOrFullStop(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  if (g.small && g.low && g.narrow && g.boxCount == 1 && g.bandCount == 1) {
    Set(text,
        LeftNotchDown(g.page, g.L, b.x1, b.y1 + b.height / 2, b.x1 + b.width / 2, b.y2) == 1 ? "," : ".");
  }
}

// A small single mark high on the line.
void LoneHighMark(GlyphView& g, std::string& text) {
  if (g.small && g.high && g.narrow && g.boxCount == 1 && g.bandCount == 1) SmallHighMark(g, true, text);
}

// A single thin upright stroke of line height.
void VerticalBar(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  if (!g.tall && !g.high && !g.low && b.height / b.width > 4 && g.boxCount == 1 && g.bandCount == 1) {
    Set(text, "|");
  }
}

// Two parts one above the other: colon, semicolon, question and exclamation marks.
void MarkOfTwoParts(GlyphView& g, std::string& text) {
  if (g.bandCount != 2 || g.boxCount != 1) return;
  const int32_t top = g.top, mid = g.mid, Wm = g.Wm, Hm = g.Hm;
  const uint32_t aLabel = At(g.list2, 0), dLabel = At(g.list2, 1);
  const ComponentRecord& A = RecordOf(g.page, aLabel);
  const ComponentRecord& D = RecordOf(g.page, dLabel);
  const bool upper = A.height <= Hm / 3 && A.y1 > top && A.y2 <= top + 2 * Hm / 3;
  const bool lower = D.height <= Hm / 3 && D.width <= Wm / 2 && D.y1 > mid &&
                     LeftNotchDown(g.page, dLabel, D.x1, D.y1 + D.height / 2, D.x1 + D.width / 2, D.y2) != 1;
  if (upper && lower) {
    Set(text, ":");
  } else if (upper) {
    Set(text, ";");
  } else if (lower && A.y2 > mid) {
    int32_t first, end;
    // A part merged into another keeps width 0: it gives no width ratio.
    if (D.width != 0 && A.width / D.width >= 2) {
      Set(text, "?");
    } else if (RowRuns(g.page, aLabel, BoxOf(A), A.y1 + A.height / 3, first, end) == 2 ||
               first > A.x1 + A.width / 2) {
      Set(text, "?");
    } else if (g.narrow) {
      Set(text, "!");
    }
  }
  if (!text.empty()) g.multiPart = true;
}

// A glyph reaching above or below the line that is not high: opening or closing parenthesis.
void Parenthesis(const GlyphView& g, std::string& text) {
  if ((g.rises || g.descends) && !g.high) {
    if (OpeningParenShape(g.page, g.b, g.L) == 1) {
      Set(text, "(");
    } else if (ClosingParenShape(g.page, g.b, g.L) == 1) {
      Set(text, ")");
    }
  }
}

// A tall glyph rising above the line: lamed.
void Lamed(const GlyphView& g, std::string& text) {
  if (g.rises && g.tall && !g.high && LamedShape(g.page, g.b, g.L) == 1) Set(text, kLamed);
}

// Letters of two or more components: qof and he (a separate upright stroke on the left), shin.
void LetterOfSeveralParts(GlyphView& g, std::string& text) {
  if (g.boxCount < 2) return;
  const LayoutBox& b = g.b;
  uint32_t side;
  if (g.boxCount == 2) {
    side = At(g.list1, 1) == g.L ? At(g.list1, 0) : At(g.list1, 1);
  } else {
    side = RecordOf(g.page, At(g.list1, 1)).height < 0.2 * g.Hm ? At(g.list1, 2) : At(g.list1, 1);
  }
  const ComponentRecord& s = RecordOf(g.page, side);
  if (s.width != 0 && s.y1 > g.top && static_cast<double>(s.height) / s.width > 1.5 &&
      s.x2 < b.x1 + b.width / 2) {
    if (s.y2 > RecordOf(g.page, At(g.list1, 0)).y2 + 3) {
      Set(text, kQof);
    } else if (ReshShape(g.page, b, g.L) == 1 || DaletShape(g.page, b, g.L) == 1) {
      Set(text, kHe);
    }
  } else if (ShinPartsShape(g.page, b, g.L) == 1) {
    Set(text, kShin);
  }
  if (!text.empty()) g.multiPart = true;
}

// A small high mark beside a larger part of the line band.
void HighMarkBesidePart(GlyphView& g, std::string& text) {
  if (g.high && g.small &&
      1.2 * RecordOf(g.page, g.L).pixelCount > static_cast<double>(RecordOf(g.page, g.L2).pixelCount)) {
    SmallHighMark(g, g.widthRatio > 0, text);
  }
}

// Tall narrow letters reaching below the line: final nun, final kaf, ayin, final tsadi. Returns true for a
// final tsadi, which ends the classification (no points, no fallback).
bool NarrowDescender(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  if (g.tall && g.narrow && g.descends && !g.low && !g.high) {
    if (FinalNunShape(g.page, b, g.L) == 1) {
      Set(text, kFinalNun);
    } else if (FinalKafShape(g.page, b, g.L) == 1 && b.height / b.width < 3) {
      Set(text, kFinalKaf);
    } else if (AyinShape(g.page, b, g.L) == 1) {
      Set(text, kAyin);
    } else if (FinalTsadiShape(g.page, b, g.L) == 1) {
      Set(text, kFinalTsadi);
      return true;
    }
  }
  return false;
}

// Tall letters reaching below the line, with or without a top bar.
void Descender(const GlyphView& g, std::string& text) {
  if (g.tall && g.descends && !g.low && !g.high) {
    const char* letter = g.hasTopBar ? FirstFit(g.page, g.b, g.L, kDescenderBarGroup)
                                     : FirstFit(g.page, g.b, g.L, kDescenderGroup);
    if (letter != nullptr) Set(text, letter);
  }
}

// Letters of normal size, by the groups their bars and strokes select, over the box clamped to the line.
void LetterOfLineHeight(const GlyphView& g, std::string& text) {
  if (g.small || g.high || g.low) return;
  LayoutBox clamped = g.b;
  clamped.y1 = std::max(g.b.y1, g.top);
  clamped.y2 = std::min(g.b.y2, g.bottom);
  clamped.height = clamped.y2 - clamped.y1;
  const char* letter = nullptr;
  if (g.narrow) letter = FirstFit(g.page, clamped, g.L, kNarrowGroup);
  if (!letter && g.hasTopBar && g.hasBottomBar && g.hasRightStroke && g.hasLeftStroke) {
    letter = FirstFit(g.page, clamped, g.L, kClosedGroup);
  }
  if (!letter && g.hasTopBar && g.hasRightStroke && g.hasLeftStroke)
    letter = FirstFit(g.page, clamped, g.L, kOpenBottomGroup);
  if (!letter && g.hasTopBar && g.hasRightStroke && g.hasBottomBar)
    letter = FirstFit(g.page, clamped, g.L, kOpenLeftGroup);
  if (!letter && g.hasTopBar && g.hasRightStroke) letter = FirstFit(g.page, clamped, g.L, kRoofGroup);
  if (!letter && g.hasBottomBar) letter = FirstFit(g.page, clamped, g.L, kBaseGroup);
  if (!letter) letter = FirstFit(g.page, clamped, g.L, kAnyGroup);
  if (letter != nullptr) Set(text, letter);
}

// A point inside the glyph box: dagesh, patah or qamats.
void PointInsideBox(GlyphView& g, std::string& text) {
  const int32_t t = g.Wm / 3;
  const ComponentRecord* R = nullptr;
  const ComponentRecord* Q = nullptr;
  if (!g.multiPart && g.bandCount == 2 && g.boxCount == 2) {
    R = Q = &RecordOf(g.page, At(g.list1, 1));
  } else if (g.multiPart && g.bandCount == 3 && g.boxCount == 3) {
    R = &RecordOf(g.page, At(g.list1, 2));
    Q = &RecordOf(g.page, At(g.list1, 1));
  }
  if (R == nullptr) return;
  if (R->width < t && R->height < t) {
    text += kDagesh;
  } else if (!g.pointDone && Q->width > t) {
    if (R->height < t) {
      text += kPatah;
      g.pointDone = true;
    } else if (R->height > t) {
      text += kQamats;
      g.pointDone = true;
    }
  }
}

// Points under the line, by how many marks lie there and their shapes.
void PointsBelowLine(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  const int32_t Wm = g.Wm, Hm = g.Hm;
  ComponentList list3{};
  const uint32_t L3 = ComponentsWithinRect(
      g.page, LayoutBox{b.x1 - 2, g.bottom, b.x2 + 2, g.bottom + Hm, Hm, b.width + 4}, list3);
  const int belowCount = CountListed(list3);
  if (belowCount == 1) {
    const ComponentRecord& r = RecordOf(g.page, L3);
    if (r.height < Hm / 3 && r.width < Wm / 3) {
      text += kHiriq;
    } else if (r.height < Hm / 4) {
      text += kPatah;
    } else if (r.width < Wm / 3) {
      text += kSheva;
    } else {
      text += kQamats;
    }
  } else if (belowCount == 2) {
    const ComponentRecord& A = RecordOf(g.page, At(list3, 0));
    const ComponentRecord& D = RecordOf(g.page, At(list3, 1));
    if (A.height < Hm / 3) {
      if (A.y2 < D.y1) {
        text += kSheva;
      } else if (A.y2 > D.y1) {
        text += kTsere;
      }
    }
  } else if (belowCount == 3) {
    const ComponentRecord& r = RecordOf(g.page, L3);
    if (r.width < Wm / 3) {
      const int32_t a = RecordOf(g.page, At(list3, 0)).y1;
      const int32_t m = RecordOf(g.page, At(list3, 1)).y1;
      const int32_t z = RecordOf(g.page, At(list3, 2)).y1;
      text += a < m && m < z ? kQubuts : kSegol;
    } else {
      text += r.height < Hm / 4 ? kHatafPatah : kHatafQamats;
    }
  } else if (belowCount == 5) {
    if (RecordOf(g.page, At(list3, 0)).height < Hm / 3) text += kHatafSegol;
  }
}

// A holam above the line.
void HolamAboveLine(const GlyphView& g, std::string& text) {
  const LayoutBox& b = g.b;
  const int32_t Wm = g.Wm, Hm = g.Hm;
  ComponentList list4{};
  ComponentsWithinRect(g.page, LayoutBox{b.x1 - 2, g.top - Hm / 2, b.x2 + 2, g.top, Hm / 2, b.width + 4},
                       list4);
  if (CountListed(list4) == 1) {
    const ComponentRecord& r = RecordOf(g.page, At(list4, 0));
    if (r.height < Hm / 3 && r.width < Wm / 3 && (g.narrow || r.x2 < b.x1 - 2 + Wm / 2)) text += kHolam;
  }
}

}  // namespace

int ClassifyGlyph(PageImage& page, std::span<const LayoutBox> glyphs, int j, const LineEdges& edges,
                  std::string& text) {
  text.clear();
  const int count = static_cast<int>(glyphs.size());
  if (count == 0 || j < 0 || j >= count) return -1;
  const LayoutBox& left = glyphs[static_cast<size_t>((j + 1) % count)];
  const LayoutBox& right = glyphs[static_cast<size_t>((count + j - 1) % count)];

  // The line's position at the glyph's left column, and the glyph's box on the line.
  LayoutBox b = glyphs[static_cast<size_t>(j)];
  const int32_t top = LineEdgeAt(edges.top, b.x1);
  const int32_t bottom = LineEdgeAt(edges.bottom, b.x1);
  if (!PlaceOnLine(page, left, right, top, bottom, b)) return 0;

  GlyphView g{page,
              b,
              top,
              bottom,
              (top + bottom) / 2,
              page.glyphWidthMode,
              page.glyphHeightMode,
              (page.flags & kFlagPoints) != 0};
  Measure(g);
  if (b.width == 0 || b.height == 0) return -1;
  g.widthRatio = b.width / b.height;

  // Marks and punctuation, then letters of particular shapes; the first rule that names the glyph wins.
  DashOrLowLine(g, text);
  if (text.empty()) LoneHolam(g, text);
  if (text.empty()) CommaOrFullStop(g, text);
  if (text.empty()) LoneHighMark(g, text);
  if (text.empty()) VerticalBar(g, text);
  if (text.empty()) MarkOfTwoParts(g, text);
  if (text.empty()) Parenthesis(g, text);
  if (text.empty()) Lamed(g, text);
  if (text.empty()) LetterOfSeveralParts(g, text);
  if (text.empty()) HighMarkBesidePart(g, text);
  if (text.empty() && NarrowDescender(g, text)) return 0;
  if (text.empty()) Descender(g, text);
  if (text.empty()) LetterOfLineHeight(g, text);

  // The points of a named letter.
  if (g.points && !text.empty()) {
    PointInsideBox(g, text);
    if (!g.pointDone) PointsBelowLine(g, text);
    HolamAboveLine(g, text);
  }

  // Nothing named: a very wide glyph, a glyph inside a neighbour's columns (nothing), or an unknown one.
  if (text.empty()) {
    if (b.width > 2 * g.Wm) {
      Set(text, "**");
    } else if (j != 0 && j != count - 1 && (b.x1 < left.x2 || b.x2 > right.x1)) {
      // The glyph lies partly inside a neighbour's columns: say nothing for it.
    } else {
      Set(text, "*");
    }
  }
  return 0;
}

}  // namespace textmill
