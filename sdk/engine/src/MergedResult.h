// A recognition result put together from the records of two readings of a page: the first reading's
// regions, with the lines read later from the ink it left out each in its place. The records are copies
// of the regions and lines (their characters and words stay the recognisers' own), linked anew, so both
// recognisers' lists stay as they were and are freed by their own free functions after the result is
// built.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace kvsdk {

// `Region` is kvx::_regioninfo or kvx::_regioninfoeng, `Line` its line record; both have `next`, a region
// has `lines` and `lineCount`.
template <typename Region, typename Line>
class MergedResult {
 public:
  // Appends a copy of `region` whose lines are `lines`, in reading order: top to bottom, or right to left
  // when `vertical` (the order is kept among lines that start alike).
  void Add(const Region& region, std::vector<const Line*> lines, bool vertical) {
    std::stable_sort(lines.begin(), lines.end(), [vertical](const Line* a, const Line* b) {
      return vertical ? a->right > b->right : a->top < b->top;
    });
    Region& copy = regions_.emplace_back(region);
    copy.next = nullptr;
    copy.lines = nullptr;
    copy.lineCount = 0;
    Line** tail = &copy.lines;
    for (const Line* line : lines) {
      Line& lineCopy = lines_.emplace_back(*line);
      lineCopy.next = nullptr;
      *tail = &lineCopy;
      tail = &lineCopy.next;
      ++copy.lineCount;
    }
    if (regions_.size() > 1) regions_[regions_.size() - 2].next = &copy;
  }
  const Region* first() const { return regions_.empty() ? nullptr : &regions_.front(); }
  Region* first() { return regions_.empty() ? nullptr : &regions_.front(); }

 private:
  // Deques keep their elements in place as they grow, so the links stay valid.
  std::deque<Region> regions_;
  std::deque<Line> lines_;
};

// The recogniser's list of the lines read from a page's unread ink, freed with its free function when the
// reading goes, and the page's result with those lines in place (MergedResult).
template <typename Region, typename Line>
struct UnreadReading {
  explicit UnreadReading(std::function<void(Region*)> freeList) : free(std::move(freeList)) {}
  ~UnreadReading() {
    if (again && free) free(again);
  }
  UnreadReading(const UnreadReading&) = delete;
  UnreadReading& operator=(const UnreadReading&) = delete;
  std::function<void(Region*)> free;
  Region* again = nullptr;
  MergedResult<Region, Line> merged;
};

}  // namespace kvsdk
