// Segmentation list builders.
#include "SegmentationLists.h"

namespace glyphjp::testing {

kvx::_seg_lineinfo* SegmentationList::AddLine(Rect rect) {
  // A deque keeps earlier elements in place on emplace_back, so every pointer handed out stays
  // valid while the list lives.
  kvx::_seg_lineinfo* line = &lines_.emplace_back();
  line->left = rect.left;
  line->top = rect.top;
  line->right = rect.right;
  line->bottom = rect.bottom;
  return line;
}

kvx::_seg_charinfo* SegmentationList::AddBox(kvx::_seg_lineinfo* line, Rect rect, int32_t attributes) {
  kvx::_seg_charinfo* box = &boxes_.emplace_back();
  box->left = rect.left;
  box->top = rect.top;
  box->right = rect.right;
  box->bottom = rect.bottom;
  box->attributes = attributes;
  // Consecutive boxes on the same line are linked straight after `last_`; a box for another line
  // walks that line's chain to its end.
  if (line == lastLine_) {
    last_->next = box;
  } else {
    kvx::_seg_charinfo** slot = &line->boxes;
    while (*slot) slot = &(*slot)->next;
    *slot = box;
  }
  last_ = box;
  lastLine_ = line;
  ++line->boxCount;
  return box;
}

Rect TurnToVertical(Rect h, int32_t lineTop, int32_t right) {
  // Example: h = (10, 5, 20, 15), lineTop 0, right 100 gives x2 = 95 and the rectangle (85, 10,
  // 95, 20).
  const int32_t x2 = right - (h.top - lineTop);
  return Rect{x2 - (h.bottom - h.top), h.left, x2, h.right};
}

}  // namespace glyphjp::testing
