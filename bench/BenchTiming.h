// Timing helper of the SDK benchmarks: the fastest of several runs of a piece of work.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

// The fastest of `runs` runs of work, in milliseconds; setup runs before each and is not timed.
inline double FastestMs(const std::function<void()>& setup, const std::function<void()>& work, int runs = 7) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

inline double FastestMs(const std::function<void()>& work) {
  return FastestMs([] {}, work);
}

}  // namespace bench
