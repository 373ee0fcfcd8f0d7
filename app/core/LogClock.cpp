// The system clocks behind the logs.
#include "LogClock.h"

#include <chrono>
#include <ctime>

namespace vtlocr {

LogClock LogClock::System() {
  LogClock clock;
  clock.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  clock.ticks = [] {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The count is cut to 32 bits, so it wraps about every 49.7 days; the unsigned difference of
    // two ticks stays correct across one wrap.
    return static_cast<uint32_t>(ms.count());
  };
  return clock;
}

}  // namespace vtlocr
