// Character-box lines: keeping a line's segments in step with its boxes.
#include "CharBoxLines.h"

#include <algorithm>

namespace kvsdk {

CRect UnionOf(const CRect& a, const CRect& b) {
  // Edges are inclusive, so the union keeps the outer edges of both rectangles.
  return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

bool SharesPixels(const CRect& a, const CRect& b) {
  // Because edges are inclusive, touching counts: a.right 10 and b.left 10 share the pixel column
  // 10.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int BoxLine::SegmentOf(int box) const {
  for (size_t s = 0; s < segments.size(); ++s) {
    // Each segment covers the half-open range [firstBox, firstBox+boxCount); the first segment
    // that matches is returned.
    if (box >= segments[s].firstBox && box < segments[s].firstBox + segments[s].boxCount)
      return static_cast<int>(s);
  }
  return -1;
}

void BoxLine::InsertBox(int at, int segment, const CharBoxRecord& box) {
  // Neither index is checked, and neither is kMaxBoxes; callers must keep them valid.
  boxes.insert(boxes.begin() + at, box);
  segments[static_cast<size_t>(segment)].boxCount += 1;
  for (size_t s = static_cast<size_t>(segment) + 1; s < segments.size(); ++s) segments[s].firstBox += 1;
}

void BoxLine::RemoveBox(int at) {
  const int segment = SegmentOf(at);
  boxes.erase(boxes.begin() + at);
  // A box outside every segment is erased without shifting any segment.
  if (segment < 0) return;
  for (size_t s = static_cast<size_t>(segment) + 1; s < segments.size(); ++s) segments[s].firstBox -= 1;
  // Later segments are shifted first, so erasing the emptied segment leaves their offsets right.
  if (--segments[static_cast<size_t>(segment)].boxCount == 0) segments.erase(segments.begin() + segment);
}

void BoxLine::Include(const CRect& r) { rect = UnionOf(rect, r); }

}  // namespace kvsdk
