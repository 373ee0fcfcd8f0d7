// Rules read as characters.
#include "RuleStrokes.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "pagerules/Measures.h"

namespace ocrbridge {
namespace {

// A glyph's size across its line: its height, in vertical writing its width.
int SizeAcross(const Glyph& glyph) {
  return glyph.vertical ? glyph.right - glyph.left : glyph.bottom - glyph.top;
}

// The sizes across their line of `glyphs` other than strokes and blanks, and of at least `least` pixels.
void CharacterSizes(std::span<const Glyph> glyphs, std::vector<int>& sizes, int least = 1) {
  for (const Glyph& glyph : glyphs) {
    const bool blank =
        std::all_of(glyph.text.begin(), glyph.text.end(), [](char16_t c) { return c == u' '; });
    if (!blank && !IsStrokeCharacter(glyph.text) && SizeAcross(glyph) >= std::max(least, 1))
      sizes.push_back(SizeAcross(glyph));
  }
}

int MedianOrZero(std::vector<int> values) {
  return values.empty() ? 0 : pagerules::LowerMedian(std::move(values));
}

// Ink of a 1-bit page, read across its rows or, transposed, its columns: Ink(along, across) is the pixel at
// row `along` and column `across` for a vertical stroke, at column `along` and row `across` for a horizontal
// one.
struct InkReader {
  PIX* pix;
  bool vertical;
  int Along() const { return static_cast<int>(vertical ? pixGetHeight(pix) : pixGetWidth(pix)); }
  int Across() const { return static_cast<int>(vertical ? pixGetWidth(pix) : pixGetHeight(pix)); }
  bool Ink(int along, int across) const {
    const int x = vertical ? across : along, y = vertical ? along : across;
    l_uint32* line = pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
    return GET_DATA_BIT(line, x) != 0;
  }
};

// From the run of ink [first, last] across at `along`, steps along while the next row holds ink within a
// pixel of the run; the run follows the ink (but no wider than the stroke and a pixel either side, so that
// a crossing rule does not widen it). The number of steps made, at most `limit`.
int StepsAlong(const InkReader& ink, int along, int first, int last, int step, int limit) {
  const int width = last - first + 1;
  int steps = 0;
  for (int at = along + step; steps < limit && at >= 0 && at < ink.Along(); at += step, ++steps) {
    const int from = std::max(first - 1, 0), to = std::min(last + 1, ink.Across() - 1);
    int inkFirst = -1, inkLast = -1;
    for (int across = from; across <= to; ++across) {
      if (!ink.Ink(at, across)) continue;
      if (inkFirst < 0) inkFirst = across;
      inkLast = across;
    }
    if (inkFirst < 0) break;
    if (inkLast - inkFirst + 1 <= width + 2) {
      first = inkFirst;
      last = inkLast;
    }
  }
  return steps;
}

}  // namespace

bool IsStrokeCharacter(std::u16string_view character) {
  static constexpr std::u16string_view kStrokes = u"|\u00A6!lI1[]/\\-_\u2013\u2014\u2015";
  return character.size() == 1 && kStrokes.find(character.front()) != std::u16string_view::npos;
}

int InkStrokeLength(PIX* binary, int left, int top, int right, int bottom, int limit) {
  if (binary == nullptr || pixGetDepth(binary) != 1) return 0;
  const int width = static_cast<int>(pixGetWidth(binary)), height = static_cast<int>(pixGetHeight(binary));
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (right <= left || bottom <= top) return 0;
  const bool vertical = bottom - top >= right - left;
  const InkReader ink{binary, vertical};
  const int alongFirst = vertical ? top : left, alongEnd = vertical ? bottom : right;
  const int acrossFirst = vertical ? left : top, acrossEnd = vertical ? right : bottom;
  // The stroke's ink across the box in its middle row, then the rows it runs through on either side.
  const int middle = (alongFirst + alongEnd - 1) / 2;
  int first = -1, last = -1;
  for (int across = acrossFirst; across < acrossEnd; ++across) {
    if (!ink.Ink(middle, across)) continue;
    if (first < 0) first = across;
    last = across;
  }
  if (first < 0) return 0;
  const int before = StepsAlong(ink, middle, first, last, -1, limit);
  const int after = StepsAlong(ink, middle, first, last, 1, limit);
  return std::min(limit, before + after + 1);
}

int PageCharacterSize(const std::vector<TextLine>& lines) {
  std::vector<int> sizes;
  for (const TextLine& line : lines) CharacterSizes(line.glyphs, sizes);
  return MedianOrZero(std::move(sizes));
}

void LeaveRulesOutOfLayer(PIX* binary, std::vector<TextLine>& lines) {
  const int pageSize = PageCharacterSize(lines);
  for (TextLine& line : lines) {
    line.placed = true;
    std::vector<int> sizes;
    CharacterSizes(line.glyphs, sizes,
                   static_cast<int>(int64_t{pageSize} * kLeastCharacterPercentOfPageSize / 100));
    const int lineSize = MedianOrZero(std::move(sizes));
    const int characterSize = lineSize > 0 ? lineSize : pageSize;
    if (characterSize <= 0) continue;
    const int ruleLength = static_cast<int>(kRuleLengthInCharacterSizes * characterSize + 0.5);
    auto isRule = [&](const Glyph& glyph) {
      return IsStrokeCharacter(glyph.text) && InkStrokeLength(binary, glyph.left, glyph.top, glyph.right,
                                                              glyph.bottom, ruleLength) >= ruleLength;
    };
    // A rule read as a word of its own goes whole; one read into a word's first or last characters ("|5"
    // read as "15") takes those with it.
    std::vector<Glyph> kept;
    for (size_t start = 0; start < line.glyphs.size();) {
      size_t end = start + 1;
      while (end < line.glyphs.size() && !line.glyphs[end].startsWord) ++end;
      size_t first = start, last = end;
      while (first < last && isRule(line.glyphs[first])) ++first;
      while (last > first && isRule(line.glyphs[last - 1])) --last;
      if (first < last) {
        kept.insert(kept.end(), line.glyphs.begin() + static_cast<ptrdiff_t>(first),
                    line.glyphs.begin() + static_cast<ptrdiff_t>(last));
        kept[kept.size() - (last - first)].startsWord = true;
      }
      start = end;
    }
    line.glyphs = std::move(kept);
  }
}

}  // namespace ocrbridge
