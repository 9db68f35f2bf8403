// The one time limit of a whole post. Every wait asks it how long it may last, so no
// sequence of waits, however each behaves, outlasts the post's budget.
#pragma once

#include <cstdint>
#include <functional>

namespace net {

// Milliseconds on a monotonic clock. The product uses the steady clock; tests hand in a
// virtual one that advances with their scripted service.
using MsClock = std::function<std::int64_t()>;

// The platform's monotonic clock (SteadyClock_win.cpp, SteadyClock_posix.cpp): on Windows
// the kernel's tick count, since the C++ steady clock there would pull in the thread library.
std::int64_t SteadyClockMs();

class Deadline {
 public:
  Deadline() = default;

  // Starts a budget of budgetMs from now on the given clock (the steady clock when empty).
  void Start(MsClock clock, int budgetMs);
  // No limit: every wait keeps its own length.
  void Stop() { running_ = false; }

  // Milliseconds left, 0 once passed.
  std::int64_t RemainingMs() const;
  bool Expired() const { return running_ && RemainingMs() == 0; }
  // A wait of waitMs cut to what is left.
  int Clamp(int waitMs) const;

 private:
  MsClock clock_;
  std::int64_t end_ = 0;
  bool running_ = false;
};

}  // namespace net
