// The SDK's character places joined to its text.
#include "SdkResultPlaces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "EngineTextFile.h"
#include "kvsdk.h"
#include "pagerules/Cells.h"
#include "pagerules/InkPicture.h"

namespace ocrbridge {
namespace {

using pagerules::Box;

using KvOpenInfo = decltype(&KVOCROpenInfo);
using KvGetLayoutInfo = decltype(&KVOCRGetLayoutInfo);
using KvGetCharInfo = decltype(&KVOCRGetCharInfo);
using KvCloseInfo = decltype(&KVOCRCloseInfo);

// The interface's region kind of vertical text.
constexpr int32_t kVerticalRegion = 1;
// More regions than any page's layout holds.
constexpr int kMaxRegions = 4096;
// The confidence class of a character the SDK is sure of (KVOCR_CHARINFO::confidence).
constexpr char kSureConfidence = 'A';

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The SDK draws a recognised table's rules into its text in box-drawing characters that have no record:
// drawn at the left of a line, spread over it or after the text before them, they would sit where
// nothing is printed and run through the cells' words, so they stay out of the text layer.
bool IsTableRule(char16_t c, const ElementPlace& place) {
  return !place.hasBox && c >= u'\u2500' && c <= u'\u257F';
}

}  // namespace

void MarkInkOf(const imaging::Image& rows, int top, pagerules::InkPicture& ink) {
  const int width = std::min(rows.Width(), ink.Width());
  const int height = std::min(rows.Height(), ink.Height() - top);
  // A grey page (8 bits, the common case) is read a row at a time through its palette's darkness: a page
  // has millions of pixels, and reading each through the kit's pixel access took a tenth of a second.
  if (rows.BitsPerPixel() == 8) {
    std::array<bool, 256> dark{};
    for (size_t index = 0; index < dark.size(); ++index)
      dark[index] = imaging::GreyOf(rows.GetPaletteColor(static_cast<int>(index))) < 128;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = rows.Row(rows.Height() - 1 - y);
      for (int x = 0; x < width; ++x) {
        if (dark[row[x]]) ink.Set(x, top + y);
      }
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel rows count from the bottom.
      if (imaging::GreyOf(rows.GetPixelColor(x, rows.Height() - 1 - y)) < 128) ink.Set(x, top + y);
    }
  }
}

pagerules::InkPicture InkOf(const imaging::Image& page) {
  pagerules::InkPicture ink(page.Width(), page.Height());
  MarkInkOf(page, 0, ink);
  return ink;
}

namespace {

// The box drawn in to the ink inside it; a box without ink is kept.
ElementPlace FittedToInk(ElementPlace place, const pagerules::InkPicture& ink) {
  const Box fitted = pagerules::InkBounds(ink, place.box);
  if (!fitted.Empty()) place.box = fitted;
  return place;
}

// One character of a line as it is read: its text, its element and whether a word starts with it.
struct LineCharacter {
  std::u16string text;
  ElementPlace place;
  bool startsWord;
};

// A character whose ink is less than this share of the height of the line's characters (the upper median of
// their heights) sets no baseline: a full stop or comma, which CJK faces set in the middle or at the foot of
// its cell, a hyphen, a quotation mark. In a line of two characters the median bottom was the mark's: the
// line "校。" stood 6 pixels (at 150 dpi) above its print.
constexpr double kBaselineLeastShareOfHeight = 0.5;

// The baseline of a line across: the lower median of the bottoms of its characters (one past their last
// row) that are not marks (kBaselineLeastShareOfHeight).
int BaselineAcross(const std::vector<pagerules::Box>& boxes) {
  std::vector<int> heights;
  for (const pagerules::Box& box : boxes) heights.push_back(box.bottom - box.top + 1);
  std::sort(heights.begin(), heights.end());
  const double height = heights[heights.size() / 2];
  std::vector<int> bottoms;
  for (const pagerules::Box& box : boxes)
    if (box.bottom - box.top + 1 >= kBaselineLeastShareOfHeight * height) bottoms.push_back(box.bottom + 1);
  return pagerules::LowerMedian(bottoms);
}

// The glyphs of one line: boxed characters at their boxes, the others after the character before them
// (or, at the line's start, before the first boxed one) at the line's median width along the writing.
std::vector<Glyph> GlyphsOf(const std::vector<LineCharacter>& characters) {
  std::vector<Glyph> glyphs;
  int vertical = 0, boxed = 0;
  std::vector<int> extents, middles;
  std::vector<pagerules::Box> boxes;
  for (const LineCharacter& c : characters) {
    if (!c.place.hasBox) continue;
    ++boxed;
    vertical += c.place.vertical ? 1 : 0;
    boxes.push_back(c.place.box);
    middles.push_back((c.place.box.left + c.place.box.right + 1) / 2);
  }
  if (boxed == 0) return glyphs;
  const bool isVertical = 2 * vertical > boxed;
  for (const LineCharacter& c : characters) {
    if (!c.place.hasBox) continue;
    extents.push_back(c.place.box.Along(isVertical));
  }
  const int extent = std::max(1, pagerules::LowerMedian(extents));
  const int baseline = isVertical ? pagerules::LowerMedian(middles) : BaselineAcross(boxes);
  for (const LineCharacter& c : characters) {
    Glyph glyph;
    glyph.text = c.text;
    glyph.startsWord = c.startsWord;
    glyph.baseline = baseline;
    glyph.vertical = isVertical;
    if (c.place.hasBox) {
      // A glyph's right and bottom edges lie one past its last pixel.
      glyph.left = c.place.box.left;
      glyph.top = c.place.box.top;
      glyph.right = c.place.box.right + 1;
      glyph.bottom = c.place.box.bottom + 1;
    }
    glyphs.push_back(glyph);
  }
  auto hasBox = [&](std::vector<Glyph>::const_iterator it) {
    return characters[it - glyphs.begin()].place.hasBox;
  };
  // Characters without a box: after the one before, or before the first boxed one.
  auto firstBoxed = glyphs.begin();
  while (!hasBox(firstBoxed)) ++firstBoxed;  // there is one
  for (auto it = firstBoxed; it != glyphs.end(); ++it) {
    if (hasBox(it)) continue;
    const Glyph& before = *(it - 1);
    *it = Glyph{it->text,      before.left,     before.top,     before.right,
                before.bottom, before.baseline, it->startsWord, before.vertical};
    if (isVertical) {
      it->top = before.bottom;
      it->bottom = before.bottom + extent;
    } else {
      it->left = before.right;
      it->right = before.right + extent;
    }
  }
  for (auto it = firstBoxed; it != glyphs.begin(); --it) {
    Glyph& unplaced = *(it - 1);
    const Glyph& after = *it;
    unplaced = Glyph{unplaced.text, after.left,     after.top,           after.right,
                     after.bottom,  after.baseline, unplaced.startsWord, after.vertical};
    if (isVertical) {
      unplaced.bottom = after.top;
      unplaced.top = after.top - extent;
    } else {
      unplaced.right = after.left;
      unplaced.left = after.left - extent;
    }
  }
  return glyphs;
}

// The columns of ink of a region of vertical writing, left to right, each drawn in to its ink: runs of
// columns with ink, joined across a blank narrower than kColumnGapShareOfWidest of the widest run (the
// parts of a glyph such as 川 stay together).
constexpr int kColumnGapShareOfWidest = 4;  // a quarter
std::vector<Box> InkColumns(const pagerules::InkPicture& ink, const Box& region) {
  int widest = 0;
  for (const Box& run : pagerules::InkedRowRuns(ink, region, true)) widest = std::max(widest, run.Width());
  return pagerules::InkedRowRuns(ink, region, true, widest / kColumnGapShareOfWidest - 1);
}

// The glyphs of a vertical line set on its column of ink, as the cell rules place characters on a
// column: each on its cell when there are as many cells as characters, else an even share of the column.
std::vector<Glyph> GlyphsOnColumn(const std::vector<LineCharacter>& characters,
                                  const pagerules::InkPicture& ink, const Box& column) {
  std::vector<Glyph> glyphs;
  const std::vector<Box> places =
      pagerules::PlacesOnInk(ink, column, true, static_cast<int>(characters.size()));
  if (places.size() != characters.size()) return glyphs;
  for (size_t i = 0; i < characters.size(); ++i) {
    Glyph glyph;
    glyph.text = characters[i].text;
    glyph.startsWord = characters[i].startsWord;
    glyph.vertical = true;
    glyph.left = column.left;
    glyph.right = column.right + 1;
    glyph.top = places[i].top;
    glyph.bottom = places[i].bottom + 1;
    glyph.baseline = (column.left + column.right + 1) / 2;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The region of vertical writing that holds the middle of a character's box. A box without width or
// height (the recognisers' boxes of vertical lines may be such) may also lie beside its region: it takes
// the nearest region whose rows hold it, when no farther off than the region is wide. -1 for none.
int VerticalRegionOf(const std::vector<Box>& regions, const ElementPlace& place) {
  // The middle as of a box whose right and bottom lie one past its last pixel: a box of no width has
  // its middle on its left edge.
  const int x = (place.box.left + place.box.right + 1) / 2, y = (place.box.top + place.box.bottom + 1) / 2;
  int nearest = -1, nearestDistance = 0;
  for (size_t r = 0; r < regions.size(); ++r) {
    const Box& region = regions[r];
    if (y < region.top || y > region.bottom) continue;
    const int distance = x < region.left ? region.left - x : x > region.right ? x - region.right : 0;
    if (distance == 0) return static_cast<int>(r);
    if (!place.hasBox && distance <= region.right - region.left &&
        (nearest < 0 || distance < nearestDistance)) {
      nearest = static_cast<int>(r);
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Whether a character of the SDK's text stands for a record of its own: not a blank, a line end or a
// table's rule.
bool WantsRecord(char16_t c) {
  return !IsSpace(c) && c != u'\r' && c != u'\n' && !(c >= u'\u2500' && c <= u'\u257F');
}

// The code points of the text, each the first code unit of its character (a surrogate pair is one).
std::vector<char16_t> CodePointsOf(std::u16string_view text) {
  std::vector<char16_t> points;
  for (size_t i = 0; i < text.size();) {
    points.push_back(text[i]);
    i += (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
  }
  return points;
}

// An alignment of text and elements may cost (in elements skipped, or characters taking an element of the
// other kind) no more than one in this many elements, and at least 2; a text whose elements differ more
// is not the text of those elements.
constexpr size_t kElementsPerMismatch = 50;

// The elements of the text's code points when the SDK's result does not give one element per character
// (a record whose two-byte code its text export writes as two characters adds one to the text): text and
// elements aligned so that characters that want a record meet elements with a box, and blanks, line ends
// and rules meet elements without one, with the fewest elements or characters passed over (a band of
// shifts around the diagonal, as wide as the counts differ and 16 more). A character passed over, or one
// met by an element of the other kind, takes no box. Nothing when the alignment costs more than
// kElementsPerMismatch allows.
std::optional<std::vector<ElementPlace>> AlignedElements(const std::vector<char16_t>& points,
                                                         std::span<const ElementPlace> elements) {
  const long n = static_cast<long>(points.size()), m = static_cast<long>(elements.size());
  const size_t mostCost = std::max<size_t>(2, elements.size() / kElementsPerMismatch);
  if (static_cast<size_t>(std::labs(n - m)) > mostCost) return std::nullopt;
  const long band = std::labs(n - m) + 16;
  const long width = 2 * band + 1;
  // cost[i][k]: the least cost of aligning the first i characters with the first j = i + k - band
  // elements; move[i][k]: 0 both taken, 1 a character passed over, 2 an element passed over.
  constexpr int kUnreachable = 1 << 29;
  std::vector<int> cost(static_cast<size_t>((n + 1) * width), kUnreachable);
  std::vector<uint8_t> move(cost.size(), 0);
  auto at = [&](long i, long j) { return static_cast<size_t>(i * width + (j - i + band)); };
  auto inBand = [&](long i, long j) { return j >= 0 && j <= m && std::labs(j - i) <= band; };
  cost[at(0, 0)] = 0;
  for (long i = 0; i <= n; ++i) {
    for (long j = std::max(0L, i - band); j <= std::min(m, i + band); ++j) {
      const int here = cost[at(i, j)];
      if (here >= kUnreachable) continue;
      auto relax = [&](long ni, long nj, int step, uint8_t how) {
        if (ni > n || !inBand(ni, nj)) return;
        // Of alignments that cost the same, the one that passes over a character or element later wins:
        // an extra or missing element is taken to end its run of characters.
        const int before = cost[at(ni, nj)];
        if (here + step < before || (how != 0 && here + step == before)) {
          cost[at(ni, nj)] = here + step;
          move[at(ni, nj)] = how;
        }
      };
      if (i < n && j < m) relax(i + 1, j + 1, WantsRecord(points[i]) == elements[j].hasBox ? 0 : 1, 0);
      relax(i + 1, j, 1, 1);
      relax(i, j + 1, 1, 2);
    }
  }
  if (!inBand(n, m) || static_cast<size_t>(cost[at(n, m)]) > mostCost) return std::nullopt;
  std::vector<ElementPlace> aligned(points.size());
  for (long i = n, j = m; i > 0 || j > 0;) {
    const uint8_t how = move[at(i, j)];
    if (how == 0) {
      --i;
      --j;
      if (WantsRecord(points[i]) == elements[j].hasBox) aligned[static_cast<size_t>(i)] = elements[j];
    } else if (how == 1) {
      --i;
    } else {
      --j;
    }
  }
  return aligned;
}

}  // namespace

std::optional<SdkPlaces> ReadSdkResultPlaces(const win::Module& kvsdk, const std::string& imagePath) {
  auto openInfo = kvsdk.As<KvOpenInfo>("KVOCROpenInfo");
  auto layoutInfo = kvsdk.As<KvGetLayoutInfo>("KVOCRGetLayoutInfo");
  auto charInfo = kvsdk.As<KvGetCharInfo>("KVOCRGetCharInfo");
  auto closeInfo = kvsdk.As<KvCloseInfo>("KVOCRCloseInfo");
  // One object returned on every path, built in place: moved out of a second one, GCC's flow analysis took
  // its counts for unset.
  std::optional<SdkPlaces> places;
  if (openInfo == nullptr || layoutInfo == nullptr || charInfo == nullptr || closeInfo == nullptr) {
    return places;
  }
  if (openInfo(imagePath.c_str()) != KVOCR_OK) return places;
  std::vector<KVOCR_REGION> regions(kMaxRegions);
  int regionCount = 0;
  if (layoutInfo(kMaxRegions, &regionCount, regions.data()) == KVOCR_OK) {
    places.emplace();
    for (int r = 0; r < std::clamp(regionCount, 0, kMaxRegions); ++r) {
      const KVOCR_REGION& region = regions[static_cast<size_t>(r)];
      if (region.kind == kVerticalRegion)
        places->verticalRegions.push_back({region.left, region.top, region.right, region.bottom});
    }
    for (int position = 0;; ++position) {
      KVOCR_CHARINFO info{};
      const int answer = charInfo(position, &info);
      if (answer == KVOCR_ERR_PASTEND) break;
      ElementPlace place;
      if (answer == KVOCR_OK) {
        // The interface's right and bottom edges lie one past the character's last pixel.
        place.box = {info.left, info.top, info.right - 1, info.bottom - 1};
        place.hasBox = !place.box.Empty();
        place.verticalRegion = VerticalRegionOf(places->verticalRegions, place);
        place.vertical = place.verticalRegion >= 0;
        ++places->ratedCharacters;
        if (info.confidence == kSureConfidence) ++places->sureCharacters;
      } else if (answer != KVOCR_ERR_NOTCHAR) {
        places.reset();  // a damaged result: no places rather than wrong ones
        break;
      }
      places->elements.push_back(place);
    }
  }
  closeInfo();
  return places;
}

std::optional<std::vector<TextLine>> LinesWithPlaces(std::u16string_view text, const SdkPlaces& places,
                                                     const imaging::Image& page) {
  return LinesWithPlaces(text, places, InkOf(page));
}

std::optional<std::vector<TextLine>> LinesWithPlaces(std::u16string_view text, const SdkPlaces& places,
                                                     const pagerules::InkPicture& ink) {
  std::span<const ElementPlace> elements(places.elements);
  // One element per character, line ends included; otherwise the elements aligned to the text.
  const std::vector<char16_t> points = CodePointsOf(text);
  bool corresponding = points.size() == elements.size();
  for (size_t i = 0; corresponding && i < points.size(); ++i)
    corresponding = !((points[i] == u'\r' || points[i] == u'\n') && elements[i].hasBox);
  std::optional<std::vector<ElementPlace>> aligned;
  if (!corresponding) {
    aligned = AlignedElements(points, elements);
    if (!aligned) return std::nullopt;
    elements = *aligned;
  }
  std::vector<TextLine> lines = LinesOf(text);
  // The lines of each region of vertical writing with their characters, and whether any of them has a box.
  std::vector<std::vector<std::pair<size_t, std::vector<LineCharacter>>>> columnLines(
      places.verticalRegions.size());
  std::vector<bool> regionBoxed(places.verticalRegions.size(), false);
  // The text is split as LinesOf splits it: runs between line ends (CR, LF or CR LF), the empty ones
  // dropped; each kept run takes the glyphs of its characters.
  size_t lineIndex = 0;
  size_t element = 0;
  std::vector<LineCharacter> characters;
  bool run = false;  // characters (spaces included) since the last line end
  bool wordStarts = true;
  bool ruled = false;  // the run holds a table's rules
  auto endRun = [&]() {
    if (run) {
      if (lineIndex >= lines.size()) return false;
      const int region = characters.empty() ? -1 : characters.front().place.verticalRegion;
      if (region >= 0) {
        regionBoxed[static_cast<size_t>(region)] =
            regionBoxed[static_cast<size_t>(region)] ||
            std::any_of(characters.begin(), characters.end(),
                        [](const LineCharacter& c) { return c.place.hasBox; });
        columnLines[static_cast<size_t>(region)].emplace_back(lineIndex, characters);
      }
      TextLine& line = lines[lineIndex++];
      line.glyphs = GlyphsOf(characters);
      // A line of rules alone is placed with nothing to show.
      line.placed = !line.glyphs.empty() || (ruled && characters.empty());
    }
    characters.clear();
    run = false;
    wordStarts = true;
    ruled = false;
    return true;
  };
  for (size_t i = 0; i < text.size(); ++element) {
    if (element >= elements.size()) return std::nullopt;
    const ElementPlace& place = elements[element];
    const char16_t c = text[i];
    const size_t length = (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    if (c == u'\r' || c == u'\n') {
      if (place.hasBox || !endRun()) return std::nullopt;
    } else if (IsSpace(c)) {
      run = true;
      wordStarts = true;
    } else if (IsTableRule(c, place)) {
      // A rule between cells parts their words.
      run = true;
      ruled = true;
      wordStarts = true;
    } else {
      run = true;
      characters.push_back(LineCharacter{std::u16string(text.substr(i, length)),
                                         place.hasBox ? FittedToInk(place, ink) : place, wordStarts});
      wordStarts = false;
    }
    i += length;
  }
  if (element != elements.size() || !endRun() || lineIndex != lines.size()) return std::nullopt;
  for (size_t region = 0; region < columnLines.size(); ++region) {
    if (regionBoxed[region]) continue;
    const std::vector<Box> columns = InkColumns(ink, places.verticalRegions[region]);
    const auto& inRegion = columnLines[region];
    if (columns.size() != inRegion.size()) continue;
    // Vertical lines are read from right to left.
    for (size_t k = 0; k < inRegion.size(); ++k) {
      lines[inRegion[k].first].glyphs =
          GlyphsOnColumn(inRegion[k].second, ink, columns[columns.size() - 1 - k]);
    }
  }
  return lines;
}

}  // namespace ocrbridge
