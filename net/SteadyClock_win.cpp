#include <windows.h>

#include "Deadline.h"

std::int64_t SteadyClockMs() { return static_cast<std::int64_t>(::GetTickCount64()); }
