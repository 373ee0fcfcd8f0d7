// The SDK's character places joined to its text.
#include "SdkResultPlaces.h"

#include <algorithm>

#include "EngineTextFile.h"
#include "kvsdk.h"

namespace ocrbridge {
namespace {

using KvOpenInfo = decltype(&KVOCROpenInfo);
using KvGetLayoutInfo = decltype(&KVOCRGetLayoutInfo);
using KvGetCharInfo = decltype(&KVOCRGetCharInfo);
using KvCloseInfo = decltype(&KVOCRCloseInfo);

// The interface's region kind of vertical text.
constexpr int32_t kVerticalRegion = 1;
// More regions than any page's layout holds.
constexpr int kMaxRegions = 4096;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The SDK draws a recognised table's rules into its text in box-drawing characters that have no record:
// drawn at the left of a line, spread over it or after the text before them, they would sit where
// nothing is printed and run through the cells' words, so they stay out of the text layer.
bool IsTableRule(char16_t c, const ElementPlace& place) {
  return !place.hasBox && c >= u'\u2500' && c <= u'\u257F';
}

int Median(std::vector<int> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The box drawn in to the ink inside it (pixels darker than mid-grey); a box without ink is kept.
ElementPlace FittedToInk(ElementPlace place, const imaging::Image& page) {
  const int left = std::max(place.left, 0), right = std::min(place.right, page.Width());
  const int top = std::max(place.top, 0), bottom = std::min(place.bottom, page.Height());
  int inkLeft = right, inkRight = 0, inkTop = bottom, inkBottom = 0;
  bool inked = false;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // Pixel rows count from the bottom.
      if (imaging::GreyOf(page.GetPixelColor(x, page.Height() - 1 - y)) >= 128) continue;
      inked = true;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x + 1);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y + 1);
    }
  }
  if (!inked) return place;
  place.left = inkLeft;
  place.right = inkRight;
  place.top = inkTop;
  place.bottom = inkBottom;
  return place;
}

// One character of a line as it is read: its text, its element and whether a word starts with it.
struct LineCharacter {
  std::u16string text;
  ElementPlace place;
  bool startsWord;
};

// The glyphs of one line: boxed characters at their boxes, the others after the character before them
// (or, at the line's start, before the first boxed one) at the line's median width along the writing.
std::vector<Glyph> GlyphsOf(const std::vector<LineCharacter>& characters) {
  std::vector<Glyph> glyphs;
  int vertical = 0, boxed = 0;
  std::vector<int> extents, bottoms, middles;
  for (const LineCharacter& c : characters) {
    if (!c.place.hasBox) continue;
    ++boxed;
    vertical += c.place.vertical ? 1 : 0;
    bottoms.push_back(c.place.bottom);
    middles.push_back((c.place.left + c.place.right) / 2);
  }
  if (boxed == 0) return glyphs;
  const bool isVertical = 2 * vertical > boxed;
  for (const LineCharacter& c : characters) {
    if (!c.place.hasBox) continue;
    extents.push_back(isVertical ? c.place.bottom - c.place.top : c.place.right - c.place.left);
  }
  const int extent = std::max(1, Median(extents));
  const int baseline = isVertical ? Median(middles) : Median(bottoms);
  for (const LineCharacter& c : characters) {
    Glyph glyph;
    glyph.text = c.text;
    glyph.startsWord = c.startsWord;
    glyph.baseline = baseline;
    glyph.vertical = isVertical;
    if (c.place.hasBox) {
      glyph.left = c.place.left;
      glyph.top = c.place.top;
      glyph.right = c.place.right;
      glyph.bottom = c.place.bottom;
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

// The columns of ink of a region of vertical writing: runs of columns with a pixel darker than mid-grey,
// gaps of less than a quarter of the widest run closed (the parts of a glyph such as 川 stay together),
// each with its first and last inked row; left to right.
std::vector<PageRegion> InkColumns(const imaging::Image& page, const PageRegion& region) {
  std::vector<PageRegion> columns;
  const int left = std::max(region.left, 0), right = std::min(region.right, page.Width() - 1);
  const int top = std::max(region.top, 0), bottom = std::min(region.bottom, page.Height() - 1);
  for (int x = left; x <= right; ++x) {
    int first = -1, last = -1;
    for (int y = top; y <= bottom; ++y) {
      if (imaging::GreyOf(page.GetPixelColor(x, page.Height() - 1 - y)) >= 128) continue;
      if (first < 0) first = y;
      last = y;
    }
    if (first < 0) continue;
    if (!columns.empty() && columns.back().right == x - 1) {
      PageRegion& column = columns.back();
      column.right = x;
      column.top = std::min(column.top, first);
      column.bottom = std::max(column.bottom, last);
    } else {
      columns.push_back({x, first, x, last});
    }
  }
  int widest = 0;
  for (const PageRegion& column : columns) widest = std::max(widest, column.right - column.left + 1);
  std::vector<PageRegion> joined;
  for (const PageRegion& column : columns) {
    if (!joined.empty() && column.left - joined.back().right - 1 < widest / 4) {
      PageRegion& last = joined.back();
      last.right = column.right;
      last.top = std::min(last.top, column.top);
      last.bottom = std::max(last.bottom, column.bottom);
    } else {
      joined.push_back(column);
    }
  }
  return joined;
}

// The glyphs of a vertical line set on its column of ink: each character an even share of the column's
// height, in order from its top.
std::vector<Glyph> GlyphsOnColumn(const std::vector<LineCharacter>& characters, const PageRegion& column) {
  std::vector<Glyph> glyphs;
  const int count = static_cast<int>(characters.size());
  const int height = column.bottom - column.top + 1;
  for (int i = 0; i < count; ++i) {
    const LineCharacter& c = characters[static_cast<size_t>(i)];
    Glyph glyph;
    glyph.text = c.text;
    glyph.startsWord = c.startsWord;
    glyph.vertical = true;
    glyph.left = column.left;
    glyph.right = column.right + 1;
    glyph.top = column.top + height * i / count;
    glyph.bottom = column.top + height * (i + 1) / count;
    glyph.baseline = (column.left + column.right + 1) / 2;
    glyphs.push_back(glyph);
  }
  return glyphs;
}

// The region of vertical writing that holds the middle of a character's box. A box without width or
// height (the recognisers' boxes of vertical lines may be such) may also lie beside its region: it takes
// the nearest region whose rows hold it, when no farther off than the region is wide. -1 for none.
int VerticalRegionOf(const std::vector<PageRegion>& regions, const ElementPlace& place) {
  const int x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
  int nearest = -1, nearestDistance = 0;
  for (size_t r = 0; r < regions.size(); ++r) {
    const PageRegion& region = regions[r];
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

}  // namespace

std::optional<SdkPlaces> ReadSdkResultPlaces(const win::Module& kvsdk, const std::string& imagePath) {
  auto openInfo = kvsdk.As<KvOpenInfo>("KVOCROpenInfo");
  auto layoutInfo = kvsdk.As<KvGetLayoutInfo>("KVOCRGetLayoutInfo");
  auto charInfo = kvsdk.As<KvGetCharInfo>("KVOCRGetCharInfo");
  auto closeInfo = kvsdk.As<KvCloseInfo>("KVOCRCloseInfo");
  if (openInfo == nullptr || layoutInfo == nullptr || charInfo == nullptr || closeInfo == nullptr) {
    return std::nullopt;
  }
  if (openInfo(imagePath.c_str()) != KVOCR_OK) return std::nullopt;
  std::optional<SdkPlaces> places;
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
        place.hasBox = info.right > info.left && info.bottom > info.top;
        place.left = info.left;
        place.top = info.top;
        place.right = info.right;
        place.bottom = info.bottom;
        place.verticalRegion = VerticalRegionOf(places->verticalRegions, place);
        place.vertical = place.verticalRegion >= 0;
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
  const std::span<const ElementPlace> elements(places.elements);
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
                                         place.hasBox ? FittedToInk(place, page) : place, wordStarts});
      wordStarts = false;
    }
    i += length;
  }
  if (element != elements.size() || !endRun() || lineIndex != lines.size()) return std::nullopt;
  for (size_t region = 0; region < columnLines.size(); ++region) {
    if (regionBoxed[region]) continue;
    const std::vector<PageRegion> columns = InkColumns(page, places.verticalRegions[region]);
    const auto& inRegion = columnLines[region];
    if (columns.size() != inRegion.size()) continue;
    // Vertical lines are read from right to left.
    for (size_t k = 0; k < inRegion.size(); ++k) {
      lines[inRegion[k].first].glyphs = GlyphsOnColumn(inRegion[k].second, columns[columns.size() - 1 - k]);
    }
  }
  return lines;
}

}  // namespace ocrbridge
