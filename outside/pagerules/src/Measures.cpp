// The shared page measures.
#include "pagerules/Measures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace pagerules {

// Disjoint boxes give a box whose right lies left of its left, or whose bottom lies above its top;
// nothing here adjusts that.
Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Box Union(const Box& a, const Box& b) {
  // An empty box is skipped, so its coordinates never stretch the result.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Takes the vector by value because nth_element reorders it; for an even count it picks the lower
// middle, e.g. {4,1,3,2} gives index 1, value 2.
int LowerMedian(std::vector<int> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

int FaintLimit(const std::vector<int>& counts) {
  if (counts.empty()) return 0;
  return *std::max_element(counts.begin(), counts.end()) / kFaintShareOfDarkest;
}

std::vector<std::pair<int, int>> RunsAbove(const std::vector<int>& counts, int limit) {
  std::vector<std::pair<int, int>> runs;
  const int size = static_cast<int>(counts.size());
  for (int i = 0, start = -1; i <= size; ++i) {
    // Letting i reach size closes a run that touches the last index, e.g. counts {0,5,5} with
    // limit 1 give the run (1,2).
    const bool above = i < size && counts[static_cast<size_t>(i)] > limit;
    if (above && start < 0) start = i;
    if (!above && start >= 0) {
      runs.emplace_back(start, i - 1);
      start = -1;
    }
  }
  return runs;
}

std::vector<int> CutsNearEvenShares(const std::vector<int>& counts, int shares, int reach) {
  std::vector<int> cuts;
  const int length = static_cast<int>(counts.size());
  int first = 0;
  for (int k = 1; k < shares; ++k) {
    // The 64-bit product keeps length*k from overflowing; length 10, shares 2 gives 5.
    const int even = static_cast<int>(int64_t{length} * k / shares);
    int cut = even;
    // Each cut moves within reach of its even split to the smallest count, ties going to the
    // nearer index, and the search starts after the previous cut.
    for (int i = std::max(even - reach, first + 1); i <= std::min(even + reach, length - 1); ++i) {
      const int here = counts[static_cast<size_t>(i)], best = counts[static_cast<size_t>(cut)];
      if (here < best || (here == best && std::abs(i - even) < std::abs(cut - even))) cut = i;
    }
    cuts.push_back(cut);
    first = cut;
  }
  return cuts;
}

}  // namespace pagerules
