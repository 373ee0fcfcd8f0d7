// Builders of segmentation lists for the tests: they own every node they hand out.
#pragma once

#include <cstdint>
#include <deque>

#include "kvexchange.h"

namespace glyphjp::testing {

struct Rect {
  int32_t left, top, right, bottom;
};

class SegmentationList {
 public:
  kvx::_seg_lineinfo* AddLine(Rect rect);
  // Appends a box; its count goes into the line's box count.
  kvx::_seg_charinfo* AddBox(kvx::_seg_lineinfo* line, Rect box, int32_t attributes = 0);

 private:
  std::deque<kvx::_seg_lineinfo> lines_;
  std::deque<kvx::_seg_charinfo> boxes_;
  kvx::_seg_charinfo* last_ = nullptr;
  kvx::_seg_lineinfo* lastLine_ = nullptr;
};

// The same line turned for vertical writing: along becomes down the page, across runs leftwards from
// `right`. A horizontal box (x1, y1, x2, y2) in a line starting at `top` becomes the vertical box whose
// right edge lies (y1 - top) left of `right`, with its rows x1 ... x2.
Rect TurnToVertical(Rect horizontal, int32_t lineTop, int32_t right);

}  // namespace glyphjp::testing
