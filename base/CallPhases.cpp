/*
 * Keeps the attached clock in one atomic; each Scope reads it once when made and calls that same
 * clock when it ends.
 */
#include "base/CallPhases.h"

#include <atomic>

namespace callphase {

namespace {
std::atomic<Clock> g_clock{nullptr};
}  // namespace

void AttachClock(Clock clock) noexcept { g_clock.store(clock, std::memory_order_release); }

Scope::Scope(Phase phase) noexcept : clock_(g_clock.load(std::memory_order_acquire)) {
  if (clock_) left_ = clock_(phase);
}

Scope::~Scope() {
  // Re-enters the phase that was left on entry, so the outer scope's time resumes.
  if (clock_) clock_(left_);
}

}  // namespace callphase
