// Connected components of ink: one raster labelling pass with label merging, a size filter that keeps
// letter-sized components, one-pixel smoothing, and the label lookups and collectors the later stages use.
#pragma once

#include <cstdint>
#include <span>

#include "LayoutBox.h"
#include "PageImage.h"

namespace textmill {

// Component size limits of the size filter: a component is kept when its pixel count, height and width
// lie within these bounds.
inline constexpr int32_t kMinComponentPixels = 4;
inline constexpr int32_t kMaxComponentPixels = 1200;
inline constexpr int32_t kMaxComponentSide = 100;

// Labels the ink of the page, keeps the components of letter size and sets keptCount, the component
// averages and labelLimit (one past the highest kept label; kComponentCapacity - 1 when none is kept).
// Returns 0, or -1 when the page already has a label map or a component table (only labelLimit is reset
// then) or when memory is short (what was allocated stays with the page).
int LabelComponents(PageImage& page);

// Clears every label map entry and resets every record to an empty root of its own label. Returns 0.
int ResetComponents(PageImage& page);

// The smallest label from `from` (at least 1) to kComponentCapacity - 1 whose record is unused, or 0.
uint32_t NewComponentLabel(const PageImage& page, uint32_t from = 1);

// Merges the larger of two labels into the smaller: widens the smaller's box, adds the larger's pixel
// count and points the larger's alias at the smaller. A label already merged into the smaller one, or
// merged with itself, changes nothing. Returns the smaller label.
uint32_t MergeLabels(PageImage& page, uint32_t a, uint32_t b);

// Stores `label` for (x, y); a non-zero label also counts the pixel in its record and widens its box.
// Returns the label, or 0 when nothing was stored or the label is 0.
uint32_t SetPixelLabel(PageImage& page, int32_t x, int32_t y, uint32_t label);

// The component of (x, y): the alias of its map entry when that is below labelLimit, else 0 (also
// outside the page and before labelling).
inline uint32_t GetLabel(const PageImage& page, int32_t x, int32_t y) {
  if (!InsidePage(page, x, y)) return 0;
  size_t at =
      static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(page.stride / page.channels);
  if (at >= page.labelMap.size()) return 0;
  uint32_t entry = page.labelMap[at];
  if (entry >= page.components.size()) return 0;
  uint32_t alias = static_cast<uint32_t>(page.components[entry].alias);
  return alias < page.labelLimit ? alias : 0;
}

// 1 when GetLabel is not 0, else 0.
inline int IsLabelled(const PageImage& page, int32_t x, int32_t y) { return GetLabel(page, x, y) != 0; }

// The record of a label; an empty record for a label outside the table.
const ComponentRecord& RecordOf(const PageImage& page, uint32_t label);

// Removes one-pixel spurs and fills one-pixel notches in place (a 3 x 3 window over the page). Returns 0.
int SmoothComponents(PageImage& page);

// Lists the distinct components met over x1 <= x < x2, y1 <= y < y2 (column by column from the left,
// top to bottom), as many as `list` holds, after clearing it. Returns the listed label with the largest
// pixel count (the first on a tie), or 0 when none was listed.
uint32_t ComponentsInRect(PageImage& page, const LayoutBox& box, std::span<int32_t> list);

// The same visit, listing only components whose whole box lies inside the closed rectangle of the box.
uint32_t ComponentsWithinRect(PageImage& page, const LayoutBox& box, std::span<int32_t> list);

// List helpers: clear the list; -1 when `key` is listed, else 0; entries before the first 0.
void ClearInts(std::span<int32_t> list);
int ListContains(int32_t key, std::span<const int32_t> list);
int CountListed(std::span<const int32_t> list);

}  // namespace textmill
