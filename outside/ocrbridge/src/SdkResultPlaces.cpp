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

bool Inside(const KVOCR_REGION& region, int x, int y) {
  return x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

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
    } else {
      glyph.right = glyph.bottom = -1;  // placed below
    }
    glyphs.push_back(glyph);
  }
  // Characters without a box: after the one before, or before the first boxed one.
  const auto firstBoxed =
      std::find_if(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return g.right >= 0; });
  for (auto it = firstBoxed; it != glyphs.end(); ++it) {
    if (it->right >= 0) continue;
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

}  // namespace

std::optional<std::vector<ElementPlace>> ReadSdkResultPlaces(const win::Module& kvsdk,
                                                             const std::string& imagePath) {
  auto openInfo = kvsdk.As<KvOpenInfo>("KVOCROpenInfo");
  auto layoutInfo = kvsdk.As<KvGetLayoutInfo>("KVOCRGetLayoutInfo");
  auto charInfo = kvsdk.As<KvGetCharInfo>("KVOCRGetCharInfo");
  auto closeInfo = kvsdk.As<KvCloseInfo>("KVOCRCloseInfo");
  if (openInfo == nullptr || layoutInfo == nullptr || charInfo == nullptr || closeInfo == nullptr) {
    return std::nullopt;
  }
  if (openInfo(imagePath.c_str()) != KVOCR_OK) return std::nullopt;
  std::optional<std::vector<ElementPlace>> elements;
  std::vector<KVOCR_REGION> regions(kMaxRegions);
  int regionCount = 0;
  if (layoutInfo(kMaxRegions, &regionCount, regions.data()) == KVOCR_OK) {
    regions.resize(static_cast<size_t>(std::clamp(regionCount, 0, kMaxRegions)));
    elements.emplace();
    for (int position = 0;; ++position) {
      KVOCR_CHARINFO info{};
      const int answer = charInfo(position, &info);
      if (answer == KVOCR_ERR_PASTEND) break;
      ElementPlace place;
      if (answer == KVOCR_OK && info.right > info.left && info.bottom > info.top) {
        place.hasBox = true;
        place.left = info.left;
        place.top = info.top;
        place.right = info.right;
        place.bottom = info.bottom;
        const int x = (info.left + info.right) / 2, y = (info.top + info.bottom) / 2;
        place.vertical = std::any_of(regions.begin(), regions.end(), [&](const KVOCR_REGION& region) {
          return region.kind == kVerticalRegion && Inside(region, x, y);
        });
      } else if (answer != KVOCR_OK && answer != KVOCR_ERR_NOTCHAR) {
        elements.reset();  // a damaged result: no places rather than wrong ones
        break;
      }
      elements->push_back(place);
    }
  }
  closeInfo();
  return elements;
}

std::optional<std::vector<TextLine>> LinesWithPlaces(std::u16string_view text,
                                                     std::span<const ElementPlace> elements,
                                                     const imaging::Image& page) {
  std::vector<TextLine> lines = LinesOf(text);
  // The text is split as LinesOf splits it: runs between line ends (CR, LF or CR LF), the empty ones
  // dropped; each kept run takes the glyphs of its characters.
  size_t lineIndex = 0;
  size_t element = 0;
  std::vector<LineCharacter> characters;
  bool run = false;  // characters (spaces included) since the last line end
  bool wordStarts = true;
  auto endRun = [&]() {
    if (run) {
      if (lineIndex >= lines.size()) return false;
      lines[lineIndex++].glyphs = GlyphsOf(characters);
    }
    characters.clear();
    run = false;
    wordStarts = true;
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
    } else {
      run = true;
      characters.push_back(LineCharacter{std::u16string(text.substr(i, length)),
                                         place.hasBox ? FittedToInk(place, page) : place, wordStarts});
      wordStarts = false;
    }
    i += length;
  }
  if (element != elements.size() || !endRun() || lineIndex != lines.size()) return std::nullopt;
  return lines;
}

}  // namespace ocrbridge
