// CandidateList: parallel arrays of CodeIndex values and distances (smaller is better) ended by the code
// -1, and the sort every stage uses.
#pragma once

#include <array>

namespace glyphjp {

inline constexpr int kEndOfList = -1;
inline constexpr int kCandidateRoom = 512;

struct CandidateList {
  std::array<int, kCandidateRoom + 1> codes{};  // one more for the end marker
  std::array<int, kCandidateRoom + 1> distances{};

  CandidateList() { codes[0] = kEndOfList; }
  int Count() const;
  // Appends a candidate while there is room; the list stays ended.
  void Append(int code, int distance);
};

// Puts the best candidate of each of the first k positions there, exchanging with a later candidate
// whose distance is strictly smaller, and cuts the list after k. Returns the number of entries kept.
int SortCandidates(int* codes, int* distances, int k);
inline int SortCandidates(CandidateList& list, int k) {
  return SortCandidates(list.codes.data(), list.distances.data(), k);
}

}  // namespace glyphjp
