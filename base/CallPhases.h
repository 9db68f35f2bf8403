// Where a call's time goes, for the benchmark: the code marks the phases of a login call
// (reading the design, decoding and scaling the pictures, making the windows, painting),
// and a clock, when one is attached, adds up the time spent in each. Only the benchmark's
// build of the library attaches one; without it a mark costs one load and a test.
// Portable.
#pragma once

namespace callphase {

enum class Phase : int { Other, Design, Pictures, Windows, Painting, Count };

// The clock: told each phase entered, answers the phase that was left.
using Clock = Phase (*)(Phase entered) noexcept;
void AttachClock(Clock clock) noexcept;  // nullptr detaches

// The code inside the scope belongs to `phase`; nested scopes give the inner time to the
// inner phase.
class Scope {
 public:
  explicit Scope(Phase phase) noexcept;
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Clock clock_;
  Phase left_ = Phase::Other;
};

}  // namespace callphase
