/*
 * Milliseconds since system start, from GetTickCount64's 64-bit count.
 */
#include <windows.h>

#include "net/Deadline.h"

namespace net {

std::int64_t SteadyClockMs() { return static_cast<std::int64_t>(::GetTickCount64()); }

}  // namespace net
