#include "DpiContext_win.h"

#include "base/WinHandles_win.h"

namespace forms {

namespace {

// The calls of Windows 10 1607 and later (user32) and of Windows 8.1 (shcore), by the
// shapes they have there; the build targets Windows 7, whose headers lack them.
using SetThreadContextFn = HANDLE(WINAPI*)(HANDLE);
using GetThreadContextFn = HANDLE(WINAPI*)();
using AwarenessOfContextFn = int(WINAPI*)(HANDLE);
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <class Fn>
Fn Lookup(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

struct Calls {
  SetThreadContextFn setThreadContext = nullptr;
  GetThreadContextFn getThreadContext = nullptr;
  AwarenessOfContextFn awarenessOfContext = nullptr;

  void LookUp() {
    // user32 is imported by the library, so it is loaded.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    setThreadContext = Lookup<SetThreadContextFn>(user32, "SetThreadDpiAwarenessContext");
    getThreadContext = Lookup<GetThreadContextFn>(user32, "GetThreadDpiAwarenessContext");
    awarenessOfContext = Lookup<AwarenessOfContextFn>(user32, "GetAwarenessFromDpiAwarenessContext");
    if (!setThreadContext || !getThreadContext) {
      // An older system: the scopes do nothing.
      setThreadContext = nullptr;
      getThreadContext = nullptr;
    }
  }
};

// Looked up once, on first use (not under the loader lock). Without a guarded static: that
// would link the thread library into the DLL (runtime/RuntimeThreadSupport_win.cpp). Two
// threads looking up at once would write the same values.
Calls g_calls;
volatile LONG g_looked_up = 0;

const Calls& Dpi() {
  if (!g_looked_up) {
    g_calls.LookUp();
    InterlockedExchange(&g_looked_up, 1);
  }
  return g_calls;
}

// The thread that holds the outermost dialog scope, how deep its scopes go, and the
// context the outermost one found: the host's. One dialog runs at a time in a process.
DWORD g_thread = 0;
int g_depth = 0;
HANDLE g_host_context = nullptr;

}  // namespace

DialogDpiScope::DialogDpiScope() {
  const Calls& dpi = Dpi();
  if (!dpi.setThreadContext) return;
  // Wine 8 refuses v2; v1 gives the dialog's own windows the same resolution.
  previous_ = dpi.setThreadContext(kPerMonitorAwareV2);
  if (!previous_) previous_ = dpi.setThreadContext(kPerMonitorAware);
  const DWORD self = GetCurrentThreadId();
  if (g_depth == 0 || g_thread == self) {
    outermost_ = g_depth == 0;
    if (outermost_) {
      g_thread = self;
      // Where neither context was taken, the thread's own is what host code finds.
      g_host_context = previous_ ? previous_ : dpi.getThreadContext();
    }
    ++g_depth;
  }
}

DialogDpiScope::~DialogDpiScope() {
  if (!Dpi().setThreadContext) return;
  if (g_thread == GetCurrentThreadId() && g_depth > 0) {
    if (--g_depth == 0) g_thread = 0, g_host_context = nullptr;
  }
  if (previous_) Dpi().setThreadContext(previous_);
}

HostCodeScope::HostCodeScope(bool enter) {
  const Calls& dpi = Dpi();
  if (!enter || !dpi.setThreadContext || g_depth == 0 || g_thread != GetCurrentThreadId() || !g_host_context) return;
  previous_ = dpi.setThreadContext(g_host_context);
}

HostCodeScope::~HostCodeScope() {
  if (previous_) Dpi().setThreadContext(previous_);
}

int PrimaryMonitorPixelsPerInch() {
  if (Dpi().setThreadContext) {
    // Only where the contexts exist (Windows 10), where shcore is a system library of every
    // edition. It is loaded for the question alone (asked once per dialog and per change of
    // resolution), so the library leaves no reference to it behind in the host.
    const base::UniqueModule shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (const auto dpiForMonitor = Lookup<DpiForMonitorFn>(shcore.get(), "GetDpiForMonitor")) {
      // The primary monitor holds the screen's origin.
      const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
      UINT x = 0, y = 0;
      if (primary && SUCCEEDED(dpiForMonitor(primary, kEffectiveDpi, &x, &y)) && y > 0) return static_cast<int>(y);
    }
  }
  const base::WindowDc screen(nullptr);
  return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
}

int ThreadDpiAwareness() {
  const Calls& dpi = Dpi();
  if (!dpi.getThreadContext || !dpi.awarenessOfContext) return -1;
  return dpi.awarenessOfContext(dpi.getThreadContext());
}

}  // namespace forms
