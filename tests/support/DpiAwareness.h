// The DPI awareness of threads and windows, for the tests of the dialog in hosts of every
// kind: the calls of Windows 10 looked up at run time (the build targets Windows 7's headers).
// Wine implements them; on a system without them every answer is -1 / false. Windows-only.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace qztest {

// DPI_AWARENESS_CONTEXT values (the contexts, not the awareness numbers below).
inline HANDLE DpiContextUnaware() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)); }
inline HANDLE DpiContextPerMonitorV2() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)); }
inline HANDLE DpiContextPerMonitor() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)); }

// Awareness numbers as Windows gives them (DPI_AWARENESS).
constexpr int kDpiUnaware = 0, kDpiSystemAware = 1, kDpiPerMonitorAware = 2;

namespace dpi_detail {
template <class Fn>
Fn User32(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}
}  // namespace dpi_detail

// Sets the calling thread's context; the previous one, null when refused or unavailable.
inline HANDLE SetThreadDpiContext(HANDLE context) {
  static const auto fn = dpi_detail::User32<HANDLE(WINAPI*)(HANDLE)>("SetThreadDpiAwarenessContext");
  return fn ? fn(context) : nullptr;
}
inline int AwarenessOf(HANDLE context) {
  static const auto fn = dpi_detail::User32<int(WINAPI*)(HANDLE)>("GetAwarenessFromDpiAwarenessContext");
  return fn && context ? fn(context) : -1;
}
// The calling thread's awareness (0 unaware, 1 system, 2 per monitor).
inline int ThreadAwareness() {
  static const auto fn = dpi_detail::User32<HANDLE(WINAPI*)()>("GetThreadDpiAwarenessContext");
  return fn ? AwarenessOf(fn()) : -1;
}
// A window's awareness, fixed at its creation.
inline int WindowAwareness(HWND hwnd) {
  static const auto fn = dpi_detail::User32<HANDLE(WINAPI*)(HWND)>("GetWindowDpiAwarenessContext");
  return fn ? AwarenessOf(fn(hwnd)) : -1;
}
// The resolution a window is at; -1 without the call.
inline int WindowDpi(HWND hwnd) {
  static const auto fn = dpi_detail::User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  return fn ? static_cast<int>(fn(hwnd)) : -1;
}

// The calling thread per-monitor aware for the scope's life (v2, else v1), as the test's
// measurements of the real screen need in a thread set unaware.
class PerMonitorScope {
 public:
  PerMonitorScope() {
    previous_ = SetThreadDpiContext(DpiContextPerMonitorV2());
    if (!previous_) previous_ = SetThreadDpiContext(DpiContextPerMonitor());
  }
  ~PerMonitorScope() {
    if (previous_) SetThreadDpiContext(previous_);
  }
  PerMonitorScope(const PerMonitorScope&) = delete;
  PerMonitorScope& operator=(const PerMonitorScope&) = delete;

 private:
  HANDLE previous_ = nullptr;
};

// QZ_TEST_HOST=unaware: the host's threads call the library set unaware, as every thread
// of a program that declares nothing about resolution is on Windows.
inline bool UnawareHostRequested() {
  const char* host = std::getenv("QZ_TEST_HOST");
  return host && std::strcmp(host, "unaware") == 0;
}
// Makes the calling thread a host's thread as QZ_TEST_HOST asks; false when asked and refused.
inline bool BecomeRequestedHost() {
  if (!UnawareHostRequested()) return true;
  SetThreadDpiContext(DpiContextUnaware());
  return ThreadAwareness() == kDpiUnaware;
}

}  // namespace qztest
