// CNCRec: the connected components of black pixels of a 1-bit page image (working layout: top row first,
// rows of (width + 7) / 8 bytes, set bit black), each reported as a bounding box. Rows are labelled a byte
// at a time as runs of black pixels (gaps of one or two white pixels inside a byte are bridged), linked
// 8-connected to the runs of the row above; boxes come out in the order of each component's first run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kvsdk {

struct NCBox {
  int32_t left;
  int32_t top;
  int32_t right;   // inclusive
  int32_t bottom;  // inclusive
  int32_t pixels;  // pixels covered by the component's runs (bridged gaps included)
  NCBox* link;     // during MergeBoxes: the box that absorbed this one, or itself when dropped; else null
};

struct NCRun {
  int32_t first;  // first and last pixel, inclusive
  int32_t last;
  int32_t box;  // index of its box
};

// The runs of one byte (pixel 0 = most significant bit): black pixels at most two white pixels apart form
// one run, so a byte holds at most two.
struct ByteRuns {
  uint8_t count;
  uint8_t first1, last1;
  uint8_t first2, last2;
  bool pixel0Black;
  bool pixel7Black;
};
const ByteRuns* ByteRunTable();  // 256 entries

class CNCRec {
 public:
  CNCRec() = default;
  virtual ~CNCRec() = default;
  CNCRec(const CNCRec&) = delete;
  CNCRec& operator=(const CNCRec&) = delete;

  // Copies the image (height rows of (width + 7) / 8 bytes) and keeps the size and resolution. Returns 0
  // for a null image, a size that is not positive, a resolution outside 1..100000, or no memory; else 1.
  int Setup(const uint8_t* data, int width, int height, int dpi);
  // Labels the image and drops the copy. Returns 1, or 0 on memory exhaustion or without Setup.
  int Run();
  int LabelRuns();

  // With flag, drops the boxes nearer than dpi x 20 / 300 to a page edge or larger than dpi x 1000 / 300
  // either way; then merges every box with the later boxes that overlap it (one pass). Returns the count.
  int MergeBoxes(int flag);

  // Sorts `n` boxes by their top edge (stable) and keeps them as the sorted array. Returns 0.
  int SortByTop(std::unique_ptr<NCBox[]> array, int n);
  const NCBox* SortedBoxes() const { return sorted_.get(); }
  int SortedCount() const { return sortedCount_; }

  int Count() const { return count_; }
  const NCBox* Boxes() const { return boxes_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // Appends the runs of row y to `runs`.
  void ExtractRuns(int y, std::vector<NCRun>& runs) const;
  // Removes the merged boxes, keeping order; renumbers `runs` through the old-to-new map.
  void Compact(std::vector<NCRun>& runs);

  std::vector<uint8_t> image_;
  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  int count_ = 0;
  int dpi_ = 0;
  std::vector<NCBox> boxes_;
  std::vector<uint8_t> merged_;
  int sortedCount_ = 0;
  std::unique_ptr<NCBox[]> sorted_;
};

// 1 unless the boxes are apart on either axis (touching boxes overlap).
int BoxesOverlap(const NCBox* a, const NCBox* b);
void CopyBox(NCBox* dst, const NCBox* src);

}  // namespace kvsdk
