// Time, waiting for conditions, and the watchdog.
#include <cstdio>
#include <utility>

#include "TestTime.h"
#include "WinHarness.h"

namespace qztest {

double NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

namespace {
// Wide: the toolkit's edit boxes are subclassed with the wide procedures, and an ANSI
// pump would hand them a typed double-byte character as two converted bytes.
void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const double deadline = NowMs() + Scaled(timeoutMs);
  for (;;) {
    PumpPending();
    if (condition()) return true;
    if (NowMs() >= deadline) return condition();
    // A short poll interval that also wakes on this thread's own messages.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const double deadline = NowMs() + Scaled(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (NowMs() >= deadline) return condition();
    Sleep(2);
  }
}

Watchdog::Watchdog(DWORD deadlineMs, std::string what)
    : cancel_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE cancel = cancel_.get();
  deadlineMs = Scaled(deadlineMs);
  thread_ = std::thread([cancel, deadlineMs, what = std::move(what)] {
    if (WaitForSingleObject(cancel, deadlineMs) == WAIT_OBJECT_0) return;
    std::fprintf(stderr, "\nWATCHDOG: '%s' did not finish within %lu ms; failing the test\n",
                 what.c_str(), static_cast<unsigned long>(deadlineMs));
    std::fflush(stderr);
    std::fflush(stdout);
    // A stuck dialog may hold the loader lock or a modal loop: end the process outright.
    TerminateProcess(GetCurrentProcess(), 3);
  });
}

Watchdog::~Watchdog() {
  SetEvent(cancel_.get());
  if (thread_.joinable()) thread_.join();
}

}  // namespace qztest
