// The character-box line set of a text column: the column's text lines, each with its character boxes
// in reading order, grouped into segments (runs of boxes). An interactive layout editor builds it from a
// segmenter's lines and edits the boxes; nothing in the recognition path reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "CRect.h"

namespace kvsdk {

// Flags of boxes and segments: found by the segmenter, or drawn or changed by editing.
inline constexpr uint8_t kBoxFound = 1;
inline constexpr uint8_t kBoxEdited = 129;

struct CharBoxRecord {
  CRect rect;  // inclusive edges
  uint8_t flag = kBoxFound;
  uint8_t attribute = 0;
};

struct BoxSegment {
  int32_t firstBox = 0;
  int32_t boxCount = 0;
  int32_t reserved = 0;
  int32_t flag = kBoxFound;
};

struct BoxLine {
  // A line holds at most this many boxes (its box array has room for one more).
  static constexpr size_t kMaxBoxes = 299;

  std::vector<BoxSegment> segments;
  std::vector<CharBoxRecord> boxes;
  CRect rect;
  int32_t value1 = 32;
  int32_t value2 = 32;

  // The segment holding box `box`, or -1.
  int SegmentOf(int box) const;
  // Inserts a box at `at` into the segment `segment` (which grows by one) and shifts the later segments.
  void InsertBox(int at, int segment, const CharBoxRecord& box);
  // Removes box `at`; a segment left empty goes.
  void RemoveBox(int at);
  // Grows the line's rectangle to hold `r`.
  void Include(const CRect& r);
};

using BoxLineSet = std::vector<BoxLine>;

// The smallest rectangle holding both.
CRect UnionOf(const CRect& a, const CRect& b);
// Whether the two inclusive rectangles share a pixel.
bool SharesPixels(const CRect& a, const CRect& b);

}  // namespace kvsdk
