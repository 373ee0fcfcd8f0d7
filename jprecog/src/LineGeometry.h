// Line boxes and line geometry: a segmented line's boxes in line coordinates (along the text and across
// it, so horizontal and vertical lines follow one set of rules), the line's typical character sizes, and
// what the recognition walk derives per box (gap kind, line-start flag, physical size, small position).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "kvexchange.h"

namespace glyphjp {

// Room of the per-line work arrays: boxes loaded from one line, and characters emitted for it.
inline constexpr int kMaxLineBoxes = 500;
inline constexpr int kMaxEmittedBoxes = 1000;

// Box types (the low 7 bits of the attribute byte).
inline constexpr uint8_t kTypeSpace = 0x20;
inline constexpr uint8_t kTypeKnownFirst = 0x21;  // 0x21 ... 0x7D: an ASCII character the segmenter knows
inline constexpr uint8_t kTypeKnownLast = 0x7D;
inline constexpr uint8_t kAttributeVertical = 0x80;

// One box in line coordinates. Along runs with the text; across runs across the line (down in
// horizontal text, leftwards from the line's right edge in vertical text).
struct BoxRecord {
  int16_t lineAcross;      // horizontal: line top; vertical: line right
  uint16_t lineThickness;  // the line's across size
  uint16_t lineBoxCount;   // boxes loaded from the line
  uint16_t indexInLine;
  uint8_t attribute;    // the low byte of the box's attribute word
  int16_t acrossStart;  // horizontal: y1; vertical: x2
  int16_t alongStart;   // horizontal: x1; vertical: y1
  uint16_t acrossExtent;
  uint16_t alongExtent;
  int16_t lineAlongStart;  // horizontal: line left; vertical: line top
  uint16_t carriedFlag;    // 0x100 when bit 8 of the box's attribute word is set

  uint8_t type() const { return attribute & 0x7F; }
  bool vertical() const { return (attribute & kAttributeVertical) != 0; }
};

// The typical sizes of one line.
struct LineMetrics {
  int count = 0;
  int thickness = 0;
  int acrossStart = 0;  // horizontal: line top and bottom; vertical: line left and right
  int acrossEnd = 0;
  int e = 0;   // typical along size
  int s = 0;   // typical across size
  int hc = 0;  // half across size
  int tc = 0;  // two-thirds across size
  int he = 0;  // half along size
  int te = 0;  // two-thirds along size
};

// The work arrays of one line: its BoxRecords and the per-box values.
struct LineWork {
  int count = 0;
  std::array<BoxRecord, kMaxLineBoxes> boxes{};
  std::array<int, kMaxLineBoxes> acrossSize{};
  std::array<int, kMaxLineBoxes> pitch{};
  std::array<int, kMaxLineBoxes> topOffset{};
  std::array<int, kMaxLineBoxes> bottomOffset{};
  std::array<int, kMaxLineBoxes> midMark{};
  std::array<int, kMaxLineBoxes> gap{};
};

// Loads a line's boxes (at most kMaxLineBoxes) into `work` with their per-box values, and the line's
// thickness and across start and end into `metrics`. Returns the number loaded; 0 for a null line, a
// line without boxes, or one whose box list ends before its box count.
int LoadLineBoxes(const kvx::_seg_lineinfo* line, LineMetrics& metrics, LineWork& work);

// Fills the typical sizes of `metrics` from the loaded boxes' across sizes and pitches.
void ComputeLineMetrics(LineMetrics& metrics, const LineWork& work);

// The mean and size of the largest cluster of close values. Returns 1.
int DominantSize(std::span<const int> values, int& mean, int& size);

// The gap kind of box i: the indent of box 0 in steps of e + 2 (0, 2, 4, ...); for later boxes 2 after a
// gap wider than 2e, 1 after one wider than (e + 2) / 3, else 0.
int GapKind(const LineWork& work, const LineMetrics& metrics, int i);

// The page size of a box: width across the page and height down it.
struct PhysicalSize {
  int width;
  int height;
};
PhysicalSize PhysicalSizeOf(const BoxRecord& box);

// The metrics the rules read for a box: for a vertical box the half and two-thirds sizes are exchanged,
// so that they refer to the physical height and width; e and s never are.
LineMetrics MetricsForBox(const LineMetrics& metrics, const BoxRecord& box);

// Whether box i (> 0) sits in the small position against box i - 1: low in horizontal text, narrower
// on the left with right edges level in vertical text.
bool SmallPosition(const LineWork& work, const LineMetrics& metrics, int i);

// The line-start flag of the characters of a line: set when the line's first box comes after characters
// pushed earlier in the call, and kept pending until the line's first character is pushed, so that
// boxes that push nothing (spaces) do not lose it.
class LineStartFlag {
 public:
  // The flag for box `indexInLine` when `ringCounter` characters were pushed so far in the call.
  bool ForBox(int indexInLine, int ringCounter) {
    if (indexInLine == 0) pending_ = ringCounter != 0;
    return pending_;
  }
  // A character of the line was pushed.
  void Pushed() { pending_ = false; }

 private:
  bool pending_ = false;
};

}  // namespace glyphjp
