// The clock the logs read: wall-clock seconds for time stamps and a millisecond tick for elapsed times.
// Tests inject their own so that records come out byte for byte.
#pragma once

#include <cstdint>
#include <functional>

namespace vtlocr {

struct LogClock {
  std::function<int64_t()> now;     // seconds since the epoch; printed as local time
  std::function<uint32_t()> ticks;  // milliseconds from an arbitrary start, wrapping like a 32-bit tick count

  // The system's clocks: time() and a monotonic millisecond counter.
  static LogClock System();
};

}  // namespace vtlocr
