// Nearest-template classification.
#include "recog60j/Classifier.h"

#include <algorithm>
#include <cmath>

namespace recog60j {
namespace {

constexpr int kSymbolsFirst = 6586;  // row-1 symbols ... vertical forms
constexpr int kSymbolsLast = 6713;
constexpr int kAsciiSymbolsFirst = 6776;  // ASCII symbols
constexpr int kStrokeLookAlikes[] = {75 /* 一 */, 6525 /* 1 */, 6542 /* I */, 6571 /* l */};

}  // namespace

// True for the inclusive symbol range, for every class from the ASCII-symbol start to the last
// class, and for the four listed look-alikes.
bool IsSymbolClass(int code) {
  return (code >= kSymbolsFirst && code <= kSymbolsLast) ||
         (code >= kAsciiSymbolsFirst && code < kClassCount) ||
         std::find(std::begin(kStrokeLookAlikes), std::end(kStrokeLookAlikes), code) !=
             std::end(kStrokeLookAlikes);
}

Classifier::Classifier(ClassData data) : data_(std::move(data)) {}

int Classifier::Scaled(long squared) const {
  return data_.calibration.Distance(std::sqrt(static_cast<double>(squared)));
}

// Squared Euclidean difference over the 64 components. Each difference is at most 254, so the sum
// stays below 64 * 254² = 4129024.
long Classifier::RawDistance(const Components& values, size_t templateIndex) const {
  const int8_t* t = data_.templates.data() + templateIndex * kComponents;
  long squared = 0;
  for (int k = 0; k < kComponents; ++k) {
    const long d = values[k] - t[k];
    squared += d * d;
  }
  return squared;
}

std::vector<int> Classifier::ClassDistances(const Components& values) const {
  // -1 marks a class with no template seen yet; a squared distance is never negative.
  std::vector<long> best(kClassCount, -1);
  for (size_t t = 0; t < data_.classes.size(); ++t) {
    const long raw = RawDistance(values, t);
    long& b = best[data_.classes[t]];
    if (b < 0 || raw < b) b = raw;
  }
  std::vector<int> distances(kClassCount);
  // The square root is taken once per class, on its best squared value. sqrt and
  // Calibration::Distance never decrease, so the smallest squared value gives the smallest
  // distance.
  for (int c = 0; c < kClassCount; ++c) distances[c] = best[c] < 0 ? kMaxDistance : Scaled(best[c]);
  return distances;
}

// A linear scan over all templates. A code outside 0 to 6797, including a negative one, equals no
// stored uint16 class, so kMaxDistance is returned.
int Classifier::Distance(const Components& values, int code) const {
  long best = -1;
  for (size_t t = 0; t < data_.classes.size(); ++t)
    if (data_.classes[t] == code) {
      const long raw = RawDistance(values, t);
      if (best < 0 || raw < best) best = raw;
    }
  return best < 0 ? kMaxDistance : Scaled(best);
}

std::vector<Candidate> Classifier::Nearest(const Components& values, size_t room, bool symbolsOnly) const {
  const std::vector<int> distances = ClassDistances(values);
  std::vector<Candidate> all;
  for (int c = 0; c < kClassCount; ++c)
    if (distances[c] < kMaxDistance && (!symbolsOnly || IsSymbolClass(c))) all.push_back({c, distances[c]});
  const auto nearer = [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.code < b.code;
  };
  const size_t n = std::min(room, all.size());
  // Only the first n entries are sorted. Ties go to the smaller class, so the output is
  // deterministic.
  std::partial_sort(all.begin(), all.begin() + static_cast<long>(n), all.end(), nearer);
  all.resize(n);
  return all;
}

}  // namespace recog60j
