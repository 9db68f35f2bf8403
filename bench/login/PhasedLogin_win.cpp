// The login library with a clock attached to the marks of its call's phases
// (base/CallPhases.h), for login_bench: two more exports start the clock and read where the
// time went so far. Nothing else differs from the shipped library. One clock for the
// process: the benchmark calls from one thread, and two threads' calls at once would mix.
#include <windows.h>

#include <utility>

#include "base/CallPhases.h"

namespace {

using callphase::Phase;
constexpr int kPhases = static_cast<int>(Phase::Count);

// The benchmark reads from another thread while the dialog's thread may still paint.
SRWLOCK g_lock = SRWLOCK_INIT;
LONGLONG g_ticks[kPhases];
LONGLONG g_last = 0;
Phase g_current = Phase::Other;

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

Phase Switch(Phase entered) noexcept {
  AcquireSRWLockExclusive(&g_lock);
  const LONGLONG now = Now();
  g_ticks[static_cast<int>(g_current)] += now - g_last;
  g_last = now;
  const Phase left = std::exchange(g_current, entered);
  ReleaseSRWLockExclusive(&g_lock);
  return left;
}

}  // namespace

// Every phase back to zero, the time from now on counted as Other until a mark.
extern "C" void __stdcall PhaseClockStart() {
  AcquireSRWLockExclusive(&g_lock);
  for (LONGLONG& t : g_ticks) t = 0;
  g_current = Phase::Other;
  g_last = Now();
  ReleaseSRWLockExclusive(&g_lock);
  callphase::AttachClock(&Switch);
}

// Milliseconds spent so far in each phase, in the order of callphase::Phase, the current
// one counted up to now. Answers how many it wrote.
extern "C" int __stdcall PhaseClockRead(double* ms, int count) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  AcquireSRWLockExclusive(&g_lock);
  const LONGLONG now = Now();
  int written = 0;
  for (; written < count && written < kPhases; ++written) {
    LONGLONG ticks = g_ticks[written];
    if (written == static_cast<int>(g_current)) ticks += now - g_last;
    ms[written] = 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
  }
  ReleaseSRWLockExclusive(&g_lock);
  return written;
}
