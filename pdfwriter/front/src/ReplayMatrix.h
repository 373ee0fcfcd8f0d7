// ReplayMatrix: the transformations of the page importer. The reader reports positions in its device
// space (points, y growing down from the top of the page's crop box); the new page has its origin at the
// bottom left, so everything the importer writes is carried through DeviceToPage.
#pragma once

#include <array>
#include <cmath>

// Six numbers a b c d e f: x' = a x + c y + e, y' = b x + d y + f.
using ReplayMatrix = std::array<double, 6>;

// The transformation that applies first, then second.
inline ReplayMatrix Multiply(const ReplayMatrix& first, const ReplayMatrix& second) {
  const ReplayMatrix& m = first;
  const ReplayMatrix& n = second;
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

inline ReplayMatrix MatrixOf(const double* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

// The reader's device space to the space of a new page pageHeight points high.
inline ReplayMatrix DeviceToPage(double pageHeight) { return {1, 0, 0, -1, 0, pageHeight}; }

// The largest magnitude a number of the content stream may have.
inline constexpr double kLargestPageNumber = 32767;

inline bool Writable(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestPageNumber; }

// Every number writable, and the matrix invertible (something drawn with it is visible at all).
inline bool Placeable(const ReplayMatrix& m) {
  for (double v : m)
    if (!Writable(v)) return false;
  return m[0] * m[3] - m[1] * m[2] != 0;
}
