// CNCRec: run labelling, box merging and sorting.
#include "images/CNCRec.h"

#include <algorithm>
#include <array>
#include <new>

namespace kvsdk {
namespace {

// boxes_ and merged_ grow together by this many entries when labelling runs out of room.
constexpr int kBoxGrowth = 1000;
// A new compaction is due once this many boxes have been added since the last one.
constexpr int kCompactEvery = 10000;

// The runs of one byte by the bridging rule: a white gap of three or more pixels separates runs.
constexpr ByteRuns RunsOf(unsigned v) {
  // Pixel p of a byte is bit 0x80 >> p, the leftmost pixel being the high bit. Example: 0x90
  // (pixels 0 and 3) has a gap of 2 and gives the single run 0..3, while 0x88 (pixels 0 and 4) has
  // a gap of 3 and gives runs 0..0 and 4..4. A third run would need pixel 8, so eight pixels hold
  // at most two.
  ByteRuns r{0, 0, 0, 0, 0, (v & 0x80) != 0, (v & 0x01) != 0};
  int start = -1, last = -1;
  for (int p = 0; p < 8; ++p) {
    if (!(v & (0x80u >> p))) continue;
    if (start >= 0 && p - last - 1 >= 3) {
      if (r.count == 0) {
        r.first1 = static_cast<uint8_t>(start), r.last1 = static_cast<uint8_t>(last);
      } else {
        r.first2 = static_cast<uint8_t>(start), r.last2 = static_cast<uint8_t>(last);
      }
      ++r.count;
      start = -1;
    }
    if (start < 0) start = p;
    last = p;
  }
  if (start >= 0) {
    if (r.count == 0) {
      r.first1 = static_cast<uint8_t>(start), r.last1 = static_cast<uint8_t>(last);
    } else {
      r.first2 = static_cast<uint8_t>(start), r.last2 = static_cast<uint8_t>(last);
    }
    ++r.count;
  }
  return r;
}

constexpr std::array<ByteRuns, 256> MakeTable() {
  std::array<ByteRuns, 256> table{};
  for (unsigned v = 0; v < 256; ++v) table[v] = RunsOf(v);
  return table;
}

// Built at compile time, one entry per byte value.
constexpr std::array<ByteRuns, 256> kByteRuns = MakeTable();

}  // namespace

const ByteRuns* ByteRunTable() { return kByteRuns.data(); }

// Edges are inclusive, so boxes that share a column or row count as overlapping.
int BoxesOverlap(const NCBox* a, const NCBox* b) {
  return !(a->right < b->left || b->right < a->left || a->bottom < b->top || b->bottom < a->top);
}

void CopyBox(NCBox* dst, const NCBox* src) { *dst = *src; }

int CNCRec::Setup(const uint8_t* data, int width, int height, int dpi) {
  // The size rules scale with the resolution; beyond 100000 dpi their products would overflow.
  if (data == nullptr || width <= 0 || height <= 0 || dpi <= 0 || dpi > 100000) return 0;
  try {
    width_ = width;
    height_ = height;
    rowBytes_ = (width + 7) / 8;
    dpi_ = dpi;
    // Rows are packed at (width + 7) / 8 bytes with no 4-byte padding. A width of 10 gives 2 bytes
    // a row, so data must hold 2 x height bytes.
    image_.assign(data, data + static_cast<size_t>(rowBytes_) * height);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CNCRec::Run() {
  if (image_.empty()) return 0;
  const int ok = LabelRuns();
  // The copy is dropped whatever the result, so a second Run without a new Setup returns 0.
  image_.clear();
  image_.shrink_to_fit();
  return ok;
}

// The bridging rule works only inside a byte. A run open at a byte's end continues only when the
// next byte's pixel 0 is black, so a white pixel 0 closes it at x - 1.
void CNCRec::ExtractRuns(int y, std::vector<NCRun>& runs) const {
  const uint8_t* row = image_.data() + static_cast<size_t>(rowBytes_) * y;
  bool open = false;
  int openStart = 0;
  auto emit = [&runs](int first, int last) { runs.push_back({first, last, -1}); };
  for (int i = 0; i < rowBytes_; ++i) {
    const ByteRuns& e = kByteRuns[row[i]];
    const int x = 8 * i;
    int next = 0;  // index of the byte's first run still to place
    if (open) {
      if (e.count == 0 || !e.pixel0Black) {
        emit(openStart, x - 1);
        open = false;
      } else if (e.count == 1 && e.last1 == 7) {
        next = 1;  // the whole byte continues the open run
      } else {
        emit(openStart, x + e.last1);
        open = false;
        next = 1;
      }
    }
    for (int k = next; k < e.count; ++k) {
      const int first = k == 0 ? e.first1 : e.first2, last = k == 0 ? e.last1 : e.last2;
      if (last == 7) {
        open = true;
        openStart = x + first;
      } else {
        emit(x + first, x + last);
      }
    }
    if (i == rowBytes_ - 1 && open && e.pixel7Black) emit(openStart, x + 7);
  }
}

// Drops the boxes flagged as merged and renumbers the rest in their order. Only the given runs are
// renumbered, and each must name an unmerged box, since a merged one maps to -1.
void CNCRec::Compact(std::vector<NCRun>& runs) {
  std::vector<int32_t> newIndex(boxes_.size(), -1);
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    if (merged_[i]) continue;
    newIndex[i] = kept;
    boxes_[kept++] = boxes_[i];
  }
  for (NCRun& run : runs) run.box = newIndex[run.box];
  count_ = kept;
  // The flags are cleared because the indices now name the kept boxes.
  std::fill(merged_.begin(), merged_.end(), 0);
}

int CNCRec::LabelRuns() {
  try {
    count_ = 0;
    boxes_.assign(kBoxGrowth, NCBox{});
    merged_.assign(kBoxGrowth, 0);
    // The run arrays grow with the row, so pages of any width are labelled.
    std::vector<NCRun> previous, current;
    std::vector<int> touching;
    int compactAt = kCompactEvery;
    for (int y = 0; y < height_; ++y) {
      current.clear();
      ExtractRuns(y, current);
      // ExtractRuns gives runs left to right, so the scan of the previous row never has to go back
      // before `start`.
      size_t start = 0;  // where the scan of the previous row resumes
      for (size_t c = 0; c < current.size(); ++c) {
        NCRun& cur = current[c];
        touching.clear();
        size_t p = start;
        for (; p < previous.size(); ++p) {
          const NCRun& prev = previous[p];
          // Runs touch diagonally too: a previous run 3..5 and a current run 6..8 pass both tests,
          // since 5 + 1 < 6 is false.
          if (prev.last + 1 < cur.first) continue;  // entirely left
          if (cur.last < prev.first - 1) break;     // entirely right: the rest are too
          touching.push_back(static_cast<int>(p));
        }
        // The next run may still touch the last run this one reached.
        start = touching.empty() ? (p > 0 ? p - 1 : 0) : static_cast<size_t>(touching.back());
        if (touching.empty()) {
          if (count_ == static_cast<int>(boxes_.size())) {
            boxes_.resize(boxes_.size() + kBoxGrowth, NCBox{});
            merged_.resize(merged_.size() + kBoxGrowth, 0);
          }
          boxes_[count_] = {cur.first, y, cur.last, y, cur.last - cur.first + 1, nullptr};
          cur.box = count_++;
          continue;
        }
        // The lowest index wins, so the oldest box survives a merge.
        int winner = previous[touching[0]].box;
        for (int t : touching) winner = std::min(winner, previous[t].box);
        NCBox& w = boxes_[winner];
        // Rows go top down, so the current row is always the box's bottom.
        w.bottom = y;
        w.left = std::min(w.left, cur.first);
        w.right = std::max(w.right, cur.last);
        w.pixels += cur.last - cur.first + 1;
        cur.box = winner;
        for (int t : touching) {
          const int other = previous[t].box;
          if (other == winner || merged_[other]) continue;
          const NCBox& o = boxes_[other];
          w.top = std::min(w.top, o.top);
          w.left = std::min(w.left, o.left);
          w.right = std::max(w.right, o.right);
          w.pixels += o.pixels;
          merged_[other] = 1;
          // Runs already placed in this row and all runs of the previous row are moved to the
          // winner, so no later run reaches the merged box.
          for (size_t k = 0; k < c; ++k) {
            if (current[k].box == other) current[k].box = winner;
          }
          for (NCRun& run : previous) {
            if (run.box == other) run.box = winner;
          }
        }
      }
      // After compaction the threshold restarts at count_ + 10000. Only `current` needs
      // renumbering, as it becomes `previous` by the swap.
      if (count_ >= compactAt) {
        Compact(current);
        compactAt = count_ + kCompactEvery;
      }
      std::swap(previous, current);
    }
    std::vector<NCRun> none;
    // A final compaction with no runs leaves only the surviving boxes, in order.
    Compact(none);
    boxes_.resize(count_);
    boxes_.shrink_to_fit();
    merged_.clear();
    merged_.shrink_to_fit();
    return 1;
  } catch (const std::bad_alloc&) {
    // Out of memory, every box is discarded and labelling reports 0.
    boxes_.clear();
    merged_.clear();
    count_ = 0;
    return 0;
  }
}

int CNCRec::MergeBoxes(int flag) {
  // Both limits scale from 300 dpi: there a box must stay 20 pixels from every edge and span at
  // most 1000 pixels, and at 600 dpi 40 and 2000.
  const int margin = dpi_ * 20 / 300;
  const int maxSize = dpi_ * 1000 / 300;
  for (int i = 0; i < count_; ++i) {
    NCBox& b = boxes_[i];
    const bool keep = flag == 0 || (b.left >= margin && width_ - b.right >= margin && b.top >= margin &&
                                    height_ - b.bottom >= margin && b.bottom - b.top <= maxSize &&
                                    b.right - b.left <= maxSize);
    // A link to itself marks a box that is left out (flag 0 keeps all). A null link marks an
    // active box.
    b.link = keep ? nullptr : &b;
  }
  for (int i = 0; i < count_; ++i) {
    NCBox& a = boxes_[i];
    if (a.link != nullptr) continue;
    for (int j = 0; j < count_; ++j) {
      NCBox& b = boxes_[j];
      // In one pass, each active box absorbs every other active box it overlaps as it grows.
      if (j == i || b.link != nullptr || !BoxesOverlap(&a, &b)) continue;
      a.left = std::min(a.left, b.left);
      a.top = std::min(a.top, b.top);
      a.right = std::max(a.right, b.right);
      a.bottom = std::max(a.bottom, b.bottom);
      // The absorbed box points at its absorber and is dropped below.
      b.link = &a;
    }
  }
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    // Boxes left out by the rule above are dropped as well as those absorbed.
    if (boxes_[i].link == nullptr) CopyBox(&boxes_[kept++], &boxes_[i]);
  }
  count_ = kept;
  boxes_.resize(kept);
  return count_;
}

// Takes ownership of the array. Null or a negative count stores an empty result. The sort is
// stable, so boxes with equal tops keep their order. Always returns 0.
int CNCRec::SortByTop(std::unique_ptr<NCBox[]> array, int n) {
  if (array == nullptr || n < 0) n = 0;
  for (int i = 0; i < n; ++i) array[i].link = nullptr;
  std::stable_sort(array.get(), array.get() + n,
                   [](const NCBox& a, const NCBox& b) { return a.top < b.top; });
  sorted_ = std::move(array);
  sortedCount_ = n;
  return 0;
}

}  // namespace kvsdk
