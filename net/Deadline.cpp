#include "net/Deadline.h"

namespace net {

void Deadline::Start(MsClock clock, int budgetMs) {
  // The steady clock through a lambda: a plain function pointer in a std::function would
  // link the runtime's type information for pointer and function types.
  clock_ = clock ? std::move(clock) : MsClock([] { return SteadyClockMs(); });
  end_ = clock_() + budgetMs;
  running_ = true;
}

std::int64_t Deadline::RemainingMs() const {
  if (!running_) return INT64_MAX;
  const std::int64_t left = end_ - clock_();
  return left > 0 ? left : 0;
}

int Deadline::Clamp(int waitMs) const {
  const std::int64_t left = RemainingMs();
  return left < waitMs ? static_cast<int>(left) : waitMs;
}

}  // namespace net
