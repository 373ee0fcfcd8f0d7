// Ink that no read line covers, gathered into lines of text.
#include "UnreadInk.h"

#include <algorithm>
#include <cstddef>

#include "images/CNCRec.h"
#include "kvexchange.h"

namespace kvsdk {
namespace {

// The page's resolution, which CNCRec is told: the SDK reads every page at the working resolution. CNCRec
// only uses it to merge boxes, which is not asked for here.
constexpr int kPageResolution = kvx::kWorkingResolution;

// Positions across and along the writing of a rectangle (rows and columns trade places in vertical
// writing).
int32_t AcrossStart(const CRect& r, bool vertical) { return vertical ? r.left : r.top; }
int32_t AcrossEnd(const CRect& r, bool vertical) { return vertical ? r.right : r.bottom; }
int32_t AlongStart(const CRect& r, bool vertical) { return vertical ? r.top : r.left; }
int32_t AlongEnd(const CRect& r, bool vertical) { return vertical ? r.bottom : r.right; }
int64_t Across(const CRect& r, bool vertical) {
  return int64_t{AcrossEnd(r, vertical)} - AcrossStart(r, vertical) + 1;
}
int64_t Along(const CRect& r, bool vertical) {
  return int64_t{AlongEnd(r, vertical)} - AlongStart(r, vertical) + 1;
}

CRect Union(const CRect& a, const CRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

struct Piece {
  CRect box;
  int64_t pixels;
};

// Whether a piece is a speck: smaller than kSpeckPercentOfSize of the size both ways.
bool IsSpeck(const Piece& piece, int32_t size, bool vertical) {
  const int64_t least = int64_t{size} * kSpeckPercentOfSize;
  return Across(piece.box, vertical) * 100 < least && Along(piece.box, vertical) * 100 < least;
}

// Whether a piece is no character nor part of one: a speck, a bar, or ink thicker than any line of print
// (a picture, a logo), which would otherwise join the print beside it.
bool IsNoCharacter(const Piece& piece, int32_t size, bool vertical) {
  const int64_t across = Across(piece.box, vertical), along = Along(piece.box, vertical);
  if (IsSpeck(piece, size, vertical)) return true;
  if (across > int64_t{size} * kThickestLineTimesSize) return true;
  const int64_t area = across * along;
  return along >= across * kBarElongation && piece.pixels * 100 >= area * kBarFillPercent;
}

// The share, in percent, of `box`'s area that lies inside the rectangles of `covered` (overlaps counted
// once for each rectangle, capped at the whole).
int64_t CoveredPercent(const CRect& box, const std::vector<CRect>& covered) {
  const int64_t area = (int64_t{box.right} - box.left + 1) * (int64_t{box.bottom} - box.top + 1);
  int64_t inside = 0;
  for (const CRect& r : covered) {
    const int64_t w = int64_t{std::min(box.right, r.right)} - std::max(box.left, r.left) + 1;
    const int64_t h = int64_t{std::min(box.bottom, r.bottom)} - std::max(box.top, r.top) + 1;
    if (w > 0 && h > 0) inside += w * h;
  }
  return area > 0 ? std::min<int64_t>(inside, area) * 100 / area : 100;
}

// Whether two pieces are parts of one character set one above the other across the writing (the jamo of a
// Korean syllable, the parts of 三 or 二): they share at least half of the narrower one's extent along
// the writing, lie apart across it by at most kWidestGapInCharacterPercent of the wider one's extent
// along it (a character's parts nearly touch; the lines of a paragraph lie a line gap apart), and make
// together a piece at most kTallestCharacterPercentOfWidth as tall across the writing as it is wide.
bool StackedInOneCharacter(const CRect& a, const CRect& b, bool vertical) {
  const int64_t shared = int64_t{std::min(AlongEnd(a, vertical), AlongEnd(b, vertical))} -
                         std::max(AlongStart(a, vertical), AlongStart(b, vertical)) + 1;
  const int64_t narrower = std::min(Along(a, vertical), Along(b, vertical));
  if (shared * 2 < narrower) return false;
  const int64_t gap = std::max(AcrossStart(a, vertical), AcrossStart(b, vertical)) -
                      int64_t{std::min(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} - 1;
  const int64_t wider = std::max(Along(a, vertical), Along(b, vertical));
  if (gap * 100 > wider * kWidestGapInCharacterPercent) return false;
  // Together no taller than a character is: the characters of two lines set tight are twice as tall.
  const int64_t across = int64_t{std::max(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} -
                         std::min(AcrossStart(a, vertical), AcrossStart(b, vertical)) + 1;
  return across * 100 <= wider * kTallestCharacterPercentOfWidth;
}

// Joins the pieces set one above the other into characters (until no two join), so that a line is built of
// whole characters: a syllable whose parts lie apart would otherwise give two thin lines, each no line.
std::vector<Piece> Characters(std::vector<Piece> pieces, bool vertical) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        if (!StackedInOneCharacter(pieces[i].box, pieces[j].box, vertical)) continue;
        pieces[i].box = Union(pieces[i].box, pieces[j].box);
        pieces[i].pixels += pieces[j].pixels;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        --j;
      }
    }
  }
  return pieces;
}

// Whether `piece` continues the line `line`: they share at least half of the thinner one's rows and lie
// near enough along the writing.
bool Continues(const CRect& line, const CRect& piece, bool vertical) {
  const int64_t shared = int64_t{std::min(AcrossEnd(line, vertical), AcrossEnd(piece, vertical))} -
                         std::max(AcrossStart(line, vertical), AcrossStart(piece, vertical)) + 1;
  const int64_t thinner = std::min(Across(line, vertical), Across(piece, vertical));
  if (shared * 2 < thinner) return false;
  const int64_t gap = int64_t{AlongStart(piece, vertical)} - AlongEnd(line, vertical) - 1;
  return gap * 100 <= Across(line, vertical) * kWidestGapInLinePercentOfThickness;
}

// Whether the lines `a` and `b` are one: they share at least half of the thinner one's rows and overlap
// along the writing or lie at most kWidestGapInLinePercentOfThickness of the thicker one's thickness apart.
// A line's first syllable whose parts lie one above the other (긴: 기 over ㄴ) started a line of its top
// part, and the rest of the line, sharing the rows of its lower part, another beside it.
bool OneLine(const CRect& a, const CRect& b, bool vertical) {
  const int64_t shared = int64_t{std::min(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} -
                         std::max(AcrossStart(a, vertical), AcrossStart(b, vertical)) + 1;
  if (shared * 2 < std::min(Across(a, vertical), Across(b, vertical))) return false;
  const int64_t gap = int64_t{std::max(AlongStart(a, vertical), AlongStart(b, vertical))} -
                      std::min(AlongEnd(a, vertical), AlongEnd(b, vertical)) - 1;
  return gap * 100 <= std::max(Across(a, vertical), Across(b, vertical)) * kWidestGapInLinePercentOfThickness;
}

// Joins the lines that are one (OneLine) until no two join.
void JoinLinesThatAreOne(std::vector<CRect>& lines, bool vertical) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < lines.size() && !joined; ++i) {
      for (size_t j = i + 1; j < lines.size() && !joined; ++j) {
        if (!OneLine(lines[i], lines[j], vertical)) continue;
        lines[i] = Union(lines[i], lines[j]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
}

// Whether `a` and `b` are parts of one row of characters cut apart across the writing: they share at least
// half of the shorter one's extent along it, stand at most kWidestGapInCutLinePercentOfSize of the
// character size `size` apart across it, and together are no thicker than a character
// (kTallestCharacterPercentOfWidth of the size).
bool PartsOfOneCharacterRow(const CRect& a, const CRect& b, int32_t size, bool vertical) {
  const int64_t shared = int64_t{std::min(AlongEnd(a, vertical), AlongEnd(b, vertical))} -
                         std::max(AlongStart(a, vertical), AlongStart(b, vertical)) + 1;
  if (shared * 2 < std::min(Along(a, vertical), Along(b, vertical))) return false;
  const int64_t gap = std::max(AcrossStart(a, vertical), AcrossStart(b, vertical)) -
                      int64_t{std::min(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} - 1;
  if (gap * 100 > int64_t{size} * kWidestGapInCutLinePercentOfSize) return false;
  return Across(Union(a, b), vertical) * 100 <= int64_t{size} * kTallestCharacterPercentOfWidth;
}

// Whether `a` and `b` are parts of one line whose end (a block's end across the writing) left a part of it
// out: they share at least half of the thinner one's extent across the writing and stand at most
// kWidestGapInCutLinePercentOfSize of the character size `size` apart along it (a character's parts, or
// two characters of a line, nearly touch; a word space is wider), or overlap (a piece of ink the end ran
// through has a box that reaches into the line).
bool PartsAlongOneLine(const CRect& a, const CRect& b, int32_t size, bool vertical) {
  const int64_t shared = int64_t{std::min(AcrossEnd(a, vertical), AcrossEnd(b, vertical))} -
                         std::max(AcrossStart(a, vertical), AcrossStart(b, vertical)) + 1;
  if (shared * 2 < std::min(Across(a, vertical), Across(b, vertical))) return false;
  const int64_t gap = std::max(AlongStart(a, vertical), AlongStart(b, vertical)) -
                      int64_t{std::min(AlongEnd(a, vertical), AlongEnd(b, vertical))} - 1;
  return gap * 100 <= int64_t{size} * kWidestGapInCutLinePercentOfSize;
}

// Whether `mark` ends the line `line`: no longer along the writing than kThinnestLinePercentOfSize of the
// size, within the line's rows, after its end along the writing by at most
// kWidestGapBeforeMarkPercentOfThickness of its thickness.
bool MarkEndsLine(const CRect& line, const CRect& mark, int32_t size, bool vertical) {
  if (Along(mark, vertical) * 100 >= int64_t{size} * kThinnestLinePercentOfSize) return false;
  if (AcrossStart(mark, vertical) < AcrossStart(line, vertical) ||
      AcrossEnd(mark, vertical) > AcrossEnd(line, vertical))
    return false;
  const int64_t gap = int64_t{AlongStart(mark, vertical)} - AlongEnd(line, vertical) - 1;
  return gap >= 0 && gap * 100 <= Across(line, vertical) * kWidestGapBeforeMarkPercentOfThickness;
}

// Joins each line too thin to be one alone (kThinnestLinePercentOfSize of the size) to a line it is stacked
// on across the writing: sharing at least half of the shorter one's extent along the writing, at most
// kWidestGapInCutLinePercentOfSize of the size away and together no thicker than
// kTallestCharacterPercentOfWidth of the size. It is the top (or foot) of the line's characters, set apart
// from the rest by a blank: the bar of た in small print at a low resolution, which left out read the line
// "た。" as "アー。". The rest may be too thin alone as well: the strokes of a character that small print at
// a low resolution breaks into fragments, each a few pixels long. The line joined is longer along the
// writing than a speck (kSpeckPercentOfSize of the size).
void JoinPartsStackedOnLines(std::vector<CRect>& lines, int32_t size, bool vertical) {
  const auto thin = [size, vertical](const CRect& r) {
    return Across(r, vertical) * 100 < int64_t{size} * kThinnestLinePercentOfSize;
  };
  const auto stacked = [size, vertical](const CRect& part, const CRect& line) {
    // A line no longer along the writing than a speck is a stroke across it (a piece of a table's rule that
    // a scan broke), no character's.
    if (Along(line, vertical) * 100 < int64_t{size} * kSpeckPercentOfSize) return false;
    return PartsOfOneCharacterRow(part, line, size, vertical);
  };
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < lines.size() && !joined; ++i) {
      if (!thin(lines[i])) continue;
      for (size_t j = 0; j < lines.size() && !joined; ++j) {
        if (j == i || !stacked(lines[i], lines[j])) continue;
        lines[j] = Union(lines[j], lines[i]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        joined = true;
      }
    }
  }
}

// Takes into each line the specks that lie within its rows and beside or inside it along the writing (as
// near as a line's own pieces lie, OneLine): a line's own full stops and commas, too small to be
// characters, which its box left out and its reading lost.
void TakeInSpecks(std::vector<CRect>& lines, const std::vector<CRect>& specks, bool vertical) {
  for (CRect& line : lines) {
    for (const CRect& speck : specks) {
      const bool withinRows = AcrossStart(speck, vertical) >= AcrossStart(line, vertical) &&
                              AcrossEnd(speck, vertical) <= AcrossEnd(line, vertical);
      if (withinRows && OneLine(line, speck, vertical)) line = Union(line, speck);
    }
  }
}

}  // namespace

int32_t CharacterSizeOf(const std::vector<CRect>& readLines, bool vertical) {
  std::vector<int64_t> thicknesses;
  for (const CRect& line : readLines) thicknesses.push_back(Across(line, vertical));
  if (thicknesses.empty()) return 0;
  const auto middle = thicknesses.begin() + static_cast<std::ptrdiff_t>((thicknesses.size() - 1) / 2);
  std::nth_element(thicknesses.begin(), middle, thicknesses.end());
  return static_cast<int32_t>(std::max<int64_t>(*middle, 0));
}

std::vector<CRect> CutReadLines(const std::vector<CRect>& readLines, const std::vector<CRect>& unread,
                                int32_t size, bool vertical) {
  std::vector<CRect> cut;
  if (size <= 0) return cut;
  // Parts of a line cut apart across the writing (upper and lower parts of its characters).
  const auto stacked = [size, vertical](const CRect& read, const CRect& other) {
    return Across(read, vertical) * 100 < int64_t{size} * kCutLinePercentOfSize &&
           PartsOfOneCharacterRow(read, other, size, vertical);
  };
  // Two read lines beside each other along the writing are parts of a line whose end ran through a
  // character when one of them is shorter than a character: two blocks' ends met in it. Two lines that
  // are each a character long or more were cut between characters, and each reads as printed.
  const auto shorter = [size, vertical](const CRect& a, const CRect& b) {
    return std::min(Along(a, vertical), Along(b, vertical)) * 100 < int64_t{size} * kCutLinePercentOfSize;
  };
  for (size_t i = 0; i < readLines.size(); ++i) {
    const CRect& read = readLines[i];
    bool parts = std::any_of(unread.begin(), unread.end(), [&](const CRect& other) {
      return stacked(read, other) || PartsAlongOneLine(read, other, size, vertical);
    });
    for (size_t j = 0; j < readLines.size() && !parts; ++j) {
      const CRect& other = readLines[j];
      parts = j != i && (stacked(read, other) ||
                         (PartsAlongOneLine(read, other, size, vertical) && shorter(read, other)));
    }
    if (parts) cut.push_back(read);
  }
  return cut;
}

std::vector<CRect> ReadLinesEndedByAMark(const std::vector<CRect>& readLines, const std::vector<CRect>& thin,
                                         int32_t size, bool vertical) {
  std::vector<CRect> ended;
  if (size <= 0) return ended;
  for (const CRect& read : readLines) {
    if (std::any_of(thin.begin(), thin.end(),
                    [&](const CRect& mark) { return MarkEndsLine(read, mark, size, vertical); }))
      ended.push_back(read);
  }
  return ended;
}

std::vector<CRect> MarksReadAsLines(const std::vector<CRect>& readLines, const std::vector<CRect>& unread,
                                    int32_t size, bool vertical) {
  std::vector<CRect> found;
  if (size <= 0) return found;
  const auto add = [&found](const CRect& line) {
    if (std::find(found.begin(), found.end(), line) == found.end()) found.push_back(line);
  };
  for (const CRect& mark : readLines) {
    bool ends = false;
    for (const CRect& line : unread) ends = ends || MarkEndsLine(line, mark, size, vertical);
    for (const CRect& line : readLines) {
      if (line == mark || !MarkEndsLine(line, mark, size, vertical)) continue;
      ends = true;
      add(line);
    }
    if (ends) add(mark);
  }
  return found;
}

std::vector<uint8_t> BitsOutside(const PageBits& page, const std::vector<CRect>& covered,
                                 const std::vector<CRect>& kept) {
  if (!page.rows || page.width <= 0 || page.height <= 0) return {};
  const size_t stride = page.stride();
  std::vector<uint8_t> bits(page.rows, page.rows + stride * static_cast<size_t>(page.height));
  for (const CRect& r : covered) {
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, page.width - 1);
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, page.height - 1);
    for (int32_t y = top; y <= bottom; ++y) {
      uint8_t* row = bits.data() + static_cast<size_t>(y) * stride;
      for (int32_t x = left; x <= right; ++x) row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  for (const CRect& r : kept) {
    const int32_t left = std::max(r.left, 0), right = std::min(r.right, page.width - 1);
    const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, page.height - 1);
    for (int32_t y = top; y <= bottom; ++y) {
      const size_t row = static_cast<size_t>(y) * stride;
      for (int32_t x = left; x <= right; ++x) {
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        bits[row + static_cast<size_t>(x / 8)] |= page.rows[row + static_cast<size_t>(x / 8)] & bit;
      }
    }
  }
  return bits;
}

std::vector<CRect> UnreadLines(const PageBits& page, const std::vector<CRect>& covered, int32_t size,
                               bool vertical, std::vector<CRect>* ink, std::vector<CRect>* thin) {
  std::vector<CRect> lines;
  if (ink) ink->clear();
  if (thin) thin->clear();
  if (size <= 0 || !page.rows || page.width <= 0 || page.height <= 0) return lines;
  // The pieces of ink of the whole page: one that lies mostly in a read line is that line's (a character
  // whose edge the line's box cut off); its remnant outside is no line of its own.
  CNCRec components;
  if (!components.Setup(page.rows, page.width, page.height, kPageResolution) || !components.Run())
    return lines;
  std::vector<Piece> pieces;
  std::vector<CRect> specks;
  for (int i = 0; i < components.Count(); ++i) {
    const NCBox& box = components.Boxes()[i];
    const CRect r{box.left, box.top, box.right, box.bottom};
    const Piece piece{r, box.pixels};
    if (CoveredPercent(r, covered) >= kReadPiecePercent) continue;
    if (IsSpeck(piece, size, vertical))
      specks.push_back(r);
    else if (!IsNoCharacter(piece, size, vertical))
      pieces.push_back(piece);
  }
  pieces = Characters(std::move(pieces), vertical);
  std::vector<CRect> unreadInk = specks;
  for (const Piece& piece : pieces) unreadInk.push_back(piece.box);
  // Along the writing, each piece joins the thinnest line it continues (a full stop joins its own line, not
  // a heading beside it), or starts one.
  std::sort(pieces.begin(), pieces.end(), [vertical](const Piece& a, const Piece& b) {
    return AlongStart(a.box, vertical) < AlongStart(b.box, vertical);
  });
  std::vector<CRect> found;
  for (const Piece& piece : pieces) {
    CRect* best = nullptr;
    for (CRect& line : found) {
      if (Continues(line, piece.box, vertical) && (!best || Across(line, vertical) < Across(*best, vertical)))
        best = &line;
    }
    if (best)
      *best = Union(*best, piece.box);
    else
      found.push_back(piece.box);
  }
  JoinLinesThatAreOne(found, vertical);
  JoinPartsStackedOnLines(found, size, vertical);
  TakeInSpecks(found, specks, vertical);
  const int64_t thinnest = int64_t{size} * kThinnestLinePercentOfSize;
  const int64_t thickest = int64_t{size} * kThickestLineTimesSize;
  for (const CRect& line : found) {
    const int64_t across = Across(line, vertical);
    if (across * 100 >= thinnest && across <= thickest)
      lines.push_back(line);
    else if (thin && across * 100 < thinnest)
      thin->push_back(line);
  }
  if (ink) {
    for (const CRect& piece : unreadInk) {
      const bool inALine = std::any_of(lines.begin(), lines.end(), [&piece](const CRect& line) {
        return piece.left >= line.left && piece.right <= line.right && piece.top >= line.top &&
               piece.bottom <= line.bottom;
      });
      if (inALine) ink->push_back(piece);
    }
  }
  return lines;
}

}  // namespace kvsdk
