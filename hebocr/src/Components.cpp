// Labelling, size filter, smoothing and component collectors.
#include "Components.h"

#include <algorithm>
#include <new>

namespace textmill {
namespace {

// Used only as the starting value of labelLimit, which LabelComponents keeps when no component
// survives the size filter.
constexpr uint32_t kLabellingLimit = kComponentCapacity - 1;

size_t MapIndex(const PageImage& page, int32_t x, int32_t y) {
  // The map holds one entry per pixel of the full row, padding included, so its row width is
  // stride / channels rather than width.
  return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(page.stride / page.channels);
}

// The alias of the map entry of (x, y), 0 outside the page: the neighbour value of the raster pass.
uint32_t NeighbourValue(const PageImage& page, int32_t x, int32_t y) {
  if (!InsidePage(page, x, y)) return 0;
  // One alias step only: a pixel whose record was merged reads as the label it was merged into,
  // while a dropped record reads as 0 like background.
  return static_cast<uint32_t>(page.components[page.labelMap[MapIndex(page, x, y)]].alias);
}

void SetGrey(PageImage& page, int32_t x, int32_t y, uint8_t grey) {
  for (int32_t c = 0; c < page.channels; ++c) SetPixelValue(page, x, y, c, grey);
}

}  // namespace

const ComponentRecord& RecordOf(const PageImage& page, uint32_t label) {
  static const ComponentRecord kEmpty{};
  // Labels past the table, including every label when the table was never allocated, read as a
  // zero record, so callers can look up any label without a bounds check.
  return label < page.components.size() ? page.components[label] : kEmpty;
}

int ResetComponents(PageImage& page) {
  std::fill(page.labelMap.begin(), page.labelMap.end(), 0u);
  for (size_t i = 0; i < page.components.size(); ++i) {
    // x1 and y1 start at the page size and x2 and y2 at 0, so the first pixel a record gets sets
    // its box. Every record, label 0 included, starts as its own alias.
    page.components[i] = ComponentRecord{page.width, page.height, 0, 0, 0, 0, 0, static_cast<int32_t>(i)};
  }
  return 0;
}

// Returns the first label from `from` (at least 1) whose record has no pixels, or 0 when none is
// left below the capacity; a pixel then given 0 stays unlabelled.
uint32_t NewComponentLabel(const PageImage& page, uint32_t from) {
  const uint32_t end = std::min<uint32_t>(kComponentCapacity, static_cast<uint32_t>(page.components.size()));
  for (uint32_t label = std::max(from, 1u); label < end; ++label) {
    if (page.components[label].pixelCount == 0) return label;
  }
  return 0;
}

uint32_t MergeLabels(PageImage& page, uint32_t a, uint32_t b) {
  const uint32_t lo = std::min(a, b);
  const uint32_t hi = std::max(a, b);
  // The lower label always survives. For example, merging 7 into 3 widens record 3's box to cover
  // both, adds 7's count to 3's, and points 7's alias at 3.
  if (hi >= page.components.size()) return lo;
  ComponentRecord& low = page.components[lo];
  const ComponentRecord& high = page.components[hi];
  // A label merged with itself (left and upper-left neighbours of one component), or with the record it
  // was already merged into, brings no new pixels: counting them again would make a letter of a few
  // hundred pixels look like a blot above the size filter's limit.
  if (lo == hi || static_cast<uint32_t>(high.alias) == lo) return lo;
  low.x1 = std::min(low.x1, high.x1);
  low.y1 = std::min(low.y1, high.y1);
  low.x2 = std::max(low.x2, high.x2);
  low.y2 = std::max(low.y2, high.y2);
  low.pixelCount += high.pixelCount;
  page.components[hi].alias = static_cast<int32_t>(lo);
  return lo;
}

uint32_t SetPixelLabel(PageImage& page, int32_t x, int32_t y, uint32_t label) {
  // Label 0 only clears the map entry and touches no record; a label beyond the table or a point
  // off the page changes nothing and gives 0.
  if (!InsidePage(page, x, y) || label >= kComponentCapacity || label >= page.components.size()) return 0;
  const size_t at = MapIndex(page, x, y);
  if (at >= page.labelMap.size()) return 0;
  page.labelMap[at] = label;
  if (label == 0) return 0;
  ComponentRecord& r = page.components[label];
  r.pixelCount += 1;
  r.x1 = std::min(r.x1, x);
  r.y1 = std::min(r.y1, y);
  r.x2 = std::max(r.x2, x);
  r.y2 = std::max(r.y2, y);
  return label;
}

int LabelComponents(PageImage& page) {
  page.labelLimit = kLabellingLimit;
  // Only one labelling per page: it fails with -1 if the map or table already exists, or if either
  // cannot be allocated.
  if (!page.labelMap.empty() || !page.components.empty()) return -1;
  try {
    page.labelMap.assign(static_cast<size_t>(page.height) * static_cast<size_t>(page.stride / page.channels),
                         0u);
    page.components.resize(kComponentCapacity);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  ResetComponents(page);

  // Raster pass. Labels are never reused while it runs (merged records keep their counts), so the
  // search for a free label can resume where the last one was found.
  uint32_t freeFrom = 1;
  const double pagePixels = static_cast<double>(page.height) * static_cast<double>(page.width);
  // Row 0 and column 0 are never visited, so their ink is never labelled.
  for (int32_t y = 1; y < page.height; ++y) {
    for (int32_t x = 1; x < page.width; ++x) {
      // Progress covers 0 to 127 over this pass.
      page.progress = static_cast<uint8_t>((static_cast<double>(y) * page.width + x) / pagePixels * 127.0);
      if (!IsInk(page, x, y)) continue;
      uint32_t l = NeighbourValue(page, x - 1, y);
      uint32_t u = NeighbourValue(page, x, y - 1);
      uint32_t ul = NeighbourValue(page, x - 1, y - 1);
      uint32_t ur = NeighbourValue(page, x + 1, y - 1);
      uint32_t label;
      if (l != 0) {
        // With a left neighbour the pixel joins it, first merging in whichever differing upper
        // neighbour touches it, so the surviving label is the lowest of them.
        if (u != 0 && ul != 0 && l != u) {
          MergeLabels(page, l, u);
          label = MergeLabels(page, l, ul);
        } else if (u != 0 && ul == 0 && l != u) {
          label = MergeLabels(page, l, u);
        } else if (u == 0 && ul != 0 && l != ul) {
          label = MergeLabels(page, l, ul);
        } else if (u == 0 && ul == 0 && ur != 0 && l != ur) {
          label = MergeLabels(page, l, ur);
        } else {
          label = l;
        }
      } else {
        // Without a left neighbour, an upper and an upper-right neighbour not joined by an
        // upper-left one are merged here, since this pixel is the first to join them.
        if (u != 0 && ul == 0 && ur != 0 && u != ur) u = MergeLabels(page, u, ur);
        if (u != 0) {
          label = u;
        } else if (ul != 0) {
          label = ul;
        } else if (ur != 0) {
          label = ur;
        } else {
          label = NewComponentLabel(page, freeFrom);
          if (label != 0) freeFrom = label;
        }
      }
      SetPixelLabel(page, x, y, label);
    }
  }

  // Size filter.
  uint64_t sumWidth = 0, sumHeight = 0, sumPixels = 0;
  page.keptCount = 0;
  page.avgComponentWidth = page.avgComponentHeight = page.avgComponentPixels = 0;
  for (uint32_t j = 1; j < kComponentCapacity; ++j) {
    ComponentRecord& r = page.components[j];
    // Merged records lose their counts here so they can never be mistaken for live components
    // later; their alias still leads the map to the survivor.
    if (static_cast<uint32_t>(r.alias) != j) {
      r.pixelCount = 0;
      continue;
    }
    r.height = r.y2 - r.y1;
    r.width = r.x2 - r.x1;
    // Records never used fail here too, since their height is 0 minus the page height. Alias 0
    // makes the relabel below erase the pixels of every dropped record.
    if (r.pixelCount < kMinComponentPixels || r.height < 1 || r.width < 1 ||
        r.pixelCount > kMaxComponentPixels || r.height > kMaxComponentSide || r.width > kMaxComponentSide) {
      r.alias = 0;
      continue;
    }
    sumWidth += static_cast<uint64_t>(r.width);
    sumHeight += static_cast<uint64_t>(r.height);
    sumPixels += static_cast<uint64_t>(r.pixelCount);
    page.keptCount += 1;
    // One past the kept label, so that the highest kept component still reads as a component.
    page.labelLimit = j + 1;
  }
  if (page.keptCount != 0) {
    // Integer means over kept components; all three stay 0 when none is kept.
    page.avgComponentWidth = static_cast<uint32_t>(sumWidth / page.keptCount);
    page.avgComponentHeight = static_cast<uint32_t>(sumHeight / page.keptCount);
    page.avgComponentPixels = static_cast<uint32_t>(sumPixels / page.keptCount);
  }

  // Relabel: one alias step for every pixel.
  for (uint32_t& entry : page.labelMap) entry = static_cast<uint32_t>(page.components[entry].alias);
  return 0;
}

int SmoothComponents(PageImage& page) {
  auto ink = [&page](int32_t x, int32_t y) { return IsInk(page, x, y) != 0; };
  for (int32_t y = 1; y < page.height; ++y) {
    for (int32_t x = 1; x < page.width; ++x) {
      // The 3 x 3 window spans columns x to x + 2 and rows y to y + 2, centred on (cx, cy);
      // changes are made in place, so later windows in the same pass already see them.
      const int32_t cx = x + 1, cy = y + 1;
      if (!InsidePage(page, cx, cy)) continue;
      const bool tl = ink(x, y), tm = ink(cx, y), tr = ink(x + 2, y);
      const bool ml = ink(x, cy), mm = ink(cx, cy), mr = ink(x + 2, cy);
      const bool bl = ink(x, y + 2), bm = ink(cx, y + 2), br = ink(x + 2, y + 2);
      if (!mm) {
        // A white centre is filled when ink closes three sides of the window, such as the whole
        // left column plus the cells above and below the centre.
        const bool fill = (tl && ml && bl && tm && bm) || (tr && mr && br && tm && bm) ||
                          (tl && tm && tr && ml && mr) || (bl && bm && br && ml && mr);
        if (fill) {
          SetGrey(page, cx, cy, 0);
          uint32_t label = GetLabel(page, cx, y);
          // The filled pixel takes the label above it, else the one below; if both are 0 the pixel
          // becomes ink with no label.
          if (label == 0) label = GetLabel(page, cx, y + 2);
          SetPixelLabel(page, cx, cy, label);
        }
      } else {
        // An ink centre is erased when three sides of the window are white, which trims one-pixel
        // spurs.
        const bool clear = (!tl && !ml && !bl && !tm && !bm) || (!tr && !mr && !br && !tm && !bm) ||
                           (!tl && !tm && !tr && !ml && !mr) || (!bl && !bm && !br && !ml && !mr);
        if (clear) {
          SetGrey(page, cx, cy, 255);
          const size_t at = MapIndex(page, cx, cy);
          if (at < page.labelMap.size()) page.labelMap[at] = 0;
        }
      }
    }
  }
  return 0;
}

void ClearInts(std::span<int32_t> list) { std::fill(list.begin(), list.end(), 0); }

int ListContains(int32_t key, std::span<const int32_t> list) {
  // Nonzero (-1) means the key is present.
  return std::find(list.begin(), list.end(), key) != list.end() ? -1 : 0;
}

int CountListed(std::span<const int32_t> list) {
  int n = 0;
  while (n < static_cast<int>(list.size()) && list[static_cast<size_t>(n)] != 0) ++n;
  return n;
}

namespace {

// The shared visit of the two collectors; `accept` decides whether a met label may be listed.
template <typename Accept>
uint32_t CollectComponents(PageImage& page, const LayoutBox& box, std::span<int32_t> list, Accept accept) {
  ClearInts(list);
  if (!page.components.empty()) page.components[0].pixelCount = 0;
  size_t listed = 0;
  // Column by column, with the box half-open (x1 up to but excluding x2); the scan stops once the
  // list is full.
  for (int32_t x = box.x1; x < box.x2 && listed < list.size(); ++x) {
    for (int32_t y = box.y1; y < box.y2 && listed < list.size(); ++y) {
      const uint32_t label = GetLabel(page, x, y);
      if (label == 0) continue;
      const int32_t key = static_cast<int32_t>(label);
      if (ListContains(key, list.first(listed)) != 0 || !accept(RecordOf(page, label))) continue;
      list[listed++] = key;
    }
  }
  uint32_t best = 0;
  int32_t bestCount = -1;
  for (size_t i = 0; i < listed; ++i) {
    const uint32_t label = static_cast<uint32_t>(list[i]);
    // Strict comparison keeps the first listed label on ties; with nothing listed the result is 0.
    if (RecordOf(page, label).pixelCount > bestCount) {
      best = label;
      bestCount = RecordOf(page, label).pixelCount;
    }
  }
  return best;
}

}  // namespace

uint32_t ComponentsInRect(PageImage& page, const LayoutBox& box, std::span<int32_t> list) {
  return CollectComponents(page, box, list, [](const ComponentRecord&) { return true; });
}

uint32_t ComponentsWithinRect(PageImage& page, const LayoutBox& box, std::span<int32_t> list) {
  return CollectComponents(page, box, list, [&box](const ComponentRecord& r) {
    // Compares inclusively, so a component ending on column x2 or row y2 still counts as within,
    // though that column and row are not scanned.
    return box.x1 <= r.x1 && r.x2 <= box.x2 && box.y1 <= r.y1 && r.y2 <= box.y2;
  });
}

}  // namespace textmill
