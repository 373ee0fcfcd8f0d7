// The candidate list and its sort.
#include "CandidateList.h"

#include <utility>

namespace glyphjp {

int CandidateList::Count() const {
  int n = 0;
  while (n < kCandidateRoom && codes[n] != kEndOfList) ++n;
  return n;
}

void CandidateList::Append(int code, int distance) {
  const int n = Count();
  if (n >= kCandidateRoom) return;
  codes[n] = code;
  distances[n] = distance;
  // codes has room for kCandidateRoom + 1 entries, so the end marker at n + 1 stays in bounds even
  // when n is 511.
  codes[n + 1] = kEndOfList;
}

int SortCandidates(int* codes, int* distances, int k) {
  int p = 0;
  for (; p < k && codes[p] != kEndOfList; ++p) {
    for (int q = p + 1; codes[q] != kEndOfList; ++q) {
      if (distances[q] < distances[p]) {
        std::swap(codes[p], codes[q]);
        std::swap(distances[p], distances[q]);
      }
    }
  }
  // Only a list that reached k entries is cut; a shorter one keeps its own end marker, and p is
  // its length.
  if (p == k) codes[k] = kEndOfList;
  return p;
}

}  // namespace glyphjp
