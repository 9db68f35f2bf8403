/*
 * Milliseconds from steady_clock, which setting the system time does not move.
 */
#include <chrono>

#include "net/Deadline.h"

namespace net {

std::int64_t SteadyClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace net
