// The glyph classifier's cascade: rules 1 to 12, the letter groups, the points stage and the fallback.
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

using ShapeTest = int (*)(const PageImage&, const LayoutBox&, uint32_t);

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

}  // namespace

int ClassifyGlyph(PageImage& page, std::span<const LayoutBox> glyphs, int j, const LineEdges& edges,
                  std::string& text) {
  text.clear();
  const int count = static_cast<int>(glyphs.size());
  if (count == 0 || j < 0 || j >= count) return -1;
  const int32_t Wm = page.glyphWidthMode, Hm = page.glyphHeightMode;
  const bool points = (page.flags & kFlagPoints) != 0;
  const LayoutBox& left = glyphs[static_cast<size_t>((j + 1) % count)];
  const LayoutBox& right = glyphs[static_cast<size_t>((count + j - 1) % count)];

  // Step 1: the line position at the glyph's left column.
  LayoutBox b = glyphs[static_cast<size_t>(j)];
  const int32_t top = LineEdgeAt(edges.top, b.x1);
  const int32_t bottom = LineEdgeAt(edges.bottom, b.x1);
  const int32_t mid = (top + bottom) / 2;

  // Step 2: a glyph off its line is replaced by the largest component of the line band in its columns.
  if (b.y1 > bottom || b.y2 < top) {
    if (left.x2 >= b.x1 || right.x1 <= b.x2) return 0;
    ComponentList band{};
    const uint32_t c =
        ComponentsInRect(page, LayoutBox{b.x1, top, b.x2, bottom, bottom - top, b.width}, band);
    if (c == 0) return 0;  // nothing of the line lies in these columns
    const ComponentRecord& r = RecordOf(page, c);
    b = BoxFromCorners(r.x1, r.y1, r.x2, r.y2);
  }
  const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2, h = b.height, w = b.width;

  // Step 3: components, features, bars and strokes.
  ComponentList list1{}, list2{};
  const uint32_t L = ComponentsInRect(page, b, list1);
  const int boxCount = CountListed(list1);
  const uint32_t L2 = ComponentsInRect(page, LayoutBox{x1, top, x2, bottom - 1, h, w}, list2);
  const int bandCount = CountListed(list2);

  const bool small = h < 0.9 * Hm;
  const bool tall = h > 1.1 * Hm;
  const bool narrow = w < 0.75 * Wm;
  const bool rises = y1 < top - 0.1 * Hm;
  const bool descends = y2 > bottom + 0.1 * Hm;
  const bool high = y2 < top + 0.8 * Hm;
  const bool low = y1 > top + 0.5 * Hm;
  int32_t unusedFirst, unusedEnd;
  const bool hasTopBar = TopBar(page, L, b, unusedFirst, unusedEnd) == 1;
  const bool hasBottomBar = BottomBar(page, L, b, unusedFirst, unusedEnd) == 1;
  const bool hasLeftStroke = LeftStroke(page, L, b, unusedFirst, unusedEnd) == 1;
  const bool hasRightStroke = RightStroke(page, L, b, unusedFirst, unusedEnd) == 1;
  bool multiPart = false;
  bool pointDone = false;

  // Step 4.
  if (w == 0 || h == 0) return -1;
  const int32_t widthRatio = w / h;

  // A small high mark: apostrophe, dagesh (with points) or yod.
  auto smallHighMark = [&](bool apostropheAllowed) {
    const int32_t yq = static_cast<int32_t>(0.75 * h + y1);
    if (apostropheAllowed && LeftNotchUp(page, L, x1, y1, x1 + w / 2, yq) == 0) {
      Set(text, "'");
    } else if (points && y2 < top + Hm / 5) {
      Set(text, kDagesh);
      pointDone = true;
    } else if (w <= 4 * Wm / 5) {
      Set(text, kYod);
    }
  };

  // Rule 1: dash and low line.
  if (widthRatio >= 2 && small) {
    if (high) {
      Set(text, "-");
    } else if (low) {
      Set(text, "_");
    }
  }
  // Rule 2: a holam on its own.
  if (text.empty() && points && y2 < top && h < Hm / 6 && w < Wm / 5) Set(text, kHolam);
  // Rule 3: comma and full stop.
  if (text.empty() && small && low && narrow && boxCount == 1 && bandCount == 1) {
    Set(text, LeftNotchDown(page, L, x1, y1 + h / 2, x1 + w / 2, y2) == 1 ? "," : ".");
  }
  // Rule 4: a small high mark.
  if (text.empty() && small && high && narrow && boxCount == 1 && bandCount == 1) smallHighMark(true);
  // Rule 5: vertical bar.
  if (text.empty() && !tall && !high && !low && h / w > 4 && boxCount == 1 && bandCount == 1) Set(text, "|");
  // Rule 6: marks of two parts.
  if (text.empty() && bandCount == 2 && boxCount == 1) {
    const uint32_t aLabel = At(list2, 0), dLabel = At(list2, 1);
    const ComponentRecord& A = RecordOf(page, aLabel);
    const ComponentRecord& D = RecordOf(page, dLabel);
    const bool upper = A.height <= Hm / 3 && A.y1 > top && A.y2 <= top + 2 * Hm / 3;
    const bool lower = D.height <= Hm / 3 && D.width <= Wm / 2 && D.y1 > mid &&
                       LeftNotchDown(page, dLabel, D.x1, D.y1 + D.height / 2, D.x1 + D.width / 2, D.y2) != 1;
    if (upper && lower) {
      Set(text, ":");
    } else if (upper) {
      Set(text, ";");
    } else if (lower && A.y2 > mid) {
      int32_t first, end;
      // A part merged into another keeps width 0: it gives no width ratio.
      if (D.width != 0 && A.width / D.width >= 2) {
        Set(text, "?");
      } else if (RowRuns(page, aLabel, BoxOf(A), A.y1 + A.height / 3, first, end) == 2 ||
                 first > A.x1 + A.width / 2) {
        Set(text, "?");
      } else if (narrow) {
        Set(text, "!");
      }
    }
    if (!text.empty()) multiPart = true;
  }
  // Rule 7: parentheses.
  if (text.empty() && (rises || descends) && !high) {
    if (OpeningParenShape(page, b, L) == 1) {
      Set(text, "(");
    } else if (ClosingParenShape(page, b, L) == 1) {
      Set(text, ")");
    }
  }
  // Rule 8: lamed.
  if (text.empty() && rises && tall && !high && LamedShape(page, b, L) == 1) Set(text, kLamed);
  // Rule 9: letters of two or more components.
  if (text.empty() && boxCount >= 2) {
    uint32_t side;
    if (boxCount == 2) {
      side = At(list1, 1) == L ? At(list1, 0) : At(list1, 1);
    } else {
      side = RecordOf(page, At(list1, 1)).height < 0.2 * Hm ? At(list1, 2) : At(list1, 1);
    }
    const ComponentRecord& s = RecordOf(page, side);
    if (s.width != 0 && s.y1 > top && static_cast<double>(s.height) / s.width > 1.5 && s.x2 < x1 + w / 2) {
      if (s.y2 > RecordOf(page, At(list1, 0)).y2 + 3) {
        Set(text, kQof);
      } else if (ReshShape(page, b, L) == 1 || DaletShape(page, b, L) == 1) {
        Set(text, kHe);
      }
    } else if (ShinPartsShape(page, b, L) == 1) {
      Set(text, kShin);
    }
    if (!text.empty()) multiPart = true;
  }
  // Rule 10: a small high mark beside a larger part.
  if (text.empty() && high && small &&
      1.2 * RecordOf(page, L).pixelCount > static_cast<double>(RecordOf(page, L2).pixelCount)) {
    smallHighMark(widthRatio > 0);
  }
  // Rule 11: tall narrow letters reaching below the line.
  if (text.empty() && tall && narrow && descends && !low && !high) {
    if (FinalNunShape(page, b, L) == 1) {
      Set(text, kFinalNun);
    } else if (FinalKafShape(page, b, L) == 1 && h / w < 3) {
      Set(text, kFinalKaf);
    } else if (AyinShape(page, b, L) == 1) {
      Set(text, kAyin);
    } else if (FinalTsadiShape(page, b, L) == 1) {
      Set(text, kFinalTsadi);
      return 0;
    }
  }
  // Rule 12: tall letters reaching below the line.
  if (text.empty() && tall && descends && !low && !high) {
    const char* letter =
        hasTopBar ? FirstFit(page, b, L, kDescenderBarGroup) : FirstFit(page, b, L, kDescenderGroup);
    if (letter != nullptr) Set(text, letter);
  }

  // Letter groups, over the box clamped to the line.
  if (text.empty() && !small && !high && !low) {
    LayoutBox clamped = b;
    clamped.y1 = std::max(y1, top);
    clamped.y2 = std::min(y2, bottom);
    clamped.height = clamped.y2 - clamped.y1;
    const char* letter = nullptr;
    if (narrow) letter = FirstFit(page, clamped, L, kNarrowGroup);
    if (!letter && hasTopBar && hasBottomBar && hasRightStroke && hasLeftStroke) {
      letter = FirstFit(page, clamped, L, kClosedGroup);
    }
    if (!letter && hasTopBar && hasRightStroke && hasLeftStroke)
      letter = FirstFit(page, clamped, L, kOpenBottomGroup);
    if (!letter && hasTopBar && hasRightStroke && hasBottomBar)
      letter = FirstFit(page, clamped, L, kOpenLeftGroup);
    if (!letter && hasTopBar && hasRightStroke) letter = FirstFit(page, clamped, L, kRoofGroup);
    if (!letter && hasBottomBar) letter = FirstFit(page, clamped, L, kBaseGroup);
    if (!letter) letter = FirstFit(page, clamped, L, kAnyGroup);
    if (letter != nullptr) Set(text, letter);
  }

  // Points stage.
  if (points && !text.empty()) {
    // 1. A point inside the glyph box.
    const int32_t t = Wm / 3;
    const ComponentRecord* R = nullptr;
    const ComponentRecord* Q = nullptr;
    if (!multiPart && bandCount == 2 && boxCount == 2) {
      R = Q = &RecordOf(page, At(list1, 1));
    } else if (multiPart && bandCount == 3 && boxCount == 3) {
      R = &RecordOf(page, At(list1, 2));
      Q = &RecordOf(page, At(list1, 1));
    }
    if (R != nullptr) {
      if (R->width < t && R->height < t) {
        text += kDagesh;
      } else if (!pointDone && Q->width > t) {
        if (R->height < t) {
          text += kPatah;
          pointDone = true;
        } else if (R->height > t) {
          text += kQamats;
          pointDone = true;
        }
      }
    }
    // 2. Points under the line.
    if (!pointDone) {
      ComponentList list3{};
      const uint32_t L3 =
          ComponentsWithinRect(page, LayoutBox{x1 - 2, bottom, x2 + 2, bottom + Hm, Hm, w + 4}, list3);
      const int belowCount = CountListed(list3);
      if (belowCount == 1) {
        const ComponentRecord& r = RecordOf(page, L3);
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
        const ComponentRecord& A = RecordOf(page, At(list3, 0));
        const ComponentRecord& D = RecordOf(page, At(list3, 1));
        if (A.height < Hm / 3) {
          if (A.y2 < D.y1) {
            text += kSheva;
          } else if (A.y2 > D.y1) {
            text += kTsere;
          }
        }
      } else if (belowCount == 3) {
        const ComponentRecord& r = RecordOf(page, L3);
        if (r.width < Wm / 3) {
          const int32_t a = RecordOf(page, At(list3, 0)).y1;
          const int32_t m = RecordOf(page, At(list3, 1)).y1;
          const int32_t z = RecordOf(page, At(list3, 2)).y1;
          text += a < m && m < z ? kQubuts : kSegol;
        } else {
          text += r.height < Hm / 4 ? kHatafPatah : kHatafQamats;
        }
      } else if (belowCount == 5) {
        if (RecordOf(page, At(list3, 0)).height < Hm / 3) text += kHatafSegol;
      }
    }
    // 3. A holam above the line.
    ComponentList list4{};
    ComponentsWithinRect(page, LayoutBox{x1 - 2, top - Hm / 2, x2 + 2, top, Hm / 2, w + 4}, list4);
    if (CountListed(list4) == 1) {
      const ComponentRecord& r = RecordOf(page, At(list4, 0));
      if (r.height < Hm / 3 && r.width < Wm / 3 && (narrow || r.x2 < x1 - 2 + Wm / 2)) text += kHolam;
    }
  }

  // Fallback.
  if (text.empty()) {
    if (w > 2 * Wm) {
      Set(text, "**");
    } else if (j != 0 && j != count - 1 && (x1 < left.x2 || x2 > right.x1)) {
      // The glyph lies partly inside a neighbour's columns: say nothing for it.
    } else {
      Set(text, "*");
    }
  }
  return 0;
}

}  // namespace textmill
